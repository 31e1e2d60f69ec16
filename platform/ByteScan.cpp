#include "platform/ByteScan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace peekwell::platform {

std::size_t FindFirstOf(std::string_view Text, std::size_t From, char A, char B, char C) {
  const std::size_t n = Text.size();
  std::size_t at = From;
#ifdef __SSE2__
  // Sixteen bytes at a time, each compared with the three values; the
  // lowest set bit of the mask of matches is the first of them.
  const __m128i a = _mm_set1_epi8(A), b = _mm_set1_epi8(B), c = _mm_set1_epi8(C);
  for (; at + 16 <= n; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text.data() + at));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b)), _mm_cmpeq_epi8(bytes, c));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0)
      return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; at < n; ++at)
    if (Text[at] == A || Text[at] == B || Text[at] == C) return at;
  return n;
}

std::size_t FindByte(std::span<const std::uint8_t> Data, std::size_t From, std::size_t To,
                     std::uint8_t Value) {
  To = std::min(To, Data.size());
  if (From >= To) return To;
  const void *hit = std::memchr(Data.data() + From, Value, To - From);
  return hit == nullptr
             ? To
             : static_cast<std::size_t>(static_cast<const std::uint8_t *>(hit) - Data.data());
}

}  // namespace peekwell::platform
