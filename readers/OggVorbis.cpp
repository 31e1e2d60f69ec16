#include "readers/OggVorbis.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/ByteScan.h"
#include "platform/File.h"
#include "readers/TextUtil.h"

namespace peekwell {

namespace ogg {

namespace {

constexpr std::string_view IdentificationSignature = "\x01vorbis";
constexpr std::string_view CommentSignature = "\x03vorbis";
constexpr std::string_view CapturePattern = "OggS";
constexpr std::size_t GranuleOffset = 6;  // in the page header, 64 bits little-endian
// RFC 3533 6: the page header is 27 bytes, its last the number of segments;
// the segment table (one length byte per segment) follows, then the data.
constexpr std::size_t PageHeaderBytes = 27;
constexpr std::size_t SerialOffset = 14;  // stream serial number, 32 bits
constexpr std::size_t SegmentCountOffset = 26;
constexpr std::size_t LengthBytes = 4;  // vendor length, comment count, comment lengths
// Every comment takes at least its length field, so the bound on the
// header's size also bounds the number of comments read.
constexpr std::int64_t MaxComments = MaxCommentHeaderBytes / std::int64_t{LengthBytes};

bool MatchesAt(TBytes Data, std::size_t Offset, std::string_view Magic) {
  TByteReader r(Data);
  r.Seek(Offset);
  return r.Ok() && r.Match(Magic);
}

// The data of the pages from one page on, as one run of bytes: each page's
// header and segment table are skipped, pages of other streams passed over.
// The run ends at a page that is cut short or does not begin with "OggS",
// and after the page that passes MaxCommentHeaderBytes from the first one.
// Reads go forward (as DecodeComments reads); pages behind the last read
// are forgotten, and a page wholly before the read that reaches it is never
// kept: the list holds only the pages one read spans, and a walk over N
// pages costs N steps.
class TPageDataSource final : public TByteSource {
 public:
  TPageDataSource(TByteSource &File, std::int64_t FirstPage)
      : FFile(File), FFirst(FirstPage), FNext(FirstPage) {}

  std::int64_t Size() const override { return -1; }

  bool Read(std::int64_t Offset, std::size_t Count, TBytes &Out) override {
    Out = {};
    FBuffer.clear();
    if (Offset < 0) return false;
    const std::int64_t want = Offset + static_cast<std::int64_t>(Count);
    // Pages wholly behind this read are not needed again: trimmed in one
    // step (they lie at the front, in order).
    FPages.erase(FPages.begin(),
                 std::find_if(FPages.begin(), FPages.end(), [Offset](const TPage &Page) {
                   return Page.Logical + static_cast<std::int64_t>(Page.Length) > Offset;
                 }));
    while (FEnd < want && !FEnded)
      if (!NextPage(Offset)) return false;
    for (const auto &page : FPages) {
      if (FBuffer.size() >= Count) break;
      const std::int64_t at = Offset + static_cast<std::int64_t>(FBuffer.size());
      if (at < page.Logical) break;  // a read behind the pages kept
      const auto inPage = static_cast<std::size_t>(at - page.Logical);
      if (inPage >= page.Length) continue;
      const std::size_t n = std::min(page.Length - inPage, Count - FBuffer.size());
      TBytes part;
      if (!FFile.Read(page.Physical + static_cast<std::int64_t>(inPage), n, part)) return false;
      FBuffer.insert(FBuffer.end(), part.begin(), part.end());
      if (part.size() < n) break;  // the file ends inside the page
    }
    Out = FBuffer;
    return true;
  }

 private:
  struct TPage {
    std::int64_t Logical = 0;   // where its data begins in the run
    std::int64_t Physical = 0;  // where its data begins in the file
    std::size_t Length = 0;
  };

