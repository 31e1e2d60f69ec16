#include "platform/Unicode.h"

#include <cstdint>

#include "platform/CodePage.h"

namespace peekwell::platform {

std::u16string Utf8ToWide(std::string_view Utf8) {
  // Plain ASCII (most paths) is one unit per byte.
  if (IsAscii(Utf8)) return std::u16string(Utf8.begin(), Utf8.end());
  std::u16string out;
  out.reserve(Utf8.size());
  std::size_t i = 0;
  const std::size_t n = Utf8.size();
  auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(Utf8[k]); };
  while (i < n) {
    const std::uint8_t b = at(i);
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    std::size_t need = 0;
    std::uint32_t min = 0;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      need = 1, cp = b & 0x1Fu, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, cp = b & 0x0Fu, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, cp = b & 0x07u, min = 0x10000;
    } else {
      cp = 0xFFFD;
    }
    if (need > 0) {
      std::size_t k = 1;
      for (; k <= need && i + k < n && (at(i + k) & 0xC0) == 0x80; ++k)
        cp = (cp << 6) | (at(i + k) & 0x3Fu);
      if (k <= need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
        len = k;  // skip the lead byte and the continuation bytes seen
      } else {
        len = need + 1;
      }
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string WideToUtf8(std::u16string_view Wide) {
  std::string out;
  out.reserve(Wide.size());
  for (std::size_t i = 0; i < Wide.size(); ++i) {
    std::uint32_t cp = Wide[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < Wide.size() && Wide[i + 1] >= 0xDC00 &&
        Wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (Wide[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string AnsiToUtf8(std::string_view Ansi) {
  // Most paths are plain ASCII, which reads the same in both.
  if (IsAscii(Ansi)) return std::string(Ansi);
  return WideToUtf8(AnsiToWide(Ansi));
}

}  // namespace peekwell::platform
