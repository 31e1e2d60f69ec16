#include "platform/CodePage.h"

#include <windows.h>

#include <climits>

namespace peekwell::platform {

std::u16string AnsiToWide(std::string_view Ansi) {
  if (Ansi.empty() || Ansi.size() > INT_MAX) return {};
  const int len = static_cast<int>(Ansi.size());
  const int n = ::MultiByteToWideChar(CP_ACP, 0, Ansi.data(), len, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  const int written = ::MultiByteToWideChar(CP_ACP, 0, Ansi.data(), len,
                                            reinterpret_cast<wchar_t *>(out.data()), n);
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

std::size_t AnsiToWideInto(std::string_view Ansi, std::span<char16_t> Out) {
  if (Ansi.empty() || Ansi.size() > INT_MAX || Out.size() < Ansi.size()) return 0;
  const int written =
      ::MultiByteToWideChar(CP_ACP, 0, Ansi.data(), static_cast<int>(Ansi.size()),
                            reinterpret_cast<wchar_t *>(Out.data()), static_cast<int>(Ansi.size()));
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

std::string WideToAnsi(std::u16string_view Wide) {
  if (Wide.empty() || Wide.size() > INT_MAX) return {};
  const auto *src = reinterpret_cast<const wchar_t *>(Wide.data());
  const int len = static_cast<int>(Wide.size());
  const int n =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  const int written = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, len, out.data(), n,
                                            nullptr, nullptr);
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

void LowerCaseAnsi(std::span<char> Text) {
  if (!Text.empty() && Text.size() <= UINT_MAX)
    ::CharLowerBuffA(Text.data(), static_cast<DWORD>(Text.size()));
}

bool IsLeadByte(std::uint8_t Byte) { return ::IsDBCSLeadByte(Byte) != FALSE; }

bool HasLeadBytes() {
  // The ANSI code page is fixed for the life of the process.
  static const bool has = [] {
    CPINFO info{};
    return ::GetCPInfo(CP_ACP, &info) == FALSE || info.MaxCharSize > 1;
  }();
  return has;
}

}  // namespace peekwell::platform
