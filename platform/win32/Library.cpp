// The library's own path, from its module handle, and the system's version.
#include "platform/Library.h"

#include <windows.h>

namespace peekwell::platform {

namespace {
HMODULE LibraryHandle = nullptr;
}  // namespace

void SetLibraryHandle(void *Module) { LibraryHandle = static_cast<HMODULE>(Module); }

std::string LibraryPath() {
  // GetModuleFileNameA fills the buffer when the path is longer; grow it.
  constexpr DWORD MaxPath = 32768;
  std::string path;
  for (DWORD size = MAX_PATH;; size *= 2) {
    path.assign(size, '\0');
    const DWORD n = ::GetModuleFileNameA(LibraryHandle, path.data(), size);
    if (n == 0) return {};
    if (n < size) {
      path.resize(n);
      break;
    }
    if (size >= MaxPath) return {};
  }
  if (path.find(' ') == std::string::npos) return path;
  // A path with a blank is registered in its short form; a volume without
  // short names keeps the full path, which works as well.
  const DWORD need = ::GetShortPathNameA(path.c_str(), nullptr, 0);
  if (need == 0 || need > MaxPath) return path;
  std::string shortPath(need, '\0');
  const DWORD n = ::GetShortPathNameA(path.c_str(), shortPath.data(), need);
  if (n == 0 || n >= need) return path;
  shortPath.resize(n);
  return shortPath;
}

TSystemVersion SystemVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!::GetVersionExA(&info)) return {};
  return TSystemVersion{info.dwPlatformId, info.dwMajorVersion};
}

}  // namespace peekwell::platform
