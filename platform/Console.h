// The command line as UTF-16 arguments and as file paths, binary standard
// output, and the COM apartment of the tool's thread.
#pragma once

#include <string>
#include <vector>

#include "platform/File.h"

namespace peekwell::platform {

// Arguments after the program name. On Windows they come from the wide
// command line; elsewhere argv is UTF-8.
std::vector<std::u16string> CommandLineArguments(int argc, char **argv);

// The same arguments as paths, one for one: each opens by the argument as
// it was given (the wide argument on Windows, the argument's own bytes
// elsewhere), its ANSI form converted from the UTF-16 one.
std::vector<TFilePath> CommandLinePaths(int argc, char **argv);

// Standard output passes bytes through unchanged (no LF to CR LF).
void SetBinaryStdout();

// Joins the calling thread to a single-threaded COM apartment for its
// lifetime (the shell-link object needs one); nothing to do elsewhere.
class TComApartment {
 public:
  TComApartment();
  ~TComApartment();
  TComApartment(const TComApartment &) = delete;
  TComApartment &operator=(const TComApartment &) = delete;

 private:
  [[maybe_unused]] bool FJoined = false;  // used on Windows only
};

}  // namespace peekwell::platform
