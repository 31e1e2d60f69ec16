// For tests of bounded work: what the file layer opened and read on this
// thread, and a hook run before each of its reads.
#pragma once

#include <functional>

#include "platform/FileCounters.h"

namespace peekwell::platform {

TFileCounters FileCounters();
void ResetFileCounters();

// A function run before every read this thread makes, so a test can change
// a file between the reads of one analysis. Empty to remove.
void SetReadHook(std::function<void()> Hook);

}  // namespace peekwell::platform
