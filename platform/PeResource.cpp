#include "platform/PeResource.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/File.h"
#include "platform/VersionInfo.h"

namespace peekwell::platform::pe {

namespace {

// MS-DOS header: "MZ" at 0, e_lfanew (file offset of the PE signature) at 0x3C.
constexpr std::size_t DosHeaderSize = 64;
constexpr std::size_t NewHeaderOffsetField = 0x3C;

// "PE\0\0" then the COFF file header (20 bytes): NumberOfSections at 2,
// SizeOfOptionalHeader at 16.
constexpr std::size_t SignatureAndFileHeader = 24;
constexpr std::size_t NumberOfSectionsField = 4 + 2;
constexpr std::size_t SizeOfOptionalHeaderField = 4 + 16;

// Optional header: Magic at 0; NumberOfRvaAndSizes and the data directories
// (8 bytes each: RVA, size) follow the Windows-specific fields, whose size
// depends on the magic. The resource table is data directory 2.
constexpr std::uint16_t Pe32Magic = 0x10B;
constexpr std::uint16_t Pe32PlusMagic = 0x20B;
constexpr std::size_t Pe32RvaCountField = 92;
constexpr std::size_t Pe32PlusRvaCountField = 108;
constexpr std::uint32_t ResourceDirectoryIndex = 2;
constexpr std::size_t DataDirectorySize = 8;
// Only the part of the optional header up to the resource directory is read.
constexpr std::size_t OptionalHeaderNeeded =
    Pe32PlusRvaCountField + 4 + (ResourceDirectoryIndex + 1) * DataDirectorySize;

// Section header (40 bytes): VirtualSize at 8, VirtualAddress at 12,
// SizeOfRawData at 16, PointerToRawData at 20.
constexpr std::size_t SectionHeaderSize = 40;
// The Windows loader refuses images with more sections than this.
constexpr std::uint16_t MaxSections = 96;

// Resource directory table (16 bytes): NumberOfNamedEntries at 12,
// NumberOfIdEntries at 14, then the entries (8 bytes each: name or ID, and
// the offset of a subdirectory (high bit set) or of a data entry, both from
// the start of the resource section).
constexpr std::size_t DirectoryTableSize = 16;
constexpr std::size_t DirectoryEntrySize = 8;
constexpr std::uint32_t HighBit = 0x80000000u;
// Real images have a few dozen resource types, names or languages; a table
// claiming more entries than this is searched only that far.
constexpr std::uint32_t MaxDirectoryEntries = 4096;
// The name of the version resource.
constexpr std::uint32_t VersionInfoName = 1;
// The language the system picks for a neutral request when it has several:
// neutral, then the user's language (U.S. English here), then English.
constexpr std::array<std::uint32_t, 3> PreferredLanguages{0x0000, 0x0409, 0x0009};
// Resource data entry (16 bytes): data RVA, size, code page, reserved.
constexpr std::size_t DataEntrySize = 16;

// VS_VERSIONINFO: wLength, wValueLength, wType, then the key in UTF-16.
constexpr std::u16string_view VersionInfoKey = u"VS_VERSION_INFO";
constexpr std::size_t BlockHeaderSize = 6;

using TDirectoryEntry = std::array<std::uint32_t, 2>;  // name or ID, target

struct TSection {
  std::uint32_t VirtualAddress = 0;
  std::uint32_t RawSize = 0;
  std::uint32_t RawOffset = 0;
};

// The headers, the section table and a resource tree with its data mostly
// lie close together: small blocks serve most requests from memory.
constexpr std::size_t PeBlockBytes = 512;

class TPeImage {
 public:
  explicit TPeImage(TFileSource &File) : FFile(File), FFileSize(File.Size()) {}

