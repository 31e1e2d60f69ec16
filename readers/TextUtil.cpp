#include "readers/TextUtil.h"

#include <array>
#include <limits>

#include "platform/CodePage.h"
#include "platform/Unicode.h"

namespace peekwell {

namespace {
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string_view TrimmedView(std::string_view Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && IsTrimmed(Text[b])) ++b;
  while (e > b && IsTrimmed(Text[e - 1])) --e;
  return Text.substr(b, e - b);
}

std::string Trim(std::string_view Text) { return std::string(TrimmedView(Text)); }

std::string TrimRight(std::string_view Text) {
  std::size_t e = Text.size();
  while (e > 0 && IsTrimmed(Text[e - 1])) --e;
  return std::string(Text.substr(0, e));
}

std::int32_t TextToInt(std::string_view Text) {
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (i < n && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  int base = 10;
  if (i < n && Text[i] == '$') {
    base = 16, ++i;
  } else if (i < n && (Text[i] == 'x' || Text[i] == 'X')) {
    base = 16, ++i;
  } else if (i + 1 < n && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (; i < n && Text[i] != '\0'; ++i) {
    const char c = Text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return 0;
    value = value * base + d;
    if (value > limit) return 0;
    ++digits;
  }
  if (digits == 0) return 0;
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::uint8_t TrackNumber(std::string_view Text) {
  const auto slash = Text.find('/');
  const auto number = TextToInt(slash == std::string_view::npos ? Text : Text.substr(0, slash));
  return TrackByte(number);
}

std::uint8_t TrackByte(std::int32_t Number) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(Number) & 0xFFu);
}

std::string DecodeUTF16(std::string_view Bytes, bool BigEndian) {
  const std::size_t n = Bytes.size() / 2;
  auto unitAt = [&](std::size_t k) {
    const auto first = static_cast<std::uint8_t>(Bytes[2 * k]);
    const auto second = static_cast<std::uint8_t>(Bytes[2 * k + 1]);
    return static_cast<char16_t>(BigEndian ? first << 8 | second : second << 8 | first);
  };
  auto isSurrogate = [](char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDFFF; };
  std::u16string units;
  units.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t unit = unitAt(i);
    if (!isSurrogate(unit)) {
      units.push_back(unit);
      continue;
    }
    // A high surrogate with its low one stands for one character.
    if (unit <= 0xDBFF && i + 1 < n && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) ++i;
    units.push_back(u'?');  // the default character
  }
  return platform::WideToAnsi(units);
}

std::string DecodeUTF8(std::string_view Bytes) {
  // Plain ASCII, the common case, is its own decoding.
  if (platform::IsAscii(Bytes)) return std::string(Bytes);
  // Every unit takes at least one byte: a tag value's units fit a buffer on
  // the stack, a longer text gets one on the heap.
  std::array<char16_t, 512> local;
  std::u16string heap;
  char16_t *units = local.data();
  if (Bytes.size() > local.size()) {
    heap.resize(Bytes.size());
    units = heap.data();
  }
  std::size_t count = 0;
  const std::size_t n = Bytes.size();
  auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(Bytes[k]); };
  auto isTail = [&](std::size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = at(i);
    if (c < 0x80) {
      units[count++] = c;
      ++i;
      continue;
    }
    // A well-formed four-byte sequence is a character beyond 16 bits, which
    // the code page cannot hold: it stands as one default character. Any
    // other 11110xxx byte (a cut sequence, F5 to F7, an overlong form) is
    // taken as the lead of a three-byte form, as the lead-byte rule below
    // tells them apart by bit 5 alone.
    if (c >= 0xF0 && c <= 0xF4 && isTail(i + 1) && isTail(i + 2) && isTail(i + 3)) {
      const std::uint32_t cp = (std::uint32_t{c & 0x07u} << 18) |
                               (std::uint32_t{at(i + 1) & 0x3Fu} << 12) |
                               (std::uint32_t{at(i + 2) & 0x3Fu} << 6) | (at(i + 3) & 0x3Fu);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        units[count++] = u'?';  // the default character
        i += 4;
        continue;
      }
    }
    if (i + 1 >= n) break;
    std::uint32_t v = c & 0x3Fu;
    if (v & 0x20u) {  // 1110xxxx: three-byte form
      v = c & 0x1Fu;
      if (!isTail(i + 1)) break;
      v = (v << 6) | (at(i + 1) & 0x3Fu);
      ++i;
      if (i + 1 >= n) break;
    }
    if (!isTail(i + 1)) break;
    const auto unit = static_cast<char16_t>(((v << 6) | (at(i + 1) & 0x3Fu)) & 0xFFFFu);
    // Each unit is converted on its own: a surrogate has no character.
    units[count++] = unit >= 0xD800 && unit <= 0xDFFF ? u'?' : unit;
    i += 2;
  }
  return platform::WideToAnsi(std::u16string_view(units, count));
}

}  // namespace peekwell
