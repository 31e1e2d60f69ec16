// Text rules shared by the readers: trimming, the integer reading of track
// numbers, and UTF-8 and UTF-16 decoding into the ANSI code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace peekwell {

// Removes every leading and trailing character whose code is 0 to 32.
std::string Trim(std::string_view Text);
// The same, as a view of Text.
std::string_view TrimmedView(std::string_view Text);
// Removes every trailing character whose code is 0 to 32.
std::string TrimRight(std::string_view Text);

// Reads a signed 32-bit integer: optional leading blanks, an optional sign,
// then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or
// "0X"; a zero character ends the number. Anything else, an empty number or
// a value outside the 32-bit range gives 0.
std::int32_t TextToInt(std::string_view Text);

// The track-number rule: the text before the first "/" (or all of it), read
// by TextToInt, modulo 256. The caller trims first where its format says so.
std::uint8_t TrackNumber(std::string_view Text);
// A track number as every tag reader keeps it: the low 8 bits of Number.
std::uint8_t TrackByte(std::int32_t Number);

// Decodes 16-bit code units (big-endian when BigEndian, little-endian
// otherwise) one character at a time into the ANSI code page, as WMA texts
// are converted: characters the code page lacks become its default
// character. A surrogate pair is one character beyond 16 bits, which the
// code page cannot hold (one default character), and so is a lone
// surrogate. A zero unit gives a zero byte; an odd last byte is dropped.
std::string DecodeUTF16(std::string_view Bytes, bool BigEndian);

// Decodes UTF-8 one character at a time into the ANSI code page; characters
// the code page lacks become its default character. One-, two- and
// three-byte sequences are decoded (lead bytes told apart by bit 5 alone),
// and a well-formed four-byte sequence (a character beyond 16 bits) gives one
// default character; any other lead byte 11110xxx leads a three-byte form.
// A continuation byte that is not 10xxxxxx, or a sequence cut off by the
// end, stops decoding: what was decoded before it is the result.
std::string DecodeUTF8(std::string_view Bytes);

}  // namespace peekwell
