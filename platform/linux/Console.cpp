#include "platform/Console.h"

#include "platform/CodePage.h"
#include "platform/Unicode.h"

namespace peekwell::platform {

TCommandLine::TCommandLine(int argc, char **argv)
    : FCount(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0), FArgv(argv + (argc > 0 ? 1 : 0)) {}

std::size_t TCommandLine::Size() const { return FCount; }

bool TCommandLine::Is(std::size_t K, std::string_view Ascii) const {
  return K < FCount && std::string_view(FArgv[K]) == Ascii;
}

bool TCommandLine::IsOption(std::size_t K) const {
  return K < FCount && FArgv[K][0] == '-' && FArgv[K][1] != '\0';
}

std::string TCommandLine::Utf8(std::size_t K) const {
  if (K >= FCount) return {};
  const std::string_view arg = FArgv[K];
  // Bytes that are no UTF-8 print as the replacement character.
  return IsAscii(arg) ? std::string(arg) : WideToUtf8(Utf8ToWide(arg));
}

void TCommandLine::PathInto(std::size_t K, TFilePath &Path) const {
  const std::string_view arg = K < FCount ? FArgv[K] : "";
  // A plain ASCII name is the same text in UTF-8 and in the code page.
  if (IsAscii(arg))
    Path.Assign(arg, arg);
  else
    Path.Assign(WideToAnsi(Utf8ToWide(arg)), arg);
}

void SetBinaryStdout() {}

TComApartment::TComApartment() = default;
TComApartment::~TComApartment() = default;

}  // namespace peekwell::platform
