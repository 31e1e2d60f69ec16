// UTF-8 <-> UTF-16 conversion, and ANSI <-> UTF-8 through the code page.
// Ill-formed input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace peekwell::platform {

std::u16string Utf8ToWide(std::string_view Utf8);
std::string WideToUtf8(std::u16string_view Wide);
std::string AnsiToUtf8(std::string_view Ansi);

}  // namespace peekwell::platform
