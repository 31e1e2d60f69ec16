// TEMPORARY stand-in (branch ogg only): header size only, replaced by the
// real reader when it lands on main. Not to be merged.
#pragma once

#include <cstdint>
#include <string>

namespace peekwell {

class TID3v2 {
 public:
  TID3v2() { Clear(); }
  void Clear();
  bool Analyze(const std::string &FileName);
  bool TagFound() const { return FTagFound; }
  std::uint8_t TagVersion() const { return FTagVersion; }
  std::int64_t TagSize() const { return FTagSize; }
  const std::string &Title() const { return FEmpty; }

 private:
  bool FTagFound = false;
  std::uint8_t FTagVersion = 0;
  std::int64_t FTagSize = 0;
  std::string FEmpty;
};

}  // namespace peekwell
