// Our stand-in for the version library: the VS_VERSIONINFO block is read out
// of the PE file (PeResource.h) and answered from memory.
//
// Version data layout: the block as the file holds it, followed by a spare
// area of the same size where text values are converted to the ANSI code
// page, each at the same distance from the start of its area as its UTF-16
// original (which is at least as long), so conversions never overlap.
//
// Each block of the tree (VS_VERSIONINFO, StringFileInfo, a string table, a
// String, VarFileInfo, Var) is: wLength (the whole block with its
// children), wValueLength (characters for text, wType 1; bytes otherwise),
// wType, the key in UTF-16 with its zero, padding to 32 bits, the value,
// padding to 32 bits, the children.
#include "platform/VersionInfo.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/PeResource.h"
#include "platform/linux/LanguageNames.h"

namespace peekwell::platform {

namespace {

thread_local std::uint32_t LastError = 0;

constexpr std::size_t BlockHeaderSize = 6;
constexpr std::uint16_t TextType = 1;
// Bounds on a walk; the 16-bit block length bounds it too.
constexpr std::size_t MaxChildren = 4096;
constexpr std::size_t MaxPathComponents = 16;
constexpr std::size_t MaxTextKeys = 64;  // keys answered by one VersionQueryTexts
constexpr std::string_view StringFileInfoKey = "StringFileInfo";

std::size_t Align4(std::size_t Offset) { return (Offset + 3) & ~std::size_t{3}; }

struct TBlock {
  std::size_t End = 0;       // one past the block's last byte
  std::size_t KeyStart = 0;  // the key's first UTF-16 unit
  std::size_t KeyUnits = 0;  // the key's units before its zero
  std::size_t ValueStart = 0;
  std::size_t ValueBytes = 0;     // as far as the block holds them
  std::uint16_t ValueLength = 0;  // as stored
  std::size_t ChildrenStart = 0;
};

// Decodes the block at Start, which must end by Limit. A length that cannot
// hold the header, passes Limit, or a key without its zero: false. The key
// stays in the data; SameKey compares it there.
bool ReadBlock(TBytes Data, std::size_t Start, std::size_t Limit, TBlock &Block) {
  if (Start > Limit || Limit - Start < BlockHeaderSize || Limit > Data.size()) return false;
  TByteReader r(Data.first(Limit));
  r.Seek(Start);
  const std::size_t length = r.U16LE();
  Block.ValueLength = r.U16LE();
  const std::uint16_t type = r.U16LE();
  if (length < BlockHeaderSize || length > Limit - Start) return false;
  Block.End = Start + length;
  Block.KeyStart = Start + BlockHeaderSize;
  // The key's units up to its zero, which must lie inside the block.
  std::size_t zero = Block.KeyStart;
  while (zero + 1 < Block.End && (Data[zero] | Data[zero + 1]) != 0) zero += 2;
  if (zero + 1 >= Block.End) return false;
  Block.KeyUnits = (zero - Block.KeyStart) / 2;
  Block.ValueStart = std::min(Align4(zero + 2), Block.End);
  const std::size_t stored =
      type == TextType ? std::size_t{Block.ValueLength} * 2 : std::size_t{Block.ValueLength};
  Block.ValueBytes = std::min(stored, Block.End - Block.ValueStart);
  Block.ChildrenStart = std::min(Align4(Block.ValueStart + Block.ValueBytes), Block.End);
  return true;
}

char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

// Whether the key of Block is Ansi (a path component in the ANSI code page,
// one unit per byte), compared without regard to case.
bool SameKey(TBytes Data, const TBlock &Block, std::string_view Ansi) {
  if (Block.KeyUnits != Ansi.size()) return false;
  // ReadBlock found the key's zero inside the block: its units are there.
  const TBytes key = Data.subspan(Block.KeyStart, 2 * Block.KeyUnits);
  for (std::size_t i = 0; i < Ansi.size(); ++i) {
    char16_t want = static_cast<unsigned char>(Ansi[i]);
    if (want >= 0x80) AnsiToWideInto(Ansi.substr(i, 1), std::span(&want, 1));
    const auto unit = static_cast<char16_t>(key[2 * i] | key[2 * i + 1] << 8);
    if (FoldCase(unit) != FoldCase(want)) return false;
  }
  return true;
}

// Whether two path components name the same key: without regard to case,
// where only the ASCII letters have one.
bool SameAnsiKey(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(A[i])) != FoldCase(static_cast<unsigned char>(B[i])))
      return false;
  return true;
}

// The child of Parent named Key. The walk ends at the parent's end, at a
// block that does not fit, and at a zero length.
bool FindChild(TBytes Data, const TBlock &Parent, std::string_view Key, TBlock &Child) {
  std::size_t pos = Parent.ChildrenStart;
  for (std::size_t n = 0; n < MaxChildren && pos < Parent.End; ++n) {
    if (!ReadBlock(Data, pos, Parent.End, Child)) return false;
    if (SameKey(Data, Child, Key)) return true;
    pos = Align4(Child.End);  // a block is at least 6 bytes: the walk advances
  }
  return false;
}

// The components of a sub-block path, empty ones skipped; false when there
// are more than MaxPathComponents.
bool SplitPath(std::string_view SubBlock, std::array<std::string_view, MaxPathComponents> &Parts,
               std::size_t &Count) {
  Count = 0;
  std::size_t start = 0;
  while (start <= SubBlock.size()) {
    const auto stop = std::min(SubBlock.find('\\', start), SubBlock.size());
    if (stop > start) {
      if (Count == Parts.size()) return false;
      Parts[Count++] = SubBlock.substr(start, stop - start);
    }
    start = stop + 1;
  }
  return true;
}

