// Bounds-checked reading of little- and big-endian integers and fixed texts
// from a byte span. Every format decoder goes through this one reader.
//
// Failure is sticky: a read that would pass the end returns 0 (or an empty
// span/text), leaves the position unchanged and clears Ok(), so a decode is a
// straight run of reads followed by one check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace peekwell {

using TBytes = std::span<const std::uint8_t>;

class TByteReader {
 public:
  TByteReader() = default;
  explicit TByteReader(TBytes Data) : FData(Data) {}

  bool Ok() const { return FOk; }
  std::size_t Position() const { return FPos; }
  std::size_t Size() const { return FData.size(); }
  std::size_t Remaining() const { return FData.size() - FPos; }
  TBytes Data() const { return FData; }

  // Moves to an absolute offset; an offset past the end fails.
  void Seek(std::size_t Offset) {
    if (Offset > FData.size())
      FOk = false;
    else
      FPos = Offset;
  }
  void Skip(std::size_t Count) {
    if (Count > Remaining())
      FOk = false;
    else
      FPos += Count;
  }

  std::uint8_t U8() {
    const auto b = Take(1);
    return b.empty() ? 0 : b[0];
  }
  std::uint16_t U16LE() { return static_cast<std::uint16_t>(LE(2)); }
  std::uint16_t U16BE() { return static_cast<std::uint16_t>(BE(2)); }
  std::uint32_t U24BE() { return static_cast<std::uint32_t>(BE(3)); }
  std::uint32_t U32LE() { return static_cast<std::uint32_t>(LE(4)); }
  std::uint32_t U32BE() { return static_cast<std::uint32_t>(BE(4)); }
  std::uint64_t U64LE() { return LE(8); }
  std::int32_t I32LE() { return static_cast<std::int32_t>(U32LE()); }
  std::int64_t I64LE() { return static_cast<std::int64_t>(U64LE()); }

  // ID3v2 "synchsafe" integer: four bytes, 7 bits each, most significant first.
  std::uint32_t SyncSafe32() {
    const auto b = Take(4);
    if (b.empty()) return 0;
    return (std::uint32_t{b[0] & 0x7Fu} << 21) | (std::uint32_t{b[1] & 0x7Fu} << 14) |
           (std::uint32_t{b[2] & 0x7Fu} << 7) | std::uint32_t{b[3] & 0x7Fu};
  }

  // The next Count bytes as a sub-span (empty on failure).
  TBytes Bytes(std::size_t Count) { return Take(Count); }

  // Count bytes as text, cut at the first zero byte.
  std::string FixedText(std::size_t Count) {
    const auto b = Take(Count);
    std::size_t n = 0;
    while (n < b.size() && b[n] != 0) ++n;
    return std::string(reinterpret_cast<const char *>(b.data()), n);
  }
  // Count bytes as text, zero bytes included.
  std::string RawText(std::size_t Count) {
    const auto b = Take(Count);
    return std::string(reinterpret_cast<const char *>(b.data()), b.size());
  }

  // True when the next bytes equal Magic; consumes them only on a match.
  bool Match(std::string_view Magic) {
    if (!FOk || Magic.size() > Remaining()) return false;
    for (std::size_t i = 0; i < Magic.size(); ++i)
      if (FData[FPos + i] != static_cast<std::uint8_t>(Magic[i])) return false;
    FPos += Magic.size();
    return true;
  }

 private:
  TBytes Take(std::size_t Count) {
    if (!FOk || Count > Remaining()) {
      FOk = false;
      return {};
    }
    const auto b = FData.subspan(FPos, Count);
    FPos += Count;
    return b;
  }
  std::uint64_t LE(std::size_t Count) {
    const auto b = Take(Count);
    std::uint64_t v = 0;
    for (std::size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
    return v;
  }
  std::uint64_t BE(std::size_t Count) {
    const auto b = Take(Count);
    std::uint64_t v = 0;
    for (const auto x : b) v = (v << 8) | x;
    return v;
  }

  TBytes FData;
  std::size_t FPos = 0;
  bool FOk = true;
};

// Text view of a byte span (no copy).
inline std::string_view AsText(TBytes Data) {
  return {reinterpret_cast<const char *>(Data.data()), Data.size()};
}
inline TBytes AsBytes(std::string_view Text) {
  return {reinterpret_cast<const std::uint8_t *>(Text.data()), Text.size()};
}

}  // namespace peekwell
