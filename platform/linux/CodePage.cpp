// Windows-1252 as the ANSI code page, mapped as Windows maps it: the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the C1 control characters of the same number, both ways.
#include "platform/CodePage.h"

#include <array>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace peekwell::platform {

namespace {

// UTF-16 of the bytes 0x80 to 0x9F; every other byte maps to itself.
constexpr std::array<char16_t, 32> HighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char DefaultChar = '?';

inline char ToAnsi(char16_t Unit) {
  if (Unit < 0x80 || (Unit >= 0xA0 && Unit <= 0xFF)) return static_cast<char>(Unit);
  for (std::size_t i = 0; i < HighControls.size(); ++i)
    if (HighControls[i] == Unit) return static_cast<char>(0x80 + i);
  return DefaultChar;
}

// A byte of 0x80 to 0x9F: the ones that do not stand for the same UTF-16 unit.
inline bool IsHighControl(unsigned char Byte) { return (Byte & 0xE0) == 0x80; }

inline void MapByte(unsigned char Byte, char16_t &Unit) {
  if (IsHighControl(Byte)) Unit = HighControls[Byte - 0x80];
}

}  // namespace

// Every tip passes through here on its way out, and every path on its way
// in, so both directions take the common case in plain passes over many
// bytes at once: every byte widened (every unit narrowed), and only where a
// byte maps otherwise (0x80 to 0x9F; a unit of 0x80 or more) one by one.
std::size_t AnsiToWideInto(std::string_view Ansi, std::span<char16_t> Out) {
  const std::size_t n = Ansi.size();
  if (Out.size() < n) return 0;
  const auto *from = reinterpret_cast<const unsigned char *>(Ansi.data());
  char16_t *to = Out.data();
  std::size_t at = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: widened with zeros, and a mask of those whose
  // top three bits are 100; each byte of the mask is then mapped.
  const __m128i zero = _mm_setzero_si128();
  const __m128i top3 = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i high = _mm_set1_epi8(static_cast<char>(0x80));
  // The bytes of 0x80 to 0x9F among the Count (16 or 8) loaded at At.
  const auto mapMarked = [&](std::size_t At, __m128i Bytes, std::size_t Count) {
    auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(Bytes, top3), high)));
    if (Count < 16) mask &= (1u << Count) - 1;
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t i = At + static_cast<std::size_t>(std::countr_zero(mask));
      to[i] = HighControls[from[i] - 0x80];
    }
  };
  for (; at + 16 <= n; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at + 8), _mm_unpackhi_epi8(bytes, zero));
    mapMarked(at, bytes, 16);
  }
  // Eight more at most the same way, then the last few one by one.
  if (at + 8 <= n) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from + at));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), _mm_unpacklo_epi8(bytes, zero));
    mapMarked(at, bytes, 8);
    at += 8;
  }
#endif
  for (; at < n; ++at) {
    to[at] = from[at];
    MapByte(from[at], to[at]);
  }
  return n;
}

std::u16string AnsiToWide(std::string_view Ansi) {
  std::u16string out(Ansi.size(), u'\0');
  AnsiToWideInto(Ansi, out);
  return out;
}

std::string WideToAnsi(std::u16string_view Wide) {
  // One byte per UTF-16 unit, as Windows converts to a single-byte code
  // page: each half of a surrogate pair becomes a default character.
  const std::size_t n = Wide.size();
  std::string out(n, '\0');
  char *to = out.data();
  char16_t seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    to[i] = static_cast<char>(Wide[i]);
    seen |= Wide[i];
  }
  if (seen >= 0x80)
    for (std::size_t i = 0; i < n; ++i) to[i] = ToAnsi(Wide[i]);
  return out;
}

namespace {

// The lower case of every byte: A to Z, the accented capitals 0xC0 to 0xDE
// but the multiplication sign, S, OE and Z with caron or ligature (0x8A,
// 0x8C, 0x8E) and Y with diaeresis (0x9F).
constexpr std::array<unsigned char, 256> LowerCase = [] {
  std::array<unsigned char, 256> lower{};
  for (unsigned b = 0; b < 256; ++b) {
    lower[b] = static_cast<unsigned char>(b);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
      lower[b] = static_cast<unsigned char>(b + 0x20);
    else if (b == 0x8A || b == 0x8C || b == 0x8E)
      lower[b] = static_cast<unsigned char>(b + 0x10);
    else if (b == 0x9F)
      lower[b] = 0xFF;
  }
  return lower;
}();

}  // namespace

void LowerCaseAnsi(std::span<char> Text) {
  for (char &ch : Text) ch = static_cast<char>(LowerCase[static_cast<unsigned char>(ch)]);
}

bool IsLeadByte(std::uint8_t /*Byte*/) { return false; }

bool HasLeadBytes() { return false; }

}  // namespace peekwell::platform
