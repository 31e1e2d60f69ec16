// The file layer's own bookkeeping: the counters of what it opened and read
// (which the tests of bounded work read through tests/FileCounters.h; the
// product never does), the read hook's call and the record of each open.
#pragma once

#include <cstdint>

#include "platform/File.h"

namespace peekwell::platform {

// Per-thread counts of what the file layer did.
struct TFileCounters {
  std::uint64_t Opens = 0;
  std::uint64_t ReadCalls = 0;
  std::uint64_t BytesRead = 0;
};

// Internal to the file layer: the counters that TFile updates, the read
// hook's call, and the record of each open's outcome (Error 0 when it
// opened, else the system's code of why not).
TFileCounters &MutableFileCounters();
void BeforeRead();
void NoteOpen(std::int64_t Error);
// The code NoteOpen was last given on this thread (0 when it opened).
std::int64_t LastOpenError();
// The attributes of the file Path names, as GetFileAttributesW gives them;
// NoFileAttributes when they cannot be had. 0 where files have none.
inline constexpr std::uint32_t NoFileAttributes = 0xFFFFFFFFu;
std::uint32_t SystemFileAttributes(const TFilePath &Path);

}  // namespace peekwell::platform
