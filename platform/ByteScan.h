// Searches of text for a few byte values at once, for the readers' scans of
// the bytes they have read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace peekwell::platform {

// The position of the first byte of Text, at or after From, that is A, B or
// C; Text.size() when there is none (or From is past the end).
std::size_t FindFirstOf(std::string_view Text, std::size_t From, char A, char B, char C);

// The position of the first byte of Data, at or after From and before To,
// that is Value; To when there is none. To is cut to Data.size().
std::size_t FindByte(std::span<const std::uint8_t> Data, std::size_t From, std::size_t To,
                     std::uint8_t Value);

}  // namespace peekwell::platform
