// The command line's arguments, binary standard output, and the COM
// apartment of the tool's thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace peekwell::platform {

// The arguments after the program name. On Windows they come from the wide
// command line; elsewhere argv is UTF-8. Nothing is converted up front: each
// argument is looked at in the form its use needs, when it is needed.
class TCommandLine {
 public:
  TCommandLine(int argc, char **argv);
  std::size_t Size() const;
  // Whether argument K is exactly Ascii (an option).
  bool Is(std::size_t K, std::string_view Ascii) const;
  // Whether argument K starts with '-' and has more after it.
  bool IsOption(std::size_t K) const;
  // Argument K in UTF-8, for the names the outputs print.
  std::string Utf8(std::size_t K) const;
  // Argument K as a path, into Path, whose buffers are reused: it opens by
  // the argument as it was given (the wide argument on Windows, its own
  // bytes elsewhere), its ANSI form converted from the UTF-16 one.
  void PathInto(std::size_t K, TFilePath &Path) const;

 private:
#ifdef _WIN32
  std::vector<std::u16string> FArgs;
#else
  std::size_t FCount = 0;
  char **FArgv = nullptr;  // after the program name
#endif
};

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
