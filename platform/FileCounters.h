// Internal to the file layer: the counters that TFile updates.
#pragma once

#include "platform/File.h"

namespace peekwell::platform {
TFileCounters &MutableFileCounters();
// Runs the read hook, if a test set one.
void BeforeRead();
}  // namespace peekwell::platform
