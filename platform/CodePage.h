// The system ANSI code page: conversion to and from UTF-16, lower-casing and
// the lead-byte test. On Windows these are the system's own functions with
// CP_ACP; elsewhere the code page is Windows-1252, mapped exactly as Windows
// maps it. A character the code page lacks becomes '?', never a best-fit
// look-alike, on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace peekwell::platform {

// MultiByteToWideChar(CP_ACP, 0, ...).
std::u16string AnsiToWide(std::string_view Ansi);

// The same conversion straight into Out, which has room for one unit per
// byte of Ansi (no code page gives more); returns the count of units
// written, 0 when Ansi is empty or cannot be converted.
std::size_t AnsiToWideInto(std::string_view Ansi, std::span<char16_t> Out);

// WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, ...), default character '?'.
std::string WideToAnsi(std::u16string_view Wide);

// CharLowerBuffA: the code page's lower-casing, in place (of a string, or
// of a few bytes of the caller's).
void LowerCaseAnsi(std::span<char> Text);

// IsDBCSLeadByte: whether Byte starts a double-byte character.
bool IsLeadByte(std::uint8_t Byte);

// Whether the code page has double-byte characters at all (GetCPInfo's
// MaxCharSize above 1): where it has none, no byte is a lead byte and text
// can be searched from either end.
bool HasLeadBytes();

}  // namespace peekwell::platform
