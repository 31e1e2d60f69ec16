// Ogg Vorbis stream properties and comments, read without decoding audio or
// walking the page chain (Ogg: RFC 3533; the Vorbis I document, sections
// 4.2.2 identification header and 5 comment header):
//  - the identification header, behind the first page header and its
//    one-entry segment table;
//  - the comment header, found by its signature in the first window after
//    the start of the stream, then read field by field; where the window
//    does not hold it (a picture comment fills the second page's segment
//    table), it is found at the start of the second page and read across
//    the pages that carry it;
//  - the granule position of a page near the end of the file, found by
//    searching backwards in fixed windows, for the play time.
// An ID3v2 tag in front of the stream is read and skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "readers/ID3v2.h"
#include "readers/TagFields.h"

namespace peekwell {

namespace ogg {

// The identification header: 30 bytes at 28 bytes into the stream (a 27-byte
// page header and a segment table of one entry come first).
inline constexpr std::size_t IdentificationOffset = 28;
inline constexpr std::size_t IdentificationBytes = 30;

// The comment header is searched for in this many bytes from the start of
// the stream; a stream shorter than that has no comments read.
inline constexpr std::size_t CommentWindowBytes = 250;
// At most this many bytes of one comment (or of the vendor string) are kept.
inline constexpr std::size_t MaxCommentBytes = 250;
// The comment walk stops where a comment would start more than this far past
// the comment header's signature: far beyond any real comment header, and a
// bound on the work a made-up comment count can cause.
inline constexpr std::int64_t MaxCommentHeaderBytes = std::int64_t{16} << 20;

// The end search: up to EndWindowCount windows of EndWindowBytes, the first
// ending at the end of the file, each starting EndWindowStep bytes before the
// one after it; "OggS" is tried at the first EndWindowStarts offsets of each.
inline constexpr int EndWindowCount = 50;
inline constexpr std::int64_t EndWindowBytes = 250;
inline constexpr std::int64_t EndWindowStep = 240;
inline constexpr std::int64_t EndWindowMargin = 10;
inline constexpr std::size_t EndWindowStarts = 241;
// The most bytes the end search looks at: 240 * 50 + 10 = 12010.
inline constexpr std::int64_t EndSearchBytes = EndWindowStep * EndWindowCount + EndWindowMargin;

// Comment fields, in the order of the shared slots (TTagSlot), DATE being
// the year's.
inline constexpr std::array<const char *, TagSlotCount> FieldNames = {
    "TITLE", "ARTIST", "ALBUM", "TRACKNUMBER", "DATE", "GENRE", "COMMENT"};
// The vendor string, after the fields.
inline constexpr std::size_t SlotVendor = TagSlotCount;
// The seven fields and the vendor string, as stored (UTF-8).
using TCommentTexts = std::array<std::string, SlotVendor + 1>;

// The working record of one Analyze call.
struct HeaderInfo {
  std::array<std::uint8_t, 7> Signature{};  // packet type 1 and "vorbis"
  std::int32_t VorbisVersion = 0;
  std::uint8_t Channels = 0;
  std::int32_t SampleRate = 0;
  std::int32_t BitRateMaximum = 0;  // bit/s
  std::int32_t BitRateNominal = 0;  // bit/s
  std::int32_t BitRateMinimum = 0;  // bit/s
  std::uint8_t BlockSizes = 0;
  std::uint8_t FramingFlag = 0;
  std::int64_t FileSize = 0;
  std::int64_t ID3v2Size = 0;
  TCommentTexts Texts;  // by slot: the fields as FieldNames, then the vendor
};

// Decodes the 30 bytes of an identification header into Info; false when
// Data is shorter. The signature is stored, not checked.
bool DecodeIdentification(TBytes Data, HeaderInfo &Info);
// True when Info holds the signature byte 1 and "vorbis".
bool IsVorbisIdentification(const HeaderInfo &Info);

// The position just behind the first 0x03 "vorbis" in Window (tried at the
// offsets 0 to 243 of a full window), or 0 when there is none or the window
// is shorter than CommentWindowBytes.
std::size_t FindCommentHeader(TBytes Window);

// Reads the comment header whose vendor length starts at Start: the vendor
// string, the count, then that many NAME=value comments, each stored into
// Texts (see StoreCommentText). Ends quietly at the end of the data, at a
// negative length, or at the MaxCommentHeaderBytes bound; what was stored
// stays.
void DecodeComments(TByteSource &Source, std::int64_t Start, TCommentTexts &Texts);

// Where the comment search window finds nothing: the comment header at the
// start of the second page (the first page, at Start, is 27 bytes, its
// segment table and its data), read with DecodeComments across the pages
// that carry it, their headers skipped. Nothing is stored unless both pages
// begin with "OggS" and the second one's data with 0x03 "vorbis". The pages
// walked lie within MaxCommentHeaderBytes of the second page.
void DecodeCommentsAcrossPages(TByteSource &Source, std::int64_t Start, TCommentTexts &Texts);

// Stores one trimmed comment: NAME=value into the field of that name (names
// compared ignoring the case of a to z; a later one overwrites), a text
// without "=" as the vendor while the vendor is empty.
void StoreCommentText(std::string_view Text, TCommentTexts &Texts);

// The end search over Block, the bytes of the file from BlockOffset on, in a
// file of FileSize bytes: the granule position of the first "OggS" found
// (windows from the end backwards, earliest match within a window), or 0
// when there is none or a window or the granule lies outside Block or
// before the start of the file.
std::int64_t FindLastGranule(TBytes Block, std::int64_t BlockOffset, std::int64_t FileSize);

}  // namespace ogg

class TOggVorbis : public TTagFieldViews {
 public:
  TOggVorbis();
  void Clear();
  // True when the 30 bytes of the identification header could be read, also
  // when they are not a Vorbis header (IsValid tells). Never throws.
  bool Analyze(const platform::TFilePath &FileName);
  bool Analyze(TByteSource &Source);

  bool IsValid() const { return FValid; }
  std::int64_t FileSize() const { return FFileSize; }
  std::uint8_t ChannelModeID() const { return FChannelModeID; }     // 0 unknown, 1 mono, 2 stereo
  std::uint16_t SampleRate() const { return FSampleRate; }          // Hz, 0 outside 8000..48000
  std::uint16_t BitRateNominal() const { return FBitRateNominal; }  // kbit/s, 0 outside 16..350
  std::int64_t Samples() const {
    return FSamples;
  }  // granule position of the page found at the end
  // The comments' fields (Tag(), Title(), ...); the DATE comment is the
  // tag's Year field, shown here as Date.
  const std::string &Date() const { return FTag.Year; }
  const std::string &Vendor() const { return FVendor; }
  const TID3v2 &ID3v2Tag() const { return FID3v2; }

  double Duration() const;        // seconds
  std::uint16_t BitRate() const;  // average kbit/s
  bool Corrupted() const;         // recognised, but the stream lines would be unusable

 private:
  // Clears this reader's own fields; the ID3v2 reader clears itself.
  void ClearOwn();
  using TTagFieldViews::Year;  // Date, in a Vorbis comment
  bool Read(TByteSource &Source);
  std::int64_t AudioBytes() const;  // the file without its ID3v2 tag

  bool FValid = false;
  std::int64_t FFileSize = 0;
  std::uint8_t FChannelModeID = 0;
  std::uint16_t FSampleRate = 0;
  std::uint16_t FBitRateNominal = 0;
  std::int64_t FSamples = 0;
  std::string FVendor;
  TID3v2 FID3v2;
};

}  // namespace peekwell
