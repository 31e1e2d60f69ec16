// UTF-8 <-> UTF-16 conversion, and ANSI <-> UTF-8 through the code page.
// Ill-formed input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace peekwell::platform {

std::u16string Utf8ToWide(std::string_view Utf8);
std::string WideToUtf8(std::u16string_view Wide);
std::string AnsiToUtf8(std::string_view Ansi);

// Whether every byte of Text is below 0x80: plain ASCII, which reads the same
// in UTF-8 and in every ANSI code page, and holds no lead byte. One OR over
// the bytes, which the compiler turns into vector code.
inline bool IsAscii(std::string_view Text) {
  unsigned char seen = 0;
  for (const char c : Text) seen |= static_cast<unsigned char>(c);
  return seen < 0x80;
}

}  // namespace peekwell::platform
