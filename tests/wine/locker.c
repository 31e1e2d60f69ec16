/* Holds a file open without any sharing until told to let go, so that
   another process cannot open it at all (a file locked against reading).
   usage: locker FILE READY-MARKER RELEASE-MARKER */
#include <windows.h>

int main(int argc, char **argv) {
  HANDLE held, ready;
  int i;
  if (argc != 4) return 2;
  held = CreateFileA(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (held == INVALID_HANDLE_VALUE) return 1;
  ready = CreateFileA(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  for (i = 0; i < 600; ++i) { /* at most a minute */
    if (GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  CloseHandle(held);
  return 0;
}
