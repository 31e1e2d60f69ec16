// Windows-1252 as the ANSI code page, mapped as Windows maps it: the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the C1 control characters of the same number, both ways.
#include "platform/CodePage.h"

#include <array>

namespace peekwell::platform {

namespace {

// UTF-16 of the bytes 0x80 to 0x9F; every other byte maps to itself.
constexpr std::array<char16_t, 32> HighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char DefaultChar = '?';

char ToAnsi(char16_t Unit) {
  if (Unit < 0x80 || (Unit >= 0xA0 && Unit <= 0xFF)) return static_cast<char>(Unit);
  for (std::size_t i = 0; i < HighControls.size(); ++i)
    if (HighControls[i] == Unit) return static_cast<char>(0x80 + i);
  return DefaultChar;
}

}  // namespace

// Every tip passes through AnsiToWide on its way out, so the conversions
// write into a string sized once (one unit per byte) instead of appending.
std::u16string AnsiToWide(std::string_view Ansi) {
  std::u16string out(Ansi.size(), u'\0');
  char16_t *to = out.data();
  for (const char ch : Ansi) {
    const auto b = static_cast<unsigned char>(ch);
    *to++ = b >= 0x80 && b <= 0x9F ? HighControls[b - 0x80] : static_cast<char16_t>(b);
  }
  return out;
}

std::string WideToAnsi(std::u16string_view Wide) {
  // One byte per UTF-16 unit, as Windows converts to a single-byte code
  // page: each half of a surrogate pair becomes a default character.
  std::string out(Wide.size(), '\0');
  char *to = out.data();
  for (const char16_t unit : Wide) *to++ = ToAnsi(unit);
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
