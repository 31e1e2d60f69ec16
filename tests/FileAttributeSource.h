// For tests: the file attributes the file layer sees, in place of the
// system's, so that a test can make any file look like a cloud file's
// placeholder (which neither Wine nor Linux can hold).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/File.h"

namespace peekwell::platform {

// Source gives the attributes (as GetFileAttributesW would, 0xFFFFFFFF for
// none) of every path this thread asks about; empty gives the system's back.
void SetFileAttributeSource(std::function<std::uint32_t(const TFilePath &)> Source);

// The attributes for as long as it lives.
class TFileAttributeScope {
 public:
  explicit TFileAttributeScope(std::function<std::uint32_t(const TFilePath &)> Source) {
    SetFileAttributeSource(std::move(Source));
  }
  ~TFileAttributeScope() { SetFileAttributeSource({}); }
  TFileAttributeScope(const TFileAttributeScope &) = delete;
  TFileAttributeScope &operator=(const TFileAttributeScope &) = delete;
};

}  // namespace peekwell::platform
