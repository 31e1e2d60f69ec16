// Searches of text for a few byte values at once, for the readers' scans of
// the bytes they have read.
#pragma once

#include <cstddef>
#include <string_view>

namespace peekwell::platform {

// The position of the first byte of Text, at or after From, that is A, B or
// C; Text.size() when there is none (or From is past the end).
std::size_t FindFirstOf(std::string_view Text, std::size_t From, char A, char B, char C);

}  // namespace peekwell::platform
