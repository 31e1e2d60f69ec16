// Searches of text for a few byte values at once, for the readers' scans of
// the bytes they have read, and the comparison of names (tag keys, field
// names, registry names) that ignores ASCII case.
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

// Whether A and B are the same text when the letters a-z and A-Z are taken
// as one; every other byte compares as it is.
inline bool SameAsciiFolded(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  const auto upper = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; };
  for (std::size_t i = 0; i < A.size(); ++i)
    if (upper(A[i]) != upper(B[i])) return false;
  return true;
}

}  // namespace peekwell::platform
