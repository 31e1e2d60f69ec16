// The start of a wide-character console program (-municode) for Zig's
// mingw-w64 start-up code, which only ever calls main: main hands the
// program's command line, split as the system splits it, to wmain.
#include <windows.h>
#include <shellapi.h>

int wmain(int argc, wchar_t **argv);

int main() {
  int argc = 0;
  wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) {
    return 1;
  }
  int status = wmain(argc, argv);
  LocalFree(argv);
  return status;
}