  // Reads the headers; false when this is no PE image.
  bool ReadHeaders() {
    if (FFileSize < static_cast<std::int64_t>(DosHeaderSize)) return false;
    TBytes block;
    if (!FFile.ReadExact(0, DosHeaderSize, block)) return false;
    TByteReader dos(block);
    if (!dos.Match("MZ")) return false;
    dos.Seek(NewHeaderOffsetField);
    const std::int64_t peOffset = dos.U32LE();
    if (!dos.Ok() || peOffset > FFileSize - static_cast<std::int64_t>(SignatureAndFileHeader))
      return false;

    if (!FFile.ReadExact(peOffset, SignatureAndFileHeader, block)) return false;
    TByteReader nt(block);
    if (!nt.Match(std::string_view("PE\0\0", 4))) return false;  // an NE or LE program, or MZ only
    nt.Seek(NumberOfSectionsField);
    const std::uint16_t sections = nt.U16LE();
    nt.Seek(SizeOfOptionalHeaderField);
    const std::uint16_t optionalSize = nt.U16LE();
    if (!nt.Ok() || sections > MaxSections) return false;

    const std::int64_t optionalOffset =
        peOffset + static_cast<std::int64_t>(SignatureAndFileHeader);
    if (optionalSize > FFileSize - optionalOffset) return false;
    if (!FFile.ReadExact(optionalOffset, std::min<std::size_t>(optionalSize, OptionalHeaderNeeded),
                         block))
      return false;
    TByteReader opt(block);
    const std::uint16_t magic = opt.U16LE();
    std::size_t countField = 0;
    if (magic == Pe32Magic)
      countField = Pe32RvaCountField;
    else if (magic == Pe32PlusMagic)
      countField = Pe32PlusRvaCountField;
    else
      return false;
    opt.Seek(countField);
    const std::uint32_t rvaCount = opt.U32LE();
    opt.Skip(ResourceDirectoryIndex * DataDirectorySize);
    FResourceRva = opt.U32LE();
    FResourceSize = opt.U32LE();
    if (!opt.Ok() || rvaCount <= ResourceDirectoryIndex) FResourceRva = FResourceSize = 0;

    const std::int64_t tableOffset = optionalOffset + optionalSize;
    const std::size_t tableSize = std::size_t{sections} * SectionHeaderSize;
    if (static_cast<std::int64_t>(tableSize) > FFileSize - tableOffset) return false;
    if (!FFile.ReadExact(tableOffset, tableSize, block)) return false;
    TByteReader table(block);
    for (std::uint16_t i = 0; i < sections; ++i) {
      table.Seek(std::size_t{i} * SectionHeaderSize + 12);
      TSection s;
      s.VirtualAddress = table.U32LE();
      s.RawSize = table.U32LE();
      s.RawOffset = table.U32LE();
      if (!table.Ok()) return false;
      FSections.push_back(s);
    }
    return true;
  }

  std::uint32_t ResourceRva() const { return FResourceRva; }
  std::uint32_t ResourceSize() const { return FResourceSize; }

  // The file offset of Rva and the bytes from there to the end of its
  // section's raw data (and of the file); false when no section holds it.
  bool Locate(std::uint32_t Rva, std::int64_t &Offset, std::int64_t &Available) const {
    for (const auto &s : FSections) {
      if (Rva < s.VirtualAddress) continue;
      const std::uint32_t delta = Rva - s.VirtualAddress;
      if (delta >= s.RawSize) continue;
      const std::int64_t start = std::int64_t{s.RawOffset} + delta;
      if (start >= FFileSize) return false;
      Offset = start;
      Available = std::min<std::int64_t>(std::int64_t{s.RawSize} - delta, FFileSize - start);
      return true;
    }
    return false;
  }

 private:
  TFileSource &FFile;
  std::int64_t FFileSize;
  std::uint32_t FResourceRva = 0;
  std::uint32_t FResourceSize = 0;
  std::vector<TSection> FSections;
};

// The resource tree, read a directory table at a time. Offsets are from the
// start of the resource section and must stay inside it.
class TResourceTree {
 public:
  TResourceTree(TFileSource &File, std::int64_t Base, std::int64_t Extent)
      : FFile(File), FBase(Base), FExtent(Extent) {}

  // The entries of the directory at Offset (at most Limit of them).
  bool ReadDirectory(std::uint32_t Offset, std::uint32_t Limit,
                     std::vector<TDirectoryEntry> &Entries) {
    Entries.clear();
    TBytes block;
    if (!Read(Offset, DirectoryTableSize, block)) return false;
    TByteReader head(block);
    head.Seek(12);
    const std::uint32_t named = head.U16LE();
    const std::uint32_t ids = head.U16LE();
    const std::uint32_t count = std::min(named + ids, Limit);
    if (!head.Ok() || count == 0) return false;
    if (!Read(std::int64_t{Offset} + std::int64_t{DirectoryTableSize}, count * DirectoryEntrySize,
              block))
      return false;
    TByteReader r(block);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t name = r.U32LE();
      const std::uint32_t target = r.U32LE();
      Entries.push_back({name, target});
    }
    return r.Ok();
  }

  // Exactly Count bytes at Offset; they last until the next read.
  bool Read(std::int64_t Offset, std::size_t Count, TBytes &Out) {
    if (Offset < 0 || Offset > FExtent || static_cast<std::int64_t>(Count) > FExtent - Offset)
      return false;
    return FFile.ReadExact(FBase + Offset, Count, Out);
  }

