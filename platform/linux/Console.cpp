#include "platform/Console.h"

#include "platform/Unicode.h"

namespace peekwell::platform {

std::vector<std::u16string> CommandLineArguments(int argc, char **argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToWide(argv[i]));
  return args;
}

void SetBinaryStdout() {}

TComApartment::TComApartment() = default;
TComApartment::~TComApartment() = default;

}  // namespace peekwell::platform
