// The APE tag at the end of a file (APEv1 and APEv2): the 32-byte footer,
// right at the end of the file or right before an ID3v1 tag, and the items
// in front of it. Eight known keys are kept; version 2 values are UTF-8 and
// are converted to the ANSI code page, version 1 values are kept as bytes.
//
// Format: the APEv2 description (footer "APETAGEX", version 1000 or 2000,
// tag size = items + footer, item count; each item: value size, flags, a key
// ending in a zero byte, the value).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/File.h"
#include "readers/TagFields.h"

namespace peekwell {

// The item of the copyright, after the shared fields.
inline constexpr std::size_t ApeSlotCopyright = TagSlotCount;
inline constexpr std::size_t ApeFieldCount = ApeSlotCopyright + 1;
// The known keys in slot order (matched with ASCII letters folded to upper case).
inline constexpr std::array<std::string_view, ApeFieldCount> ApeFieldNames{
    "Title", "Artist", "Album", "Track", "Year", "Genre", "Comment", "Copyright"};
inline constexpr std::size_t MaxFieldBytes = 250;   // the most bytes kept of one value
inline constexpr std::size_t MaxKeyBytes = 255;     // a longer key ends the item scan
inline constexpr std::int32_t MaxItemCount = 1024;  // the most items walked in one tag
inline constexpr std::int64_t ApeFooterBytes = 32;
inline constexpr std::int64_t ID3v1Bytes = 128;

using TApeValues = std::array<std::string, ApeFieldCount>;

// The footer fields (APEv2 footer, numbers little-endian):
//   0  8  "APETAGEX"
//   8  4  version (1000, 2000)
//  12  4  tag size: the items plus the footer, without a header
//  16  4  item count
//  20  4  flags (not used here)
//  24  8  reserved
struct TApeFooter {
  std::int32_t Version = 0;
  std::int32_t Size = 0;
  std::int32_t ItemCount = 0;
  std::uint32_t Flags = 0;
};

// Decodes a footer; false when Footer is shorter than 32 bytes or does not
// start with "APETAGEX".
bool DecodeApeFooter(TBytes Footer, TApeFooter &Out);

// Where the footer lies, from the last bytes of a file of FileSize bytes
// (Tail ends at the end of the file and holds at least the last 160 bytes,
// or the whole file). FooterOffset is absolute; TrailerShift is 128 when the
// file ends with an ID3v1 tag ("TAG"), else 0. False when the footer place
// cannot be read: a file shorter than 128 bytes, or an ID3v1 tag with fewer
// than 32 bytes before it.
struct TApeFooterPlace {
  std::int64_t TrailerShift = 0;
  std::int64_t FooterOffset = 0;
  TBytes Footer;  // the 32 bytes at FooterOffset, inside Tail
};
bool LocateApeFooter(TBytes Tail, std::int64_t FileSize, TApeFooterPlace &Out);

// One item, as far as it is read: the key up to its zero byte, the first
// MaxFieldBytes bytes of the value (both view the decoded bytes), and the
// item's whole length.
struct TApeItem {
  std::string_view Key;
  std::string_view Value;
  std::uint64_t Length = 0;  // 8 + key + its zero byte + full value size
};
// Decodes the item at the start of At (At ends at the footer or holds at
// least ApeItemHeadBytes bytes). False when the item does not fit before
// the footer or its key is longer than MaxKeyBytes: the scan ends there.
inline constexpr std::size_t ApeItemHeadBytes = 8 + MaxKeyBytes + 1 + MaxFieldBytes;
bool DecodeApeItem(TBytes At, TApeItem &Out);

// Keeps an item's value when its key is a known one: key and value trimmed,
// the value decoded from UTF-8 when Version is above 1000.
void StoreApeItem(const TApeItem &Item, std::int32_t Version, TApeValues &Values);

class TAPEtag : public TTagFieldViews {
 public:
  TAPEtag();
  void Clear();
  // Reads the tag at the end of FileName, or of the source's
  // data. True when the footer place could be read, with or without a tag
  // there.
  bool Analyze(const platform::TFilePath &FileName);
  bool Analyze(TByteSource &Source);

  bool TagFound() const { return FTagFound; }
  std::int32_t TagVersion() const { return FTagVersion; }
  std::int32_t TagSize() const { return FTagSize; }
  const std::string &CopyrightMessage() const { return FCopyrightMessage; }

 private:
  bool Read(TByteSource &Source);
  void Fill(const TApeValues &Values);

  bool FTagFound = false;
  std::int32_t FTagVersion = 0;
  std::int32_t FTagSize = 0;
  std::string FCopyrightMessage;
};

}  // namespace peekwell
