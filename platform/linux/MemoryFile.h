// A file held in memory, for the fuzz targets: while a TMemoryFile lives,
// opening its path on the thread that made it opens its bytes instead of a
// file on disk, with the same size, counters, read hook and end-of-file rules
// as a file of those bytes. A newer one hides an older one until it ends.
// The bytes must outlive it, and files opened on it must close before it ends
// (a read after that fails).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace peekwell::platform {

class TMemoryFile {
 public:
  TMemoryFile(std::string AnsiPath, std::span<const std::uint8_t> Data);
  ~TMemoryFile();
  TMemoryFile(const TMemoryFile &) = delete;
  TMemoryFile &operator=(const TMemoryFile &) = delete;

  const std::string &Path() const { return FPath; }
  std::span<const std::uint8_t> Data() const { return FData; }

 private:
  std::string FPath;
  std::span<const std::uint8_t> FData;
  TMemoryFile *FOlder;
};

}  // namespace peekwell::platform
