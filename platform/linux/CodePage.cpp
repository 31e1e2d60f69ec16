// Windows-1252 as the ANSI code page, mapped as Windows maps it: the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the C1 control characters of the same number, both ways.
#include "platform/CodePage.h"

#include <algorithm>
#include <array>

namespace peekwell::platform {

namespace {

// UTF-16 of the bytes 0x80 to 0x9F; every other byte maps to itself.
constexpr std::array<char16_t, 32> HighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char DefaultChar = '?';

inline char ToAnsi(char16_t Unit) {
  if (Unit < 0x80 || (Unit >= 0xA0 && Unit <= 0xFF)) return static_cast<char>(Unit);
  for (std::size_t i = 0; i < HighControls.size(); ++i)
    if (HighControls[i] == Unit) return static_cast<char>(0x80 + i);
  return DefaultChar;
}

}  // namespace

// Every tip passes through here on its way out, and every path on its way
// in, so both directions take the common case in two plain passes the
// compiler turns into vector code: every byte widened (every unit narrowed)
// while noting whether any maps otherwise (a byte of 0x80 to 0x9F, a unit of
// 0x80 or more), and only then a pass that maps them one by one.
std::size_t AnsiToWideInto(std::string_view Ansi, std::span<char16_t> Out) {
  const std::size_t n = Ansi.size();
  if (Out.size() < n) return 0;
  const auto *from = reinterpret_cast<const unsigned char *>(Ansi.data());
  char16_t *to = Out.data();
  unsigned char controls = 0;  // any byte of 0x80 to 0x9F
  for (std::size_t i = 0; i < n; ++i) {
    to[i] = from[i];
    controls |= static_cast<unsigned char>((from[i] & 0xE0) == 0x80);
  }
  // Only the chunks of 16 bytes that hold such a byte are mapped one by one.
  constexpr std::size_t Chunk = 16;
  for (std::size_t at = 0; controls != 0 && at < n; at += Chunk) {
    const std::size_t end = std::min(n, at + Chunk);
    unsigned char here = 0;
    for (std::size_t i = at; i < end; ++i)
      here |= static_cast<unsigned char>((from[i] & 0xE0) == 0x80);
    if (here == 0) continue;
    for (std::size_t i = at; i < end; ++i)
      if ((from[i] & 0xE0) == 0x80) to[i] = HighControls[from[i] - 0x80];
  }
  return n;
}

std::u16string AnsiToWide(std::string_view Ansi) {
  std::u16string out(Ansi.size(), u'\0');
  AnsiToWideInto(Ansi, out);
  return out;
}

std::string WideToAnsi(std::u16string_view Wide) {
  // One byte per UTF-16 unit, as Windows converts to a single-byte code
  // page: each half of a surrogate pair becomes a default character.
  const std::size_t n = Wide.size();
  std::string out(n, '\0');
  char *to = out.data();
  char16_t seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    to[i] = static_cast<char>(Wide[i]);
    seen |= Wide[i];
  }
  if (seen >= 0x80)
    for (std::size_t i = 0; i < n; ++i) to[i] = ToAnsi(Wide[i]);
  return out;
}

void LowerCaseAnsi(std::string &Text) {
  for (char &ch : Text) {
    const auto b = static_cast<unsigned char>(ch);
    unsigned char lower = b;
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
      lower = static_cast<unsigned char>(b + 0x20);
    else if (b == 0x8A || b == 0x8C || b == 0x8E)  // S, OE, Z with caron / ligature
      lower = static_cast<unsigned char>(b + 0x10);
    else if (b == 0x9F)  // Y with diaeresis
      lower = 0xFF;
    ch = static_cast<char>(lower);
  }
}

bool IsLeadByte(std::uint8_t /*Byte*/) { return false; }

}  // namespace peekwell::platform
