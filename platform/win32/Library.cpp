// The library's own path, from its module handle, and the system's version.
#include "platform/Library.h"

#include <windows.h>

namespace peekwell::platform {

namespace {
HMODULE LibraryHandle = nullptr;
}  // namespace

void SetLibraryHandle(void *Module) { LibraryHandle = static_cast<HMODULE>(Module); }

std::u16string LibraryPath() {
  // The wide functions: the ANSI ones would give '?' for every character of
  // the folder's name that the code page lacks, a path that names nothing.
  // GetModuleFileNameW fills the buffer when the path is longer; grow it.
  constexpr DWORD MaxPath = 32768;
  std::wstring path;
  for (DWORD size = MAX_PATH;; size *= 2) {
    path.assign(size, L'\0');
    const DWORD n = ::GetModuleFileNameW(LibraryHandle, path.data(), size);
    if (n == 0) return {};
    if (n < size) {
      path.resize(n);
      break;
    }
    if (size >= MaxPath) return {};
  }
  const auto asText = [](const std::wstring &Text) {
    return std::u16string(reinterpret_cast<const char16_t *>(Text.data()), Text.size());
  };
  if (path.find(L' ') == std::wstring::npos) return asText(path);
  // A path with a blank is registered in its short form; a volume without
  // short names keeps the full path, which works as well.
  const DWORD need = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  if (need == 0 || need > MaxPath) return asText(path);
  std::wstring shortPath(need, L'\0');
  const DWORD n = ::GetShortPathNameW(path.c_str(), shortPath.data(), need);
  if (n == 0 || n >= need) return asText(path);
  shortPath.resize(n);
  return asText(shortPath);
}

std::uint16_t NativeMachine() {
  // IsWow64Process2 (Windows 10 1709 on) knows an ARM64 system even from an
  // emulated x64 program, to which GetNativeSystemInfo reports x64.
  using TIsWow64Process2 = BOOL(WINAPI *)(HANDLE, USHORT *, USHORT *);
  if (const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll")) {
    const auto isWow64Process2 = reinterpret_cast<TIsWow64Process2>(
        reinterpret_cast<void *>(::GetProcAddress(kernel, "IsWow64Process2")));
    USHORT process = 0, native = 0;
    if (isWow64Process2 != nullptr && isWow64Process2(::GetCurrentProcess(), &process, &native) &&
        native != 0)
      return native;
  }
  SYSTEM_INFO info{};
  ::GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
      return 0x8664;
    case PROCESSOR_ARCHITECTURE_ARM64:
      return 0xAA64;
    default:
      return 0x014C;
  }
}

TSystemVersion SystemVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!::GetVersionExA(&info)) return {};
  return TSystemVersion{info.dwPlatformId, info.dwMajorVersion};
}

}  // namespace peekwell::platform
