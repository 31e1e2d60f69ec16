// The stack canary's value and its failure handler, which the code built
// with -fstack-protector-strong calls, and the failure handler of the
// checked copies of _FORTIFY_SOURCE. Defined here, so that libssp's own
// (which seeds the value through the system's crypto provider, loading it
// into every process that loads the library: about 3 ms per load under
// Wine) is never linked in.
//
// The value is seeded the way Windows' own compilers seed their security
// cookie: from the time, the process and thread, the tick count and the
// performance counter. It must be set before any protected function
// returns through a frame that saw the old value: the constructor runs from
// the run time's start-up code, which is built without canaries, and is
// itself unprotected.
#include <windows.h>

#include <cstdint>

extern "C" {

std::uintptr_t __stack_chk_guard = static_cast<std::uintptr_t>(0x2B992DDFA232ull);

// GNU attributes: clang declares these functions itself, and a standard one
// must be on the first declaration.
__attribute__((noreturn)) void __stack_chk_fail() {
  // A smashed stack: nothing more may run in this process.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_STACK_BUFFER_OVERRUN));
  __builtin_trap();
}

// The checked copies of _FORTIFY_SOURCE (libssp's __memcpy_chk and the
// like) end here when a copy would overrun its buffer.
__attribute__((noreturn)) void __chk_fail() { __stack_chk_fail(); }

}  // extern "C"

namespace {

__attribute__((constructor(101), no_stack_protector)) void SeedStackGuard() {
  FILETIME time{};
  ::GetSystemTimeAsFileTime(&time);
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  std::uint64_t seed = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  seed ^= std::uint64_t{::GetCurrentProcessId()} << 32;
  seed ^= ::GetCurrentThreadId();
  seed ^= std::uint64_t{::GetTickCount()} << 16;
  seed ^= static_cast<std::uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15ull;
  seed ^= reinterpret_cast<std::uintptr_t>(&seed);
  if constexpr (sizeof(std::uintptr_t) < sizeof seed) seed ^= seed >> 32;
  // Zero would be the easiest value to forge: checked on the guard as it is
  // kept, after the fold to 32 bits.
  if (static_cast<std::uintptr_t>(seed) == 0) seed = 0x2B992DDFA232ull;
  __stack_chk_guard = static_cast<std::uintptr_t>(seed);
}

}  // namespace
