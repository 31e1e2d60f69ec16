#include "readers/ID3v2.h"

#include <algorithm>

#include "platform/ByteReader.h"
#include "readers/TextUtil.h"

namespace peekwell {

const std::array<std::string_view, ID3v2FrameSlots> FrameIdsV23{
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM",
    "TENC", "TCOP", "TLAN", "WXXX", "TDRC", "TOPE", "TIT1", "TOAL"};
const std::array<std::string_view, ID3v2FrameSlots> FrameIdsV22{
    "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM",
    "TEN", "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT"};

namespace {

// Slots of the frame tables.
enum TId3Slot : std::size_t {
  SlotComposer = TagSlotCount,
  SlotEncodedBy,
  SlotCopyright,
  SlotLanguages,
  SlotUserUrl,
  SlotRecordingTime,
  SlotOriginalArtist,
  SlotContentGroup,
  SlotOriginalAlbum
};
static_assert(SlotOriginalAlbum + 1 == ID3v2FrameSlots, "a frame ID for every slot");

// Tag header: "ID3", major version, revision, flags, size (4 x 7 bits).
constexpr std::uint8_t FooterFlag = 0x10;  // a 10-byte footer follows the frames
constexpr std::int64_t FooterSize = 10;

// Frame headers: 2.3/2.4 = id(4) size(4) flags(2); 2.2 = id(3) size(3).
constexpr std::size_t FrameHeaderV23 = 10, FrameHeaderV22 = 6;

// The 7-bits-per-byte size of the tag header, each byte taken whole.
std::int64_t TagBodySize(TByteReader &r) {
  std::int64_t s = 0;
  for (int i = 0; i < 4; ++i) s = (s << 7) + r.U8();
  return s;
}

// What follows the first zero byte of Text, or all of Text when it has none.
// A padded Text has one more zero after it (the first byte of its padding),
// behind which only zero bytes follow, which trimming removes.
std::string_view AfterFirstZero(std::string_view Text, bool Padded) {
  const auto zero = Text.find('\0');
  if (zero != std::string_view::npos) return Text.substr(zero + 1);
  return Padded ? std::string_view() : Text;
}

std::string_view DropFirst(std::string_view Text, std::size_t Count) {
  return Text.substr(std::min(Count, Text.size()));
}

// Text encodings of a frame's first content byte (1 is UTF-16 with a
// byte-order mark).
constexpr std::uint8_t Latin1 = 0, UTF16BE = 2, UTF8 = 3;

// Where the first string of Bytes in Encoding ends: its terminator (a zero
// byte in UTF-8, a zero 16-bit unit at a unit boundary in UTF-16), or npos.
std::size_t StringEnd(std::string_view Bytes, std::uint8_t Encoding) {
  if (Encoding == UTF8) return Bytes.find('\0');
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2)
    if (Bytes[i] == 0 && Bytes[i + 1] == 0) return i;
  return std::string_view::npos;
}

// The strings of Bytes in Encoding (1, 2 or 3), each converted to the ANSI
// code page on its own, each terminator as one zero byte. In encoding 1
// every string may start with its own byte-order mark, which is dropped;
// one without is little-endian. An invalid UTF-8 sequence ends its string
// only.
std::string ConvertStrings(std::string_view Bytes, std::uint8_t Encoding) {
  if (Encoding == UTF16BE) return DecodeUTF16(Bytes, true);  // FE FF is U+FEFF here
  const std::size_t unit = Encoding == UTF8 ? 1 : 2;
  std::string text;
  text.reserve(Bytes.size());
  while (!Bytes.empty()) {
    const std::size_t end = std::min(StringEnd(Bytes, Encoding), Bytes.size());
    if (end == 0) {
      // A run of empty strings (the padding is one): a zero byte for each
      // zero unit.
      const std::size_t zeros = std::min(Bytes.find_first_not_of('\0'), Bytes.size()) / unit;
      text.append(zeros, '\0');
      Bytes.remove_prefix(zeros * unit);
      continue;
    }
    std::string_view string = Bytes.substr(0, end);
    if (Encoding == UTF8) {
      text += DecodeUTF8(string);
    } else {
      const bool bigEndian = string.starts_with("\xFE\xFF");
      if (bigEndian || string.starts_with("\xFF\xFE")) string.remove_prefix(2);
      text += DecodeUTF16(string, bigEndian);
    }
    if (end == Bytes.size()) break;
    text += '\0';
    Bytes.remove_prefix(end + unit);
  }
  return text;
}

// The content of a frame in encoding 1, 2 or 3 as its slot keeps it: a zero
// byte (encoding 0, so the rules for single-byte text apply) and the rest of
// Content (the first 250 bytes of the body, padded with zero bytes) converted.
// COMM keeps its three language bytes as they are; the URL of WXXX, after
// its converted description, is single-byte text in any encoding.
std::string ConvertedContent(std::string_view Content, std::size_t Slot) {
  const auto encoding = static_cast<std::uint8_t>(Content[0]);
  std::string text(1, '\0');
  if (Slot == SlotComment) {
    text += Content.substr(1, 3);
    text += ConvertStrings(Content.substr(4), encoding);
  } else if (Slot == SlotUserUrl) {
    const std::string_view rest = Content.substr(1);
    const std::size_t end = StringEnd(rest, encoding);
    text += ConvertStrings(rest.substr(0, end), encoding);
    if (end != std::string_view::npos) {
      text += '\0';
      text += rest.substr(end + (encoding == UTF8 ? 1 : 2));
    }
  } else {
    text += ConvertStrings(Content.substr(1), encoding);
  }
  return text;
}

}  // namespace

