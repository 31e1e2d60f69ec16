// The file layer's counters and read hook: for the tests of bounded work,
// which check what an analysis opened and read. The product never reads
// them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/File.h"

namespace peekwell::platform {

// Per-thread counts of what the file layer did.
struct TFileCounters {
  std::uint64_t Opens = 0;
  std::uint64_t ReadCalls = 0;
  std::uint64_t BytesRead = 0;
};
TFileCounters FileCounters();
void ResetFileCounters();

// A function run before every read this thread makes, so a test can change
// a file between the reads of one analysis. Empty to remove.
void SetReadHook(std::function<void()> Hook);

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
