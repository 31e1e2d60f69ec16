#include "readers/WMAfile.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "readers/TextUtil.h"

namespace peekwell {

namespace {

// Text without the units 0 to 32 at either end.
std::u16string_view Trimmed(std::u16string_view Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && Text[b] <= 32) ++b;
  while (e > b && Text[e - 1] <= 32) --e;
  return Text.substr(b, e - b);
}

}  // namespace

void TWmaText::Assign(TBytes String) {
  FLength = std::min(String.size() / 2, MaxUnits);
  for (std::size_t i = 0; i < FLength; ++i)
    FUnits[i] = static_cast<char16_t>(String[2 * i] | String[2 * i + 1] << 8);
}

namespace wma {

namespace {

// A GUID as ASF stores it: the first three groups little-endian, the last
// eight bytes as written.
consteval TGuid MakeGuid(std::uint32_t D1, std::uint16_t D2, std::uint16_t D3,
                         std::array<std::uint8_t, 8> D4) {
  return {static_cast<std::uint8_t>(D1),
          static_cast<std::uint8_t>(D1 >> 8),
          static_cast<std::uint8_t>(D1 >> 16),
          static_cast<std::uint8_t>(D1 >> 24),
          static_cast<std::uint8_t>(D2),
          static_cast<std::uint8_t>(D2 >> 8),
          static_cast<std::uint8_t>(D3),
          static_cast<std::uint8_t>(D3 >> 8),
          D4[0],
          D4[1],
          D4[2],
          D4[3],
          D4[4],
          D4[5],
          D4[6],
          D4[7]};
}

// {75B22630-668E-11CF-A6D9-00AA0062CE6C}
constexpr TGuid HeaderObjectId =
    MakeGuid(0x75B22630, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
// {8CABDCA1-A947-11CF-8EE4-00C00C205365}
constexpr TGuid FilePropertiesId =
    MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, {0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
// {B7DC0791-A9B7-11CF-8EE6-00C00C205365}
constexpr TGuid StreamPropertiesId =
    MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, {0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
// {75B22633-668E-11CF-A6D9-00AA0062CE6C}
constexpr TGuid ContentDescriptionId =
    MakeGuid(0x75B22633, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
// {D2D0A440-E307-11D2-97F0-00A0C95EA850}
constexpr TGuid ExtendedContentDescriptionId =
    MakeGuid(0xD2D0A440, 0xE307, 0x11D2, {0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50});

constexpr std::size_t GuidSize = 16;
// Header Object: GUID, 64-bit size, 32-bit number of header objects, two
// reserved bytes; the header objects follow.
constexpr std::size_t HeaderFixedSize = 30;
// Every object starts with its GUID and its 64-bit size; nothing smaller is
// an object, so a file of B bytes holds at most B / 24 of them and the walk
// ends after at most that many passes.
constexpr std::size_t MinObjectSize = 24;
// The most header objects walked. A header holds one Stream Properties
// Object per stream (stream numbers are 7 bits, 1 to 127) and one or two of
// each other kind (about twenty kinds are defined); real files have a few
// dozen. Past the cap the walk ends with what it found: a header that
// claims millions of 24-byte objects costs the reads of the first 1024.
constexpr std::int32_t MaxHeaderObjects = 1024;
// The most bytes of one object that are decoded. Beyond them lie only
// values the decoders skip (a Content Description holds at most 5 strings
// of 65535 bytes; larger Extended Content Descriptions carry pictures).
constexpr std::size_t MaxObjectBytes = 1u << 20;

// File Properties Object: Maximum Bitrate (32 bits) at 100.
constexpr std::size_t MaxBitRateOffset = 100;
// Stream Properties Object: the type-specific data begins at 78 and is read
// as an audio format record (WAVEFORMATEX): format tag, then the number of
// channels at 80, samples per second at 82, average bytes per second at 86.
constexpr std::size_t AudioChannelsOffset = 80;
// Content Description Object: five 16-bit byte lengths at 24 (title, author,
// copyright, description, rating), then the strings in that order.
constexpr std::size_t DescriptionLengthsOffset = 24;
constexpr std::size_t DescriptionCount = 5;
// Extended Content Description Object: 16-bit descriptor count at 24.
constexpr std::size_t DescriptorCountOffset = 24;
// The count is 16 bits wide; every descriptor takes at least 6 bytes.
constexpr unsigned MaxDescriptors = 0xFFFF;
constexpr std::uint16_t StringValueType = 0;  // descriptor value type: UTF-16 string

constexpr std::size_t MaxStringUnits = TWmaText::MaxUnits;  // code units kept of one string

// Extended descriptor names of the seven fields, upper case: the prefix,
// then one of the names.
constexpr std::string_view FieldNamePrefix = "WM/";
constexpr std::array<std::string_view, WmaFieldCount> FieldNames{
    "TITLE", "AUTHOR", "ALBUMTITLE", "TRACK", "YEAR", "GENRE", "DESCRIPTION"};

// Where the five Content Description strings go; copyright and rating are
// read and dropped.
constexpr std::array<std::optional<std::size_t>, DescriptionCount> DescriptionFields{
    SlotTitle, SlotArtist, std::nullopt, SlotComment, std::nullopt};

using TDecoder = void (*)(TBytes, FileData &);
struct TObjectKind {
  TGuid Id;
  TDecoder Decode;
};
constexpr std::array<TObjectKind, 4> ObjectKinds{{
    {FilePropertiesId, ReadFileProperties},
    {StreamPropertiesId, ReadStreamProperties},
    {ContentDescriptionId, ReadContentDescription},
    {ExtendedContentDescriptionId, ReadExtendedContentDescription},
}};

bool SameGuid(TBytes Bytes, const TGuid &Id) {
  return Bytes.size() == Id.size() && std::equal(Id.begin(), Id.end(), Bytes.begin());
}

TDecoder DecoderFor(TBytes Id) {
  for (const auto &k : ObjectKinds)
    if (SameGuid(Id, k.Id)) return k.Decode;
  return nullptr;
}

// The field a descriptor name stands for: its first 250 units in the ANSI
// code page, trimmed, ASCII letters upper-cased, equal to the prefix and one
// of the seven names. Compared on the units themselves: in every ANSI code
// page the units 0 to 127 are the bytes 0 to 127, and any other unit becomes
// the default character '?' or bytes that start with one of 0x80 or more,
// which no name holds.
std::optional<std::size_t> FieldOf(TBytes Name) {
  const auto unit = [&](std::size_t i) { return Name[2 * i] | Name[2 * i + 1] << 8; };
  std::size_t b = 0, e = std::min(Name.size() / 2, MaxStringUnits);
  while (b < e && unit(b) <= 32) ++b;
  while (e > b && unit(e - 1) <= 32) --e;
  // Whether the units from At on are Upper, ASCII letters in either case.
  const auto matches = [&](std::size_t At, std::string_view Upper) {
    for (std::size_t k = 0; k < Upper.size(); ++k) {
      auto u = unit(At + k);
      if (u >= 'a' && u <= 'z') u -= 'a' - 'A';
      if (u != Upper[k]) return false;
    }
    return true;
  };
  if (e - b < FieldNamePrefix.size() || !matches(b, FieldNamePrefix)) return std::nullopt;
  b += FieldNamePrefix.size();
  for (std::size_t i = 0; i < FieldNames.size(); ++i)
    if (e - b == FieldNames[i].size() && matches(b, FieldNames[i])) return i;
  return std::nullopt;
}

// Exactly Count bytes at Offset, or an empty span when they cannot all be
// read. The span stays valid until the next read.
TBytes Exactly(TByteSource &Source, std::int64_t Offset, std::size_t Count) {
  TBytes out;
  Source.ReadExact(Offset, Count, out);
  return out;
}

}  // namespace

void ReadFileProperties(TBytes Object, FileData &Data) {
  TByteReader r(Object);
  r.Seek(MaxBitRateOffset);
  const auto maxBitRate = r.I32LE();
  if (r.Ok()) Data.MaxBitRate = maxBitRate;
}

void ReadStreamProperties(TBytes Object, FileData &Data) {
  // The stream type is not examined: of several streams, the last one's
  // values stay.
  TByteReader r(Object);
  r.Seek(AudioChannelsOffset);
  const auto channels = r.U16LE();
  const auto sampleRate = r.I32LE();
  const auto byteRate = r.I32LE();
  if (!r.Ok()) return;
  Data.Channels = channels;
  Data.SampleRate = sampleRate;
  Data.ByteRate = byteRate;
}

void ReadContentDescription(TBytes Object, FileData &Data) {
  TByteReader r(Object);
  r.Seek(DescriptionLengthsOffset);
  std::array<std::uint16_t, DescriptionCount> lengths{};
  for (auto &length : lengths) length = r.U16LE();
  for (std::size_t i = 0; i < DescriptionCount && r.Ok(); ++i) {
    if (lengths[i] == 0) continue;
    const auto text = r.Bytes(lengths[i]);
    if (r.Ok() && DescriptionFields[i]) Data.Tag[*DescriptionFields[i]].Assign(text);
  }
}

void ReadExtendedContentDescription(TBytes Object, FileData &Data) {
  // Descriptor: name length (16 bits, bytes), name, value data type (16
  // bits), value length (16 bits, bytes), value. Later descriptors overwrite
  // earlier ones; a matching name with a value that is not a string leaves
  // its field as it was.
  TByteReader r(Object);
  r.Seek(DescriptorCountOffset);
  const unsigned count = std::min<unsigned>(r.U16LE(), MaxDescriptors);
  for (unsigned i = 0; i < count && r.Ok(); ++i) {
    const auto name = r.Bytes(r.U16LE());
    const auto type = r.U16LE();
    const auto value = r.Bytes(r.U16LE());
    if (!r.Ok()) break;
    if (type != StringValueType) continue;
    if (const auto field = FieldOf(name)) Data.Tag[*field].Assign(value);
  }
}

bool ReadData(TByteSource &Source, FileData &Data) {
  const auto fileSize = Source.Size();
  if (fileSize < 0) return false;
  Data.FileSize = fileSize;

  TBytes start;
  if (!Source.Read(0, HeaderFixedSize, start) || start.size() < GuidSize) return false;
  TByteReader header(start);
  if (!SameGuid(header.Bytes(GuidSize), HeaderObjectId)) return true;
  header.Skip(8);  // the header's own size: writers get it wrong, and the walk needs it not
  const auto count = header.I32LE();  // nothing to walk when 0 or less
  if (!header.Ok()) return false;

  // Every header object lies inside the file, and the count of objects,
  // capped, ends the walk.
  const std::int64_t end = fileSize;
  auto pos = static_cast<std::int64_t>(HeaderFixedSize);
  for (std::int32_t i = 0; i < std::min(count, MaxHeaderObjects); ++i) {
    // Each pass moves on by at least MinObjectSize or fails.
    if (pos > end || static_cast<std::uint64_t>(end - pos) < MinObjectSize) return false;
    TByteReader object(Exactly(Source, pos, MinObjectSize));
    const auto decode = DecoderFor(object.Bytes(GuidSize));
    const auto size = object.U64LE();
    if (!object.Ok() || size < MinObjectSize || size > static_cast<std::uint64_t>(end - pos))
      return false;
    if (decode != nullptr) {
      const auto bytes = Exactly(
          Source, pos, static_cast<std::size_t>(std::min<std::uint64_t>(size, MaxObjectBytes)));
      if (bytes.empty()) return false;
      decode(bytes, Data);
    }
    pos += static_cast<std::int64_t>(size);
  }
  return true;
}

}  // namespace wma

namespace {

// Validity ranges of the header values.
constexpr std::int32_t MaxBitRateLimit = 320000;  // bit/s, exclusive
constexpr std::uint16_t MaxChannels = 2;
constexpr std::int32_t MinSampleRate = 8000;  // Hz
constexpr std::int32_t MaxSampleRate = 96000;
constexpr std::int32_t ByteRateLimit = 40000;  // bytes/s, exclusive

bool IsUsable(const FileData &Data) {
  return Data.MaxBitRate > 0 && Data.MaxBitRate < MaxBitRateLimit && Data.Channels >= 1 &&
         Data.Channels <= MaxChannels && Data.SampleRate >= MinSampleRate &&
         Data.SampleRate <= MaxSampleRate && Data.ByteRate > 0 && Data.ByteRate < ByteRateLimit;
}

// A stored text as the tip shows it: trimmed (ASF strings end with a zero
// unit), in the ANSI code page. Trimming first is the same: the units 0 to 32
// are the bytes 0 to 32 in every ANSI code page, and no other unit becomes
// one of them.
std::string AnsiText(std::u16string_view Text) { return platform::WideToAnsi(Trimmed(Text)); }

}  // namespace

void TWMAfile::Clear() {
  FValid = false;
  FFileSize = 0;
  FChannelModeID = 0;
  FSampleRate = 0;
  FDuration = 0.0;
  FBitRate = 0;
  FTitle.clear();
  FArtist.clear();
  FAlbum.clear();
  FYear.clear();
  FGenre.clear();
  FComment.clear();
  FTag = {};
}

bool TWMAfile::Analyze(const platform::TFilePath &FileName) { return AnalyzeFile(*this, FileName); }

bool TWMAfile::Analyze(TByteSource &Source) {
  return AnalyzeSource(*this, [&] {
    FileData data;
    if (!wma::ReadData(Source, data)) return false;
    Apply(data);
    return true;
  });
}

void TWMAfile::Apply(const FileData &Data) {
  if (!IsUsable(Data)) return;
  FValid = true;
  FFileSize = Data.FileSize;
  FSampleRate = Data.SampleRate;
  FChannelModeID = static_cast<std::uint8_t>(Data.Channels);
  // In floating point: file size times 8 passes the 32-bit range at 256 MiB.
  FDuration = static_cast<double>(Data.FileSize) * 8.0 / Data.MaxBitRate;
  FBitRate = Data.ByteRate * 8 / 1000;

  FillTagTexts(FTag, Data.Tag, [](const TWmaText &Text) { return AnsiText(Text); });
  // No "/" rule: "7/12" is not a number and gives 0. The number is cut to
  // 0-255 as every tag reader's track is.
  FTag.Track = TrackByte(TextToInt(AnsiText(Data.Tag[SlotTrack])));
}

// Ansi in UTF-16, which converts back to Ansi itself: the conversion to ANSI
// makes no best-fit characters, only the code page's own and the default one.
const std::u16string &TWMAfile::Wide(const std::string &Ansi, std::u16string &Text) const {
  if (Text.empty() && !Ansi.empty()) Text = platform::AnsiToWide(Ansi);
  return Text;
}

}  // namespace peekwell
