// The command line as UTF-16 arguments, and binary standard output.
#pragma once

#include <string>
#include <vector>

namespace peekwell::platform {

// Arguments after the program name. On Windows they come from the wide
// command line; elsewhere argv is UTF-8.
std::vector<std::u16string> CommandLineArguments(int argc, char **argv);

// Standard output passes bytes through unchanged (no LF to CR LF).
void SetBinaryStdout();

}  // namespace peekwell::platform
