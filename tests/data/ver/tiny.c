/* The smallest program and library: an entry point that returns. Built
   without the C run time so the files stay a few KB. */
#ifdef LIBRARY
int __stdcall DllMain(void *Instance, unsigned long Reason, void *Reserved) {
  (void)Instance;
  (void)Reason;
  (void)Reserved;
  return 1;
}
#else
int start(void) { return 0; }
#endif
