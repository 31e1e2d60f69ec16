#include "platform/Console.h"

#include "platform/CodePage.h"
#include "platform/Unicode.h"

namespace peekwell::platform {

std::vector<std::u16string> CommandLineArguments(int argc, char **argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToWide(argv[i]));
  return args;
}

std::vector<TFilePath> CommandLinePaths(int argc, char **argv) {
  std::vector<TFilePath> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A plain ASCII name is the same text in UTF-8 and in the code page.
    paths.emplace_back(IsAscii(arg) ? std::string(arg) : WideToAnsi(Utf8ToWide(arg)),
                       std::string(arg));
  }
  return paths;
}

void SetBinaryStdout() {}

TComApartment::TComApartment() = default;
TComApartment::~TComApartment() = default;

}  // namespace peekwell::platform
