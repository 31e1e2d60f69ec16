// The system's version-information operations: the size and the bytes of a
// file's version resource, a value looked up in them by sub-block path, and
// the display name of a language identifier. On both the VS_VERSIONINFO
// resource is read out of the PE file by our own walk and checked whole
// (PeResource.h); on Windows the version library's VerQueryValueA and
// VerLanguageNameA answer from data built of those bytes, elsewhere our
// stand-in does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace peekwell::platform {

// Error codes the stand-in reports, with the values Windows gives them.
namespace oserror {
inline constexpr std::uint32_t FileNotFound = 2;
inline constexpr std::uint32_t BadFormat = 11;
inline constexpr std::uint32_t InsufficientBuffer = 122;
inline constexpr std::uint32_t ResourceDataNotFound = 1812;
inline constexpr std::uint32_t ResourceTypeNotFound = 1813;
}  // namespace oserror

// GetFileVersionInfoSizeA: the number of bytes the version data of FileName
// needs, 0 when the file has none (or cannot be read). Handle is set to the
// value to pass on to VersionInfoData (always 0, as on Windows).
std::uint32_t VersionInfoSize(const TFilePath &FileName, std::uint32_t &Handle);

// GetFileVersionInfoA: fills Data (of the size
// VersionInfoSize gave) with the version data of FileName. False on
// failure; LastErrorCode() says why.
bool VersionInfoData(const TFilePath &FileName, std::uint32_t Handle, std::span<std::uint8_t> Data);

// Where a value lies inside the version data.
struct TVersionValue {
  std::size_t Offset = 0;    // from the start of the data
  std::uint32_t Length = 0;  // bytes of a binary value; characters of a text
};

// VerQueryValueA over the data VersionInfoData filled: "\" is the fixed file
// information, "\VarFileInfo\Translation" the array of translation codes,
// "\StringFileInfo\<translation>\<key>" a zero-terminated text in the ANSI
// code page. Path components compare without regard to case. Text values
// are converted into the spare part of Data, as the system does, hence the
// writable span.
bool VersionQueryValue(std::span<std::uint8_t> Data, const std::string &SubBlock,
                       TVersionValue &Value);

// VersionQueryValue for several text values of one string table at once:
// Values[i] (as many as Keys, at most 64) is the answer for
// "\StringFileInfo\<Table>\<Keys[i]>", or zero (Offset 0, which no answer
// has: the root block's header is there) where that query fails. The stand-in walks to the table
// once and over its strings once.
void VersionQueryTexts(std::span<std::uint8_t> Data, std::string_view Table,
                       std::span<const char *const> Keys, std::span<TVersionValue> Values);

// VerLanguageNameA: stores the display name of Language, zero-terminated and
// cut to fit, in Buffer; returns the number of characters stored before the
// zero. Unknown identifiers are named "Language Neutral".
std::uint32_t VersionLanguageName(std::uint32_t Language, std::span<char> Buffer);

// The calling thread's last error code (GetLastError).
std::uint32_t LastErrorCode();

}  // namespace peekwell::platform
