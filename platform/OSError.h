// The exception for a failed operating-system call: it carries the system's
// error code (GetLastError on Windows, our stand-ins' own codes elsewhere).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace peekwell::platform {

class EOSError : public std::runtime_error {
 public:
  explicit EOSError(std::uint32_t Code)
      : std::runtime_error("System error, code " + std::to_string(Code)), FErrorCode(Code) {}
  std::uint32_t ErrorCode() const { return FErrorCode; }

 private:
  std::uint32_t FErrorCode;
};

}  // namespace peekwell::platform