  // Reads the page header at FNext, and keeps the page if its data reaches
  // past From. False on a read error; at the end of the structure FEnded is
  // set instead.
  bool NextPage(std::int64_t From) {
    TBytes header;
    if (!FFile.Read(FNext, PageHeaderBytes, header)) return false;
    if (header.size() < PageHeaderBytes || !MatchesAt(header, 0, CapturePattern)) {
      FEnded = true;
      return true;
    }
    TByteReader r(header);
    r.Seek(SerialOffset);
    const std::uint32_t serial = r.U32LE();
    r.Seek(SegmentCountOffset);
    const std::size_t segments = r.U8();
    TBytes table;
    if (!FFile.Read(FNext + static_cast<std::int64_t>(PageHeaderBytes), segments, table))
      return false;
    if (table.size() < segments) {
      FEnded = true;
      return true;
    }
    std::size_t length = 0;
    for (const auto b : table) length += b;
    const std::int64_t data = FNext + static_cast<std::int64_t>(PageHeaderBytes + segments);
    if (FPages.empty() && FEnd == 0) FSerial = serial;
    if (serial == FSerial && length > 0) {
      if (FEnd + static_cast<std::int64_t>(length) > From) FPages.push_back({FEnd, data, length});
      FEnd += static_cast<std::int64_t>(length);
    }
    FNext = data + static_cast<std::int64_t>(length);
    if (FNext - FFirst > MaxCommentHeaderBytes) FEnded = true;
    return true;
  }

