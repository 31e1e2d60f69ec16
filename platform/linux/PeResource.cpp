#include "platform/linux/PeResource.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/ByteReader.h"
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
// Real images have a few dozen resource types; a table claiming more entries
// than this is searched only that far.
constexpr std::uint32_t MaxTypeEntries = 4096;
// Resource data entry (16 bytes): data RVA, size, code page, reserved.
constexpr std::size_t DataEntrySize = 16;

// VS_VERSIONINFO: wLength, wValueLength, wType, then the key in UTF-16.
constexpr std::u16string_view VersionInfoKey = u"VS_VERSION_INFO";
constexpr std::size_t BlockHeaderSize = 6;

struct TSection {
  std::uint32_t VirtualAddress = 0;
  std::uint32_t RawSize = 0;
  std::uint32_t RawOffset = 0;
};

// Reads exactly Count bytes at Offset.
bool ReadExact(TFile &File, std::int64_t Offset, std::size_t Count, std::vector<std::uint8_t> &Out) {
  return File.ReadBlock(Offset, Count, Out) && Out.size() == Count;
}

class TPeImage {
 public:
  explicit TPeImage(TFile &File) : FFile(File), FFileSize(File.Size()) {}

  // Reads the headers; false when this is no PE image.
  bool ReadHeaders() {
    if (FFileSize < static_cast<std::int64_t>(DosHeaderSize)) return false;
    std::vector<std::uint8_t> block;
    if (!ReadExact(FFile, 0, DosHeaderSize, block)) return false;
    TByteReader dos(block);
    if (!dos.Match("MZ")) return false;
    dos.Seek(NewHeaderOffsetField);
    const std::int64_t peOffset = dos.U32LE();
    if (!dos.Ok() || peOffset > FFileSize - static_cast<std::int64_t>(SignatureAndFileHeader))
      return false;

    if (!ReadExact(FFile, peOffset, SignatureAndFileHeader, block)) return false;
    TByteReader nt(block);
    if (!nt.Match(std::string_view("PE\0\0", 4))) return false;  // an NE or LE program, or MZ only
    nt.Seek(NumberOfSectionsField);
    const std::uint16_t sections = nt.U16LE();
    nt.Seek(SizeOfOptionalHeaderField);
    const std::uint16_t optionalSize = nt.U16LE();
    if (!nt.Ok() || sections > MaxSections) return false;

    const std::int64_t optionalOffset = peOffset + static_cast<std::int64_t>(SignatureAndFileHeader);
    if (optionalSize > FFileSize - optionalOffset) return false;
    if (!ReadExact(FFile, optionalOffset, std::min<std::size_t>(optionalSize, OptionalHeaderNeeded),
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
    if (!ReadExact(FFile, tableOffset, tableSize, block)) return false;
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
  TFile &FFile;
  std::int64_t FFileSize;
  std::uint32_t FResourceRva = 0;
  std::uint32_t FResourceSize = 0;
  std::vector<TSection> FSections;
};

// The resource tree, read a directory table at a time. Offsets are from the
// start of the resource section and must stay inside it.
class TResourceTree {
 public:
  TResourceTree(TFile &File, std::int64_t Base, std::int64_t Extent)
      : FFile(File), FBase(Base), FExtent(Extent) {}

  // The entries of the directory at Offset (at most Limit of them).
  bool ReadDirectory(std::uint32_t Offset, std::uint32_t Limit,
                     std::vector<std::array<std::uint32_t, 2>> &Entries) {
    Entries.clear();
    std::vector<std::uint8_t> block;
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

  bool Read(std::int64_t Offset, std::size_t Count, std::vector<std::uint8_t> &Out) {
    if (Offset < 0 || Offset > FExtent || static_cast<std::int64_t>(Count) > FExtent - Offset)
      return false;
    return ReadExact(FFile, FBase + Offset, Count, Out);
  }

 private:
  TFile &FFile;
  std::int64_t FBase;
  std::int64_t FExtent;
};

// The offset of the data entry of the first version resource.
bool FindDataEntry(TResourceTree &Tree, std::uint32_t &DataEntry) {
  std::vector<std::array<std::uint32_t, 2>> entries;
  // Level 1, types: the entry with the ID 16 (named types have the high bit).
  if (!Tree.ReadDirectory(0, MaxTypeEntries, entries)) return false;
  std::uint32_t next = 0;
  bool found = false;
  for (const auto &e : entries) {
    if (e[0] == VersionResourceType) {
      next = e[1];
      found = true;
      break;
    }
  }
  // Levels 2 and 3, name and language: the first entry of each. The first
  // two levels must lead to subdirectories and the third to a data entry;
  // with the depth fixed, a directory that points back at itself cannot
  // make the walk loop.
  for (int level = 2; found && level <= 3; ++level) {
    if ((next & HighBit) == 0) return false;
    if (!Tree.ReadDirectory(next & ~HighBit, 1, entries)) return false;
    next = entries[0][1];
  }
  if (!found || (next & HighBit) != 0) return false;
  DataEntry = next;
  return true;
}

}  // namespace

bool ReadVersionBlock(const std::string &FileName, std::vector<std::uint8_t> &Block,
                      std::uint32_t &Error) {
  Block.clear();
  TFile file;
  if (!file.Open(FileName, TShare::ReadWrite)) {
    Error = oserror::FileNotFound;
    return false;
  }
  TPeImage image(file);
  if (!image.ReadHeaders()) {
    Error = oserror::BadFormat;
    return false;
  }
  Error = oserror::ResourceTypeNotFound;
  std::int64_t base = 0, extent = 0;
  if (image.ResourceRva() == 0 || image.ResourceSize() == 0 ||
      !image.Locate(image.ResourceRva(), base, extent))
    return false;
  TResourceTree tree(file, base, extent);
  std::uint32_t dataEntry = 0;
  if (!FindDataEntry(tree, dataEntry)) return false;

  Error = oserror::ResourceDataNotFound;
  std::vector<std::uint8_t> block;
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
  if (!ReadExact(file, dataOffset, want, block)) return false;
  TByteReader root(block);
  const std::uint16_t length = root.U16LE();
  root.Skip(4);
  bool keyMatches = true;
  for (const char16_t c : VersionInfoKey) keyMatches = keyMatches && root.U16LE() == c;
  keyMatches = keyMatches && root.U16LE() == 0;
  if (!root.Ok() || !keyMatches || length < root.Position() || length > block.size()) return false;
  block.resize(length);
  Block = std::move(block);
  return true;
}

}  // namespace peekwell::platform::pe
