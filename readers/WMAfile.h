// Windows Media Audio: the stream properties and the text fields of an
// Advanced Systems Format (ASF) file, taken from its Header Object alone.
//
// Layout as in the ASF format document (revision 01.20.03): the Header Object
// comes first and holds the other header objects one after another; of
// these, the File Properties, Stream Properties, Content Description and
// Extended Content Description Objects are read. Data packets are never read.
// Duration and bit rate are worked out from header values: the file size
// over the maximum bit rate, and the average byte rate of the audio format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "readers/TagFields.h"

namespace peekwell {

// One stored text: the first 250 UTF-16 code units of an ASF string (zero
// units included), kept in place.
class TWmaText {
 public:
  static constexpr std::size_t MaxUnits = 250;

  // Takes the units of String (UTF-16, little-endian); an odd last byte and
  // the units past MaxUnits are left out.
  void Assign(TBytes String);
  std::u16string_view View() const { return {FUnits.data(), FLength}; }
  operator std::u16string_view() const { return View(); }

 private:
  std::array<char16_t, MaxUnits> FUnits;  // filled up to FLength only
  std::size_t FLength = 0;
};

// The seven text fields, in the order of the shared slots (TTagSlot) and
// of the field-name table: title, author, album, track, year, genre,
// description.
inline constexpr std::size_t WmaFieldCount = TagSlotCount;
using TagData = std::array<TWmaText, WmaFieldCount>;

// What one header walk collects.
struct FileData {
  std::int64_t FileSize = 0;    // bytes
  std::int32_t MaxBitRate = 0;  // File Properties Object, bit/s
  std::uint16_t Channels = 0;   // Stream Properties Object (audio format record)
  std::int32_t SampleRate = 0;  // Hz
  std::int32_t ByteRate = 0;    // average bytes per second
  TagData Tag;                  // Content Description and Extended Content Description
};

namespace wma {

using TGuid = std::array<std::uint8_t, 16>;

// The header walk: fills Data (which the caller has cleared) from the Header
// Object of Source. False when the file cannot be read as far as the header
// says or the header is malformed: shorter than its fixed part, or a child
// object smaller than an object header or ending past the Header Object or
// the file. A file that does not start with the Header Object is read as
// far as its first 16 bytes and gives true with nothing filled.
bool ReadData(TByteSource &Source, FileData &Data);

// Object decoders. Each takes the bytes of one object from its GUID on and
// stores what it finds in Data; a field that would cross the end of the
// bytes, and everything after it in the object, is left out.
void ReadFileProperties(TBytes Object, FileData &Data);
void ReadStreamProperties(TBytes Object, FileData &Data);
void ReadContentDescription(TBytes Object, FileData &Data);
void ReadExtendedContentDescription(TBytes Object, FileData &Data);

}  // namespace wma

class TWMAfile {
 public:
  void Clear();
  // True when the header could be read to its end (whether or not the file
  // is ASF or its stream is usable: see IsValid). Never throws.
  bool Analyze(const platform::TFilePath &FileName);
  bool Analyze(TByteSource &Source);

  bool IsValid() const { return FValid; }
  std::int64_t FileSize() const { return FFileSize; }
  std::uint8_t ChannelModeID() const { return FChannelModeID; }
  std::int32_t SampleRate() const { return FSampleRate; }
  double Duration() const { return FDuration; }
  std::int32_t BitRate() const { return FBitRate; }
  // The six texts in the ANSI code page, as the tip shows them, and the
  // track number.
  const TTagFields &Tag() const { return FTag; }
  // The same texts in UTF-16, made from those when first asked for: the tip
  // needs only the ANSI ones.
  const std::u16string &Title() const { return Wide(FTag.Title, FTitle); }
  const std::u16string &Artist() const { return Wide(FTag.Artist, FArtist); }
  const std::u16string &Album() const { return Wide(FTag.Album, FAlbum); }
  std::uint8_t Track() const { return static_cast<std::uint8_t>(FTag.Track); }
  const std::u16string &Year() const { return Wide(FTag.Year, FYear); }
  const std::u16string &Genre() const { return Wide(FTag.Genre, FGenre); }
  const std::u16string &Comment() const { return Wide(FTag.Comment, FComment); }

 private:
  void Apply(const FileData &Data);
  const std::u16string &Wide(const std::string &Ansi, std::u16string &Text) const;

  bool FValid = false;
  std::int64_t FFileSize = 0;
  std::uint8_t FChannelModeID = 0;
  std::int32_t FSampleRate = 0;
  double FDuration = 0.0;
  std::int32_t FBitRate = 0;
  mutable std::u16string FTitle, FArtist, FAlbum, FYear, FGenre, FComment;
  TTagFields FTag;
};

}  // namespace peekwell