  TByteSource &FFile;
  std::int64_t FFirst;
  std::int64_t FNext;     // the next page header
  std::int64_t FEnd = 0;  // the run's length so far
  std::uint32_t FSerial = 0;
  bool FEnded = false;
  std::vector<TPage> FPages;
  std::vector<std::uint8_t> FBuffer;
};

}  // namespace

bool DecodeIdentification(TBytes Data, HeaderInfo &Info) {
  // Vorbis I 4.2.2, after the common header (packet type, "vorbis"):
  //   0  7  packet type 1, "vorbis"       16 4  maximum bit rate
  //   7  4  vorbis_version                20 4  nominal bit rate
  //  11  1  audio_channels                24 4  minimum bit rate
  //  12  4  audio_sample_rate             28 1  blocksize_0 | blocksize_1 << 4
  //                                       29 1  framing flag
  TByteReader r(Data);
  const auto signature = r.Bytes(Info.Signature.size());
  const auto version = r.I32LE();
  const auto channels = r.U8();
  const auto sampleRate = r.I32LE();
  const auto maximum = r.I32LE();
  const auto nominal = r.I32LE();
  const auto minimum = r.I32LE();
  const auto blockSizes = r.U8();
  const auto framing = r.U8();
  if (!r.Ok()) return false;
  std::copy(signature.begin(), signature.end(), Info.Signature.begin());
  Info.VorbisVersion = version;
  Info.Channels = channels;
  Info.SampleRate = sampleRate;
  Info.BitRateMaximum = maximum;
  Info.BitRateNominal = nominal;
  Info.BitRateMinimum = minimum;
  Info.BlockSizes = blockSizes;
  Info.FramingFlag = framing;
  return true;
}

bool IsVorbisIdentification(const HeaderInfo &Info) {
  return MatchesAt(Info.Signature, 0, IdentificationSignature);
}

std::size_t FindCommentHeader(TBytes Window) {
  if (Window.size() < CommentWindowBytes) return 0;
  // Each candidate starts with the packet type 3, found by a byte scan.
  constexpr std::size_t last = CommentWindowBytes - CommentSignature.size();
  for (std::size_t i = platform::FindByte(Window, 0, last + 1, 0x03); i <= last;
       i = platform::FindByte(Window, i + 1, last + 1, 0x03))
    if (MatchesAt(Window, i, CommentSignature)) return i + CommentSignature.size();
  return 0;
}

void StoreCommentText(std::string_view Text, TCommentTexts &Texts) {
  const auto eq = Text.find('=');
  if (eq == std::string_view::npos) {
    if (Texts[SlotVendor].empty()) Texts[SlotVendor] = Text;
    return;
  }
  // Compared in place: only the text of a field that is kept is copied.
  const std::string_view name = Text.substr(0, eq);
  for (std::size_t k = 0; k < FieldNames.size(); ++k) {
    if (platform::SameAsciiFolded(name, FieldNames[k])) {
      Texts[k] = Text.substr(eq + 1);
      break;
    }
  }
}

void DecodeComments(TByteSource &Source, std::int64_t Start, TCommentTexts &Texts) {
  // Vorbis I 5.2.1: vendor_length, vendor_string, user_comment_list_length,
  // then each comment as length and bytes. The first pass reads the vendor
  // string and the count, every later pass one comment.
  std::int64_t pos = Start;
  std::int64_t count = 0;
  for (std::int64_t n = 0; n == 0 || (n <= count && n <= MaxComments); ++n) {
    if (pos - Start > MaxCommentHeaderBytes) return;
    TBytes field;
    if (!Source.Read(pos, LengthBytes, field)) return;
    TByteReader lengthField(field);
    const std::int32_t length = lengthField.I32LE();
    if (!lengthField.Ok() || length < 0) return;
    pos += static_cast<std::int64_t>(LengthBytes);
    const auto kept = std::min<std::size_t>(static_cast<std::size_t>(length), MaxCommentBytes);
    // An empty comment would store an empty text, which changes nothing.
    if (kept > 0) {
      TBytes bytes;
      if (!Source.Read(pos, kept, bytes) || bytes.size() < kept) return;
      StoreCommentText(TrimmedView(AsText(bytes)), Texts);
    }
    // The rest of a longer comment is skipped unread.
    pos += length;
    if (n == 0) {
      if (!Source.Read(pos, LengthBytes, field)) return;
      TByteReader countField(field);
      count = countField.I32LE();
      if (!countField.Ok()) return;
      pos += static_cast<std::int64_t>(LengthBytes);
    }
  }
}

void DecodeCommentsAcrossPages(TByteSource &Source, std::int64_t Start, TCommentTexts &Texts) {
  // The first page: its header and segment table give its length.
  TBytes header;
  if (!Source.Read(Start, PageHeaderBytes, header) || header.size() < PageHeaderBytes ||
      !MatchesAt(header, 0, CapturePattern))
    return;
  const std::size_t segments = header[SegmentCountOffset];
  TBytes table;
  if (!Source.Read(Start + static_cast<std::int64_t>(PageHeaderBytes), segments, table) ||
      table.size() < segments)
    return;
  std::int64_t length = 0;
  for (const auto b : table) length += b;
  const std::int64_t second =
      Start + static_cast<std::int64_t>(PageHeaderBytes + segments) + length;

  TPageDataSource pages(Source, second);
  TBytes signature;
  if (!pages.Read(0, CommentSignature.size(), signature) ||
      !MatchesAt(signature, 0, CommentSignature))
    return;
  DecodeComments(pages, static_cast<std::int64_t>(CommentSignature.size()), Texts);
}

std::int64_t FindLastGranule(TBytes Block, std::int64_t BlockOffset, std::int64_t FileSize) {
  const auto blockEnd = BlockOffset + static_cast<std::int64_t>(Block.size());
  for (int w = 1; w <= EndWindowCount; ++w) {
    const std::int64_t start = FileSize - EndWindowStep * w - EndWindowMargin;
    if (start < 0 || start < BlockOffset || start + EndWindowBytes > blockEnd) return 0;
    // The first capture pattern that starts at one of the window's first
    // EndWindowStarts offsets, found in memory.
    const auto window = Block.subspan(static_cast<std::size_t>(start - BlockOffset),
                                      static_cast<std::size_t>(EndWindowBytes));
    const std::size_t reach = std::min(window.size(), EndWindowStarts + CapturePattern.size() - 1);
    const std::size_t at = AsText(window.first(reach)).find(CapturePattern);
    if (at != std::string_view::npos) {
      // RFC 3533 6: the granule position follows the capture pattern, the
      // version and the header type. All eight bytes must be there; past the
      // window they are read from the bytes that follow it.
      TByteReader r(Block);
      r.Seek(static_cast<std::size_t>(start - BlockOffset) + at + GranuleOffset);
      const auto granule = r.I64LE();
      return r.Ok() ? granule : 0;
    }
  }
  return 0;
}

}  // namespace ogg

// The ID3v2 reader is constructed cleared.
TOggVorbis::TOggVorbis() { ClearOwn(); }

void TOggVorbis::Clear() {
  ClearOwn();
  FID3v2.Clear();
}

void TOggVorbis::ClearOwn() {
  FValid = false;
  FFileSize = 0;
  FChannelModeID = 0;
  FSampleRate = 0;
  FBitRateNominal = 0;
  FSamples = 0;
  FTag = {};
  FVendor.clear();
}

// One open serves the ID3v2 reader and the Ogg reads; a small file comes in
// one block.
bool TOggVorbis::Analyze(const platform::TFilePath &FileName) {
  return AnalyzeFile(*this, FileName);
}

bool TOggVorbis::Analyze(TByteSource &Source) {
  // Read fails before it sets any field, so a false result leaves them
  // cleared and the ID3v2 reader with what it found. Read starts with the
  // ID3v2 reader, which clears itself.
  try {
    ClearOwn();
    return Read(Source);
  } catch (...) {
    Clear();
    return false;
  }
}

bool TOggVorbis::Read(TByteSource &Source) {
  using namespace ogg;
  HeaderInfo info;
  if (FID3v2.Analyze(Source)) info.ID3v2Size = FID3v2.TagSize();
  info.FileSize = Source.Size();
  if (info.FileSize < 0 || info.ID3v2Size > info.FileSize) return false;

  // The identification header and the comment search window, in one read.
  const std::int64_t start = info.ID3v2Size;
  TBytes head;
  if (!Source.Read(start, CommentWindowBytes, head) ||
      head.size() < IdentificationOffset + IdentificationBytes ||
      !DecodeIdentification(head.subspan(IdentificationOffset, IdentificationBytes), info))
    return false;
  if (!IsVorbisIdentification(info)) return true;

  FValid = true;
  FFileSize = info.FileSize;
  FChannelModeID = info.Channels == 1 || info.Channels == 2 ? info.Channels : 0;
  if (info.SampleRate >= 8000 && info.SampleRate <= 48000)
    FSampleRate = static_cast<std::uint16_t>(info.SampleRate);
  const std::int32_t nominal = info.BitRateNominal / 1000;  // cut toward zero
  if (nominal >= 16 && nominal <= 350) FBitRateNominal = static_cast<std::uint16_t>(nominal);

  if (const auto at = FindCommentHeader(head); at > 0)
    DecodeComments(Source, start + static_cast<std::int64_t>(at), info.Texts);
  else if (head.size() >= CommentWindowBytes)
    DecodeCommentsAcrossPages(Source, start, info.Texts);
  FillTagTexts(FTag, info.Texts, [](const std::string &Text) { return DecodeUTF8(Text); });
  FVendor = DecodeUTF8(info.Texts[SlotVendor]);
  FTag.Track = TrackNumber(Trim(info.Texts[SlotTrack]));

  // The end search reads, in one block, just the windows that lie inside
  // the file.
  const auto windows = std::min<std::int64_t>(
      EndWindowCount, std::max<std::int64_t>(0, (info.FileSize - EndWindowMargin) / EndWindowStep));
  if (windows > 0) {
    const auto tailBytes = EndWindowStep * windows + EndWindowMargin;
    const auto tailOffset = info.FileSize - tailBytes;
    TBytes tail;
    if (Source.Read(tailOffset, static_cast<std::size_t>(tailBytes), tail))
      FSamples = FindLastGranule(tail, tailOffset, info.FileSize);
  }
  return true;
}

std::int64_t TOggVorbis::AudioBytes() const {
  return std::max<std::int64_t>(0, FFileSize - FID3v2.TagSize());
}

double TOggVorbis::Duration() const {
  if (FSamples > 0) return FSampleRate > 0 ? static_cast<double>(FSamples) / FSampleRate : 0.0;
  // Without a usable granule position: the stream's bytes at the nominal
  // bit rate, which Vorbis gives for all channels together.
  if (FBitRateNominal > 0 && FChannelModeID > 0)
    return static_cast<double>(AudioBytes()) / FBitRateNominal / 125.0;
  return 0.0;
}

std::uint16_t TOggVorbis::BitRate() const {
  const double duration = Duration();
  if (!(duration > 0)) return 0;
  const double rate = std::nearbyint(static_cast<double>(AudioBytes()) / duration / 125.0);
  // Kept in 16 bits, modulo 65536, as the MPEG reader keeps its bit rate: an
  // average that wraps to 0 (a huge file with a tiny granule) makes the
  // stream corrupted. fmod is exact, so the wrap is defined for any size.
  return static_cast<std::uint16_t>(std::fmod(rate, 65536.0));
}

bool TOggVorbis::Corrupted() const {
  if (!FValid) return false;
  return FChannelModeID == 0 || FSampleRate == 0 || Duration() < 0.1 || BitRate() == 0;
}

}  // namespace peekwell
