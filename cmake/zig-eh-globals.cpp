// The C++ run time's per-thread exception state for the ARM64 Windows build.
// Zig's libc++abi keeps it in a fiber-local slot whose clean-up callback
// lies in the module itself and is never released: once the DLL is unloaded,
// the next thread to end calls into unmapped code. These definitions take
// the place of libc++abi's: the state is an ordinary thread-local variable
// (emulated, zig-emutls.cpp), freed by the module's own thread callback.
namespace {

// The layout libc++abi reads: the caught exceptions' stack and the count of
// exceptions thrown and not yet caught.
struct TExceptionGlobals {
  void *CaughtExceptions;
  unsigned int UncaughtExceptions;
};

thread_local TExceptionGlobals Globals;

}  // namespace

extern "C" TExceptionGlobals *__cxa_get_globals() { return &Globals; }
extern "C" TExceptionGlobals *__cxa_get_globals_fast() { return &Globals; }
