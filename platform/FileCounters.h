// Internal to the file layer: the counters that TFile updates.
#pragma once

#include <cstdint>

#include "platform/File.h"

namespace peekwell::platform {
TFileCounters &MutableFileCounters();
// Runs the read hook, if a test set one.
void BeforeRead();
// The attributes of the file Path names, as GetFileAttributesW gives them;
// NoFileAttributes when they cannot be had. 0 where files have none.
inline constexpr std::uint32_t NoFileAttributes = 0xFFFFFFFFu;
std::uint32_t SystemFileAttributes(const TFilePath &Path);
}  // namespace peekwell::platform
