// TEMPORARY stand-in (branch ogg only). Not to be merged.
#include "readers/ID3v2.h"

#include <array>

#include "platform/File.h"

namespace peekwell {

void TID3v2::Clear() {
  FTagFound = false;
  FTagVersion = 0;
  FTagSize = 0;
}

bool TID3v2::Analyze(const std::string &FileName) {
  Clear();
  platform::TFile f;
  if (!f.Open(FileName)) return false;
  std::array<std::uint8_t, 10> h{};
  if (f.ReadAt(0, h) != 10) return false;
  if (h[0] != 'I' || h[1] != 'D' || h[2] != '3') return true;
  FTagFound = true;
  FTagVersion = h[3];
  std::int64_t s = (std::int64_t{h[6]} << 21) + (std::int64_t{h[7]} << 14) + (std::int64_t{h[8]} << 7) + h[9] + 10;
  if (h[5] & 0x10) s += 10;
  FTagSize = s > f.Size() ? 0 : s;
  return true;
}

}  // namespace peekwell