TID3v2::TID3v2() { Clear(); }

void TID3v2::Clear() {
  FTagFound = false;
  FTagVersion = 0;
  FTagSize = 0;
  FTag = {};
  for (auto *s : {&FComposer, &FEncodedBy, &FCopyrightMessage, &FLanguages, &FUserUrl}) s->clear();
}

bool TID3v2::Analyze(const platform::TFilePath &FileName) { return AnalyzeFile(*this, FileName); }

bool TID3v2::Analyze(TByteSource &Source) {
  return AnalyzeSource(*this, [&] { return Read(Source); });
}

bool TID3v2::Read(TByteSource &Source) {
  const std::int64_t fileSize = Source.Size();
  TBytes header;
  if (fileSize < 0 || !Source.Read(0, HeaderSize, header) || header.size() < HeaderSize)
    return false;
  TByteReader r(header);
  if (!r.Match("ID3")) return true;
  FTagFound = true;
  FTagVersion = r.U8();
  r.Skip(1);  // revision
  const std::uint8_t flags = r.U8();
  std::int64_t size = TagBodySize(r) + static_cast<std::int64_t>(HeaderSize);
  if (flags & FooterFlag) size += FooterSize;
  FTagSize = size > fileSize ? 0 : size;
  if (FTagVersion < 2 || FTagVersion > 4 || FTagSize == 0) return true;

  TFrameText frameText;
  ScanFrames(Source, frameText);
  Derive(frameText);
  return true;
}

