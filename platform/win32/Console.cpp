#include "platform/Console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/Unicode.h"

namespace peekwell::platform {

TCommandLine::TCommandLine(int /*argc*/, char ** /*argv*/) {
  int count = 0;
  LPWSTR *argvW = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (argvW == nullptr) return;
  for (int i = 1; i < count; ++i) FArgs.emplace_back(reinterpret_cast<const char16_t *>(argvW[i]));
  ::LocalFree(argvW);
}

std::size_t TCommandLine::Size() const { return FArgs.size(); }

bool TCommandLine::Is(std::size_t K, std::string_view Ascii) const {
  if (K >= FArgs.size() || FArgs[K].size() != Ascii.size()) return false;
  for (std::size_t i = 0; i < Ascii.size(); ++i)
    if (FArgs[K][i] != static_cast<unsigned char>(Ascii[i])) return false;
  return true;
}

bool TCommandLine::IsOption(std::size_t K) const {
  return K < FArgs.size() && FArgs[K].size() > 1 && FArgs[K][0] == u'-';
}

std::string TCommandLine::Utf8(std::size_t K) const {
  return K < FArgs.size() ? WideToUtf8(FArgs[K]) : std::string();
}

void TCommandLine::PathInto(std::size_t K, TFilePath &Path) const {
  Path = K < FArgs.size() ? TFilePath(FArgs[K]) : TFilePath();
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
