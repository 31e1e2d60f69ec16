// What a library learns about itself and the system it runs on.
#pragma once

#include <cstdint>
#include <string>

namespace peekwell::platform {

// The module handle of this library, given to its entry point at load.
void SetLibraryHandle(void *Module);

// The full path of this library in UTF-16, as the system holds it (so a
// folder whose name the ANSI code page cannot hold is kept whole), in its
// short (8.3) form when the full path holds a blank and the volume can give
// one. Empty when the path cannot be had.
std::u16string LibraryPath();

// The PE machine of the system's own programs, the file browser among them
// (IsWow64Process2's native machine: 0x8664 x64, 0x014C x86, 0xAA64 ARM64),
// whatever the architecture of the program that asks.
std::uint16_t NativeMachine();

// What GetVersionExA reports.
struct TSystemVersion {
  std::uint32_t PlatformId = 0;  // 2: the Windows NT family
  std::uint32_t MajorVersion = 0;
};
TSystemVersion SystemVersion();

}  // namespace peekwell::platform
