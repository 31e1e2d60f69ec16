#include "platform/Console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>

namespace peekwell::platform {

std::vector<std::u16string> CommandLineArguments(int /*argc*/, char ** /*argv*/) {
  std::vector<std::u16string> args;
  int count = 0;
  LPWSTR *argvW = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (argvW == nullptr) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(reinterpret_cast<const char16_t *>(argvW[i]));
  ::LocalFree(argvW);
  return args;
}

std::vector<TFilePath> CommandLinePaths(int argc, char **argv) {
  std::vector<TFilePath> paths;
  for (const auto &arg : CommandLineArguments(argc, argv)) paths.emplace_back(arg);
  return paths;
}

void SetBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }

// S_FALSE (already joined) must be balanced too; a thread already in
// another kind of apartment keeps it.
TComApartment::TComApartment()
    : FJoined(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
TComApartment::~TComApartment() {
  if (FJoined) ::CoUninitialize();
}

}  // namespace peekwell::platform
