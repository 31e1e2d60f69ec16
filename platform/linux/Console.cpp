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
  for (int i = 1; i < argc; ++i)
    paths.emplace_back(WideToAnsi(Utf8ToWide(argv[i])), std::string(argv[i]));
  return paths;
}

void SetBinaryStdout() {}

TComApartment::TComApartment() = default;
TComApartment::~TComApartment() = default;

}  // namespace peekwell::platform