 private:
  TFileSource &FFile;
  std::int64_t FBase;
  std::int64_t FExtent;
};

// The entry with the ID Id (named entries have the high bit set); null when
// there is none.
const TDirectoryEntry *FindId(const std::vector<TDirectoryEntry> &Entries, std::uint32_t Id) {
  for (const auto &e : Entries)
    if (e[0] == Id) return &e;
  return nullptr;
}

// The offset of the data entry of the version resource.
bool FindDataEntry(TResourceTree &Tree, std::uint32_t &DataEntry) {
  std::vector<TDirectoryEntry> entries;
  // Level 1, types: the version type.
  if (!Tree.ReadDirectory(0, MaxDirectoryEntries, entries)) return false;
  const TDirectoryEntry *type = FindId(entries, VersionResourceType);
  // Level 2, names: VS_VERSION_INFO (ID 1), as the system asks for it, else
  // the first name.
  if (type == nullptr || ((*type)[1] & HighBit) == 0 ||
      !Tree.ReadDirectory((*type)[1] & ~HighBit, MaxDirectoryEntries, entries))
    return false;
  const TDirectoryEntry *name = FindId(entries, VersionInfoName);
  if (name == nullptr) name = &entries.front();
  // Level 3, languages: the system's choice for a neutral request on a U.S.
  // English system, else the first language.
  if (((*name)[1] & HighBit) == 0 ||
      !Tree.ReadDirectory((*name)[1] & ~HighBit, MaxDirectoryEntries, entries))
    return false;
  const TDirectoryEntry *language = nullptr;
  for (const std::uint32_t id : PreferredLanguages)
    if (language == nullptr) language = FindId(entries, id);
  if (language == nullptr) language = &entries.front();
  // With the depth fixed, a directory that points back at itself cannot make
  // the walk loop: the third level must give a data entry.
  if (((*language)[1] & HighBit) != 0) return false;
  DataEntry = (*language)[1];
  return true;
}

}  // namespace

bool ReadVersionBlock(const TFilePath &FileName, std::vector<std::uint8_t> &Block,
                      std::uint32_t &Error) {
  Block.clear();
  TFile file;
  if (!file.Open(FileName)) {
    Error = oserror::FileNotFound;
    return false;
  }
  TFileSource blocks(file, PeBlockBytes);
  TPeImage image(blocks);
  if (!image.ReadHeaders()) {
    Error = oserror::BadFormat;
    return false;
  }
  Error = oserror::ResourceTypeNotFound;
  std::int64_t base = 0, extent = 0;
  if (image.ResourceRva() == 0 || image.ResourceSize() == 0 ||
      !image.Locate(image.ResourceRva(), base, extent))
    return false;
  TResourceTree tree(blocks, base, extent);
  std::uint32_t dataEntry = 0;
  if (!FindDataEntry(tree, dataEntry)) return false;

  Error = oserror::ResourceDataNotFound;
  TBytes block;
  if (!tree.Read(dataEntry, DataEntrySize, block)) return false;
  TByteReader entry(block);
  const std::uint32_t dataRva = entry.U32LE();
  const std::uint32_t dataSize = entry.U32LE();
  std::int64_t dataOffset = 0, available = 0;
  if (!entry.Ok() || !image.Locate(dataRva, dataOffset, available) || dataSize > available)
    return false;

  // The block's own length says how much of the resource it is.
  const std::size_t want = std::min<std::uint32_t>(dataSize, MaxVersionBlock);
  if (want < BlockHeaderSize + 2 * (VersionInfoKey.size() + 1)) return false;
  if (!blocks.ReadExact(dataOffset, want, block)) return false;
  TByteReader root(block);
  const std::uint16_t length = root.U16LE();
  root.Skip(4);
  bool keyMatches = true;
  for (const char16_t c : VersionInfoKey) keyMatches = keyMatches && root.U16LE() == c;
  keyMatches = keyMatches && root.U16LE() == 0;
  if (!root.Ok() || !keyMatches || length < root.Position() || length > block.size() ||
      !VersionTreeIsWhole(block.first(length)))
    return false;
  Block.assign(block.begin(), block.begin() + length);
  return true;
}

namespace {
struct TKeptBlock {
  TFilePath FileName;
  std::vector<std::uint8_t> Block;
};
TKeptBlock &KeptBlock() {
  thread_local TKeptBlock kept;
  return kept;
}
}  // namespace

bool KeepVersionBlock(const TFilePath &FileName, std::size_t &Length, std::uint32_t &Error) {
  auto &kept = KeptBlock();
  kept = {};
  Length = 0;
  if (!ReadVersionBlock(FileName, kept.Block, Error)) {
    kept = {};
    return false;
  }
  kept.FileName = FileName;
  Length = kept.Block.size();
  return true;
}

bool TakeVersionBlock(const TFilePath &FileName, std::vector<std::uint8_t> &Block,
                      std::uint32_t &Error) {
  auto &kept = KeptBlock();
  const bool have = kept.FileName == FileName && !kept.Block.empty();
  if (have) Block = std::move(kept.Block);
  kept = {};
  return have || ReadVersionBlock(FileName, Block, Error);
}

}  // namespace peekwell::platform::pe
