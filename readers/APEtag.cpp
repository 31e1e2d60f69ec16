#include "readers/APEtag.h"

#include <algorithm>
#include <vector>

#include "platform/ByteScan.h"
#include "readers/TextUtil.h"

namespace peekwell {

namespace {

// The end of the file is read in one block: the ID3v1 tag, the footer and,
// for most tags, all the items in front of it.
constexpr std::int64_t EndBlockBytes = 8192;
// Items that lie further back are read in blocks of this size.
constexpr std::int64_t ItemBlockBytes = 4096;
static_assert(ItemBlockBytes >= static_cast<std::int64_t>(ApeItemHeadBytes),
              "an item's head fits in one block of the item walk");
static_assert(EndBlockBytes >= ID3v1Bytes + ApeFooterBytes,
              "the end block holds an ID3v1 tag and the APE footer before it");

// Version numbers above this one store UTF-8 values (APEv2).
constexpr std::int32_t LastSingleByteVersion = 1000;

// The working data of one Analyze call.
struct TagInfo {
  TApeFooter Footer;
  std::int64_t TrailerShift = 0;  // 128 when the file ends with an ID3v1 tag
  std::int64_t FileSize = 0;
  TApeValues ItemValue;
};

// The items of a tag in a byte source, [Begin, End) with End the footer's
// offset, served from the end block already read or from blocks read on
// demand (copied: the source's bytes last only until its next read).
// Offsets are counted from Begin.
class TSourceItems {
 public:
  TSourceItems(TByteSource &Source, TBytes Tail, std::int64_t TailStart, std::int64_t Begin,
               std::int64_t End)
      : FSource(Source), FTail(Tail), FTailStart(TailStart), FBegin(Begin), FEnd(End) {}

  std::int64_t Size() const { return FEnd - FBegin; }

  // The bytes from Offset up to the footer, or at least ApeItemHeadBytes of
  // them; empty when the source cannot be read there.
  TBytes From(std::int64_t Offset) {
    const std::int64_t at = FBegin + Offset;
    TBytes part;
    if (Serve(FTail, FTailStart, at, part)) return part;
    if (Serve(FBlock, FBlockStart, at, part)) return part;
    const auto count = static_cast<std::size_t>(std::min(ItemBlockBytes, FEnd - at));
    TBytes got;
    if (!FSource.Read(at, count, got) || got.size() != count) {
      FBlock.clear();
      return {};
    }
    FBlock.assign(got.begin(), got.end());
    FBlockStart = at;
    return FBlock;
  }

 private:
  // Part = Block from At, cut at the footer, when it holds what an item needs.
  bool Serve(TBytes Block, std::int64_t Start, std::int64_t At, TBytes &Part) const {
    const auto blockEnd = Start + static_cast<std::int64_t>(Block.size());
    if (At < Start || At >= blockEnd) return false;
    const auto usable = std::min(blockEnd, FEnd) - At;
    if (usable < static_cast<std::int64_t>(ApeItemHeadBytes) && blockEnd < FEnd) return false;
    Part = Block.subspan(static_cast<std::size_t>(At - Start), static_cast<std::size_t>(usable));
    return true;
  }