// Walks the frames from offset 10 (an extended header is read as a frame
// header) to the end of the tag, the first padding byte or anything that
// does not start with a capital letter. Each table slot keeps the content of
// the last matching frame in encoding 0 to 3: the body's first 250 bytes,
// padded with zero bytes to 250, in encodings 1 to 3 converted as
// ConvertedContent says. A read that falls short ends the walk.
void TID3v2::ScanFrames(TByteSource &Source, TFrameText &FrameText) const {
  const bool v22 = FTagVersion == 2;
  const std::size_t headerSize = v22 ? FrameHeaderV22 : FrameHeaderV23;
  const std::size_t idSize = v22 ? 3 : 4;
  const auto &ids = v22 ? FrameIdsV22 : FrameIdsV23;
  // Frame IDs compared as numbers, the bytes of an ID in one value.
  auto idKey = [](std::string_view Id) {
    std::uint32_t key = 0;
    for (const char c : Id) key = key << 8 | static_cast<unsigned char>(c);
    return key;
  };
  std::array<std::uint32_t, ID3v2FrameSlots> keys{};
  for (std::size_t slot = 0; slot < ids.size(); ++slot) keys[slot] = idKey(ids[slot]);

  std::int64_t pos = static_cast<std::int64_t>(HeaderSize);
  for (int frame = 0; frame < MaxFrameCount && pos < FTagSize; ++frame) {
    TBytes header;
    if (!Source.Read(pos, headerSize, header) || header.size() < headerSize) return;
    TByteReader r(header);
    const std::string_view id = AsText(r.Bytes(idSize));
    if (id[0] < 'A' || id[0] > 'Z') return;
    std::int64_t bodySize;
    if (v22)
      bodySize = r.U24BE();
    else if (FTagVersion == 3)
      bodySize = r.U32BE();
    else
      bodySize = TagBodySize(r);  // 2.4: 7 bits per byte, each byte taken whole

    const std::int64_t bodyPos = pos + static_cast<std::int64_t>(headerSize);
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(bodySize, static_cast<std::int64_t>(MaxFieldBytes)));
    TBytes body;
    if (!Source.Read(bodyPos, want, body) || body.size() < want) return;

    // The content's first byte (a padding byte for an empty body) is the
    // text encoding: 0 is kept as it stands, 1 to 3 converted, any other
    // skipped.
    const std::uint8_t encoding = body.empty() ? Latin1 : body[0];
    if (encoding <= UTF8) {
      const std::uint32_t key = idKey(id);
      for (std::size_t slot = 0; slot < ids.size(); ++slot) {
        if (key != keys[slot]) continue;
        auto &content = FrameText[slot];
        content.Converted = encoding != Latin1;
        if (!content.Converted) {
          std::copy(body.begin(), body.end(), content.Bytes.begin());
          content.Length = body.size();
          continue;
        }
        std::array<char, MaxFieldBytes> padded{};
        std::copy(body.begin(), body.end(), padded.begin());
        const auto text = ConvertedContent({padded.data(), padded.size()}, slot);
        content.Length = std::min(text.size(), content.Bytes.size());
        std::copy_n(text.begin(), content.Length, content.Bytes.begin());
      }
    }

    pos = bodyPos + bodySize;  // the whole body, not just the part read
  }
}

void TID3v2::Derive(const TFrameText &FrameText) {
  // Trimming removes the padding with the other trailing zeros.
  auto text = [&](std::size_t Slot) { return Trim(FrameText[Slot].Text()); };
  auto either = [&](std::size_t First, std::size_t Second) {
    auto t = text(First);
    return t.empty() ? text(Second) : t;
  };
  FTag.Title = either(SlotTitle, SlotContentGroup);
  FTag.Artist = either(SlotArtist, SlotOriginalArtist);
  FTag.Album = either(SlotAlbum, SlotOriginalAlbum);
  FTag.Track = TrackNumber(text(SlotTrack));

  FTag.Year = text(SlotYear);
  if (FTag.Year.empty()) FTag.Year = text(SlotRecordingTime).substr(0, 4);  // yyyy-MM-ddTHH:mm:ss

  // "(17)Rock", "(17)": a leading genre reference in parentheses is dropped.
  auto &genre = FTag.Genre;
  genre = text(SlotGenre);
  if (const auto close = genre.rfind(')'); close != std::string::npos) genre.erase(0, close + 1);

  // COMM: encoding(1) language(3) description NUL text.
  const auto &comment = FrameText[SlotComment];
  FTag.Comment = Trim(AfterFirstZero(DropFirst(comment.Text(), 4), comment.Padded()));
  FComposer = text(SlotComposer);
  FEncodedBy = text(SlotEncodedBy);
  FCopyrightMessage = text(SlotCopyright);
  FLanguages = text(SlotLanguages);
  // WXXX: encoding(1) description NUL URL.
  const auto &url = FrameText[SlotUserUrl];
  FUserUrl = Trim(AfterFirstZero(DropFirst(url.Text(), 1), url.Padded()));
}

}  // namespace peekwell