// A text value up to its zero (writers differ on whether wValueLength
// counts it, or even counts bytes), converted into the spare area that
// follows the root block of RootLength bytes.
// (Windows-1252 is a single-byte code page: one byte per unit.)
bool StoreText(std::span<std::uint8_t> Data, std::size_t RootLength, const TBlock &Block,
               TVersionValue &Value) {
  const TBytes value = TBytes(Data.data(), Data.size()).subspan(Block.ValueStart, Block.ValueBytes);
  auto unitAt = [&](std::size_t i) {
    return static_cast<char16_t>(value[2 * i] | value[2 * i + 1] << 8);
  };
  std::size_t units = 0;
  while (2 * units + 1 < value.size() && unitAt(units) != 0) ++units;
  const std::size_t target = RootLength + Block.ValueStart;
  if (target > Data.size() || units + 1 > Data.size() - target) return false;
  const auto out = Data.subspan(target, units + 1);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t c = unitAt(i);
    out[i] = c < 0x80 ? static_cast<std::uint8_t>(c)
                      : static_cast<std::uint8_t>(WideToAnsi(std::u16string_view(&c, 1))[0]);
  }
  out[units] = 0;
  Value.Offset = target;
  Value.Length = static_cast<std::uint32_t>(units + 1);
  return true;
}

// What VerLanguageName calls 0 and every identifier it does not know.
constexpr std::u16string_view NeutralName = u"Language Neutral";

}  // namespace

std::uint32_t VersionInfoSize(const TFilePath &FileName, std::uint32_t &Handle) {
  Handle = 0;
  std::size_t length = 0;
  if (!pe::KeepVersionBlock(FileName, length, LastError)) return 0;
  LastError = 0;
  return static_cast<std::uint32_t>(2 * length);
}

bool VersionInfoData(const TFilePath &FileName, std::uint32_t /*Handle*/,
                     std::span<std::uint8_t> Data) {
  // The block the size was taken from, when it was this file's; else the
  // file is read now.
  std::vector<std::uint8_t> block;
  if (!pe::TakeVersionBlock(FileName, block, LastError)) return false;
  // As the system does, a smaller buffer gets what fits; the spare area
  // after the block starts out zero.
  const std::size_t n = std::min(block.size(), Data.size());
  std::copy_n(block.begin(), n, Data.begin());
  std::fill(Data.begin() + static_cast<std::ptrdiff_t>(n), Data.end(), std::uint8_t{0});
  LastError = 0;
  return true;
}

bool VersionQueryValue(std::span<std::uint8_t> Data, const std::string &SubBlock,
                       TVersionValue &Value) {
  Value = {};
  const TBytes data(Data.data(), Data.size());
  // The root block must fit the data; the spare area follows it.
  TBlock block;
  if (!ReadBlock(data, 0, data.size(), block)) return false;
  const std::size_t rootLength = block.End;

  std::array<std::string_view, MaxPathComponents> parts;
  std::size_t count = 0;
  if (!SplitPath(SubBlock, parts, count)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const TBlock parent = block;
    if (!FindChild(data, parent, parts[i], block)) return false;
  }

  const bool isText = count > 0 && SameAnsiKey(parts[0], StringFileInfoKey);
  if (!isText) {
    Value.Offset = block.ValueStart;
    Value.Length = static_cast<std::uint32_t>(block.ValueBytes);
    return true;
  }
  return StoreText(Data, rootLength, block, Value);
}

void VersionQueryTexts(std::span<std::uint8_t> Data, std::string_view Table,
                       std::span<const char *const> Keys, std::span<TVersionValue> Values) {
  for (auto &v : Values) v = {};
  const TBytes data(Data.data(), Data.size());
  TBlock root, info, table;
  if (!ReadBlock(data, 0, data.size(), root) || !FindChild(data, root, StringFileInfoKey, info) ||
      !FindChild(data, info, Table, table))
    return;
  // One walk over the table's strings: each key takes its first match, as
  // a walk of its own would.
  const std::size_t keys = std::min({Keys.size(), Values.size(), MaxTextKeys});
  std::array<std::string_view, MaxTextKeys> names;
  for (std::size_t k = 0; k < keys; ++k) names[k] = Keys[k];
  std::uint64_t answered = 0;  // one bit per key
  std::size_t left = keys;
  std::size_t pos = table.ChildrenStart;
  TBlock child;
  for (std::size_t n = 0; left > 0 && n < MaxChildren && pos < table.End; ++n) {
    if (!ReadBlock(data, pos, table.End, child)) return;
    for (std::size_t k = 0; k < keys; ++k) {
      if ((answered >> k & 1) != 0 || names[k].size() != child.KeyUnits ||
          !SameKey(data, child, names[k]))
        continue;
      answered |= std::uint64_t{1} << k;
      --left;
      if (!StoreText(Data, root.End, child, Values[k])) Values[k] = {};
    }
    pos = Align4(child.End);
  }
}

std::uint32_t VersionLanguageName(std::uint32_t Language, std::span<char> Buffer) {
  if (Buffer.empty()) return 0;
  std::u16string_view name = NeutralName;
  const auto found =
      std::lower_bound(LanguageNames.begin(), LanguageNames.end(), Language,
                       [](const TLanguageName &Entry, std::uint32_t Id) { return Entry.Id < Id; });
  if (found != LanguageNames.end() && found->Id == Language) name = found->Name;
  const std::string ansi = WideToAnsi(name);
  const std::size_t n = std::min(ansi.size(), Buffer.size() - 1);
  std::copy_n(ansi.begin(), n, Buffer.begin());
  Buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

std::uint32_t LastErrorCode() { return LastError; }

}  // namespace peekwell::platform