  TByteSource &FSource;
  TBytes FTail;
  std::int64_t FTailStart;
  std::int64_t FBegin, FEnd;
  std::vector<std::uint8_t> FBlock;
  std::int64_t FBlockStart = 0;
};

// The item scan: as many items as the footer counts (capped), each read
// from its own start, and never past the footer. A malformed item ends it;
// the values kept so far stay.
void ScanItems(TSourceItems &Items, const TApeFooter &Footer, TApeValues &Values) {
  const std::int32_t count = std::min(Footer.ItemCount, MaxItemCount);
  const auto size = static_cast<std::uint64_t>(Items.Size());
  std::uint64_t pos = 0;
  for (std::int32_t n = 0; n < count && pos < size; ++n) {
    TApeItem item;
    if (!DecodeApeItem(Items.From(static_cast<std::int64_t>(pos)), item)) return;
    StoreApeItem(item, Footer.Version, Values);
    pos += item.Length;  // at least 9: every pass advances
  }
}

}  // namespace

bool DecodeApeFooter(TBytes Footer, TApeFooter &Out) {
  TByteReader r(Footer);
  if (Footer.size() < static_cast<std::size_t>(ApeFooterBytes) || !r.Match("APETAGEX"))
    return false;
  Out.Version = r.I32LE();
  Out.Size = r.I32LE();
  Out.ItemCount = r.I32LE();
  Out.Flags = r.U32LE();
  return r.Ok();
}

bool LocateApeFooter(TBytes Tail, std::int64_t FileSize, TApeFooterPlace &Out) {
  const auto tailSize = static_cast<std::int64_t>(Tail.size());
  if (FileSize < ID3v1Bytes || tailSize > FileSize || tailSize < ID3v1Bytes) return false;
  const std::int64_t tailStart = FileSize - tailSize;
  TByteReader r(Tail);
  r.Seek(static_cast<std::size_t>(FileSize - ID3v1Bytes - tailStart));
  Out.TrailerShift = r.Match("TAG") ? ID3v1Bytes : 0;
  Out.FooterOffset = FileSize - Out.TrailerShift - ApeFooterBytes;
  if (Out.FooterOffset < tailStart) return false;  // an ID3v1 tag with too little before it
  r.Seek(static_cast<std::size_t>(Out.FooterOffset - tailStart));
  Out.Footer = r.Bytes(static_cast<std::size_t>(ApeFooterBytes));
  return r.Ok();
}

bool DecodeApeItem(TBytes At, TApeItem &Out) {
  TByteReader r(At);
  const std::uint32_t valueSize = r.U32LE();
  r.Skip(4);  // item flags: binary and link items are read like text
  // The key runs up to its zero byte; it must end before the footer and
  // within MaxKeyBytes characters.
  const std::size_t keyStart = r.Position();
  std::size_t keyLength = 0;
  while (r.Ok() && r.U8() != 0) {
    if (++keyLength > MaxKeyBytes) return false;
  }
  if (!r.Ok()) return false;
  r.Seek(keyStart);
  Out.Key = AsText(r.Bytes(keyLength));
  r.Skip(1);
  Out.Value = AsText(r.Bytes(std::min<std::size_t>(valueSize, MaxFieldBytes)));
  Out.Length = 8 + keyLength + 1 + std::uint64_t{valueSize};
  return r.Ok();
}

void StoreApeItem(const TApeItem &Item, std::int32_t Version, TApeValues &Values) {
  // Trimmed in place: only a kept value is copied.
  const auto key = TrimmedView(Item.Key);
  for (std::size_t slot = 0; slot < ApeFieldCount; ++slot) {
    if (!platform::SameAsciiFolded(key, ApeFieldNames[slot])) continue;
    const auto value = TrimmedView(Item.Value);
    Values[slot] = Version > LastSingleByteVersion ? DecodeUTF8(value) : std::string(value);
  }
}

TAPEtag::TAPEtag() { Clear(); }

void TAPEtag::Clear() {
  FTagFound = false;
  FTagVersion = 0;
  FTagSize = 0;
  FTag = {};
  FCopyrightMessage.clear();
}

// Every request of the walk is at most ItemBlockBytes long except the end
// block, so a file source with blocks of that size reads exactly what is
// asked for.
bool TAPEtag::Analyze(const platform::TFilePath &FileName) {
  return AnalyzeFile(*this, FileName, static_cast<std::size_t>(ItemBlockBytes));
}

bool TAPEtag::Analyze(TByteSource &Source) {
  return AnalyzeSource(*this, [&] { return Read(Source); });
}

bool TAPEtag::Read(TByteSource &Source) {
  TagInfo info;
  info.FileSize = Source.Size();
  if (info.FileSize < ID3v1Bytes) return false;

  const std::int64_t tailStart = info.FileSize - std::min(info.FileSize, EndBlockBytes);
  const auto tailCount = static_cast<std::size_t>(info.FileSize - tailStart);
  TBytes got;
  if (!Source.Read(tailStart, tailCount, got) || got.size() != tailCount)
    return false;  // a read error, or the file shrank meanwhile
  // Kept: the item walk may read the source again.
  const std::vector<std::uint8_t> tail(got.begin(), got.end());
  TApeFooterPlace place;
  if (!LocateApeFooter(tail, info.FileSize, place)) return false;
  info.TrailerShift = place.TrailerShift;
  if (!DecodeApeFooter(place.Footer, info.Footer)) return true;  // no tag: nothing to show

  FTagFound = true;
  FTagVersion = info.Footer.Version;
  FTagSize = info.Footer.Size;
  // The items lie between the first item and the footer; a tag size that
  // puts the first item before the start of the file, or inside the footer,
  // leaves no items to read.
  const std::int64_t begin = info.FileSize - info.TrailerShift - std::int64_t{info.Footer.Size};
  if (begin >= 0 && begin < place.FooterOffset) {
    TSourceItems items(Source, tail, tailStart, begin, place.FooterOffset);
    ScanItems(items, info.Footer, info.ItemValue);
  }
  Fill(info.ItemValue);
  return true;
}

void TAPEtag::Fill(const TApeValues &Values) {
  FillTagTexts(FTag, Values, [](const std::string &Text) -> const std::string & { return Text; });
  FTag.Track = TrackNumber(Values[SlotTrack]);
  FCopyrightMessage = Values[ApeSlotCopyright];
}

}  // namespace peekwell
