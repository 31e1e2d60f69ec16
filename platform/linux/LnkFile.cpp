#include "platform/linux/LnkFile.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/CodePage.h"
#include "platform/LnkIdList.h"

namespace peekwell::platform {

namespace {

// ShellLinkHeader (MS-SHLLINK 2.1), 76 bytes:
//   0 HeaderSize (0x4C)   4 LinkCLSID      20 LinkFlags       24 FileAttributes
//  28 CreationTime       36 AccessTime     44 WriteTime       52 FileSize
//  56 IconIndex          60 ShowCommand    64 HotKey          66 reserved (10)
constexpr std::uint32_t HeaderSize = 0x4C;
constexpr std::array<std::uint8_t, 16> LinkClsid{0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Root folder items name their folder by class identifier.
constexpr std::array<std::uint8_t, 16> MyComputerClsid{
    0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10, 0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
constexpr std::array<std::uint8_t, 16> NetworkClsid{0x60, 0x2C, 0x8D, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                                    0xA2, 0xD7, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};

// Shell item class types (first byte after the item size).
constexpr std::uint8_t RootFolderItem = 0x1F;
constexpr std::uint8_t ItemClassMask = 0x70;
constexpr std::uint8_t VolumeClass = 0x20;
constexpr std::uint8_t FileEntryClass = 0x30;
constexpr std::uint8_t NetworkClass = 0x40;
constexpr std::uint8_t FileEntryUnicodeName = 0x04;

// A path has at most a few dozen levels; a list of more is not a shortcut.
constexpr std::size_t MaxIdListItems = 512;

// File entry item, after the item size: 0 class type, 1 unknown, 2 file
// size (4), 6 modification time (FAT, 4), 10 attributes (2), 12 primary
// name, then extension blocks. Extension block 0xBEEF0004 carries the long
// name in UTF-16: 0 size (2), 2 version (2), 4 signature (4), then the
// name at an offset that depends on the version.
constexpr std::size_t FileEntryNameOffset = 12;
constexpr std::uint32_t FileEntryExtensionSignature = 0xBEEF0004;
constexpr std::size_t ExtensionHeaderSize = 8;

std::size_t LongNameOffset(std::uint16_t Version) {
  if (Version >= 9) return 46;
  if (Version == 8) return 42;
  if (Version == 7) return 38;
  return 20;
}

// Network location item, after the item size: 0 class type, 1 unknown,
// 2 flags, 3 location (ANSI, zero-terminated).
constexpr std::size_t NetworkLocationOffset = 3;

// LinkInfo (MS-SHLLINK 2.3): 0 size, 4 header size, 8 flags, 12 VolumeID
// offset, 16 local base path offset, 20 network link offset, 24 common
// path suffix offset; from header size 0x24 on also 28/32 the Unicode
// local base path / suffix offsets. Offsets count from the structure start.
constexpr std::uint32_t LinkInfoMinHeaderSize = 0x1C;
constexpr std::uint32_t LinkInfoUnicodeHeaderSize = 0x24;
constexpr std::uint32_t VolumeIdAndLocalBasePath = 0x1;
constexpr std::uint32_t CommonNetworkRelativeLinkAndPathSuffix = 0x2;

// CommonNetworkRelativeLink (2.3.2): 0 size, 4 flags, 8 net name offset,
// 12 device name offset, 16 provider type; a net name offset above 0x14
// adds the Unicode net name and device name offsets at 20 and 24.
constexpr std::uint32_t NetworkLinkMinSize = 0x14;
constexpr std::uint32_t ValidDevice = 0x1;

// ExtraData (2.5): blocks of size (4) + signature (4) + data, ended by a
// size below 4. Environment-variable blocks (0x314 bytes) hold a target as
// 260 ANSI bytes then 260 UTF-16 units.
constexpr std::uint32_t TerminalBlockSize = 4;
constexpr std::uint32_t BlockHeaderSize = 8;
constexpr std::size_t MaxExtraDataBlocks = 64;
constexpr std::uint32_t EnvironmentBlockSignature = 0xA0000001;
constexpr std::uint32_t IconEnvironmentBlockSignature = 0xA0000007;
constexpr std::uint32_t EnvironmentBlockSize = 0x314;
constexpr std::size_t EnvironmentAnsiSize = 260;
constexpr std::size_t EnvironmentUnicodeUnits = 260;

bool Equal(TBytes Data, const std::array<std::uint8_t, 16> &Id) {
  return Data.size() == Id.size() && std::memcmp(Data.data(), Id.data(), Id.size()) == 0;
}

// Bytes up to their first zero byte (all of them when there is none).
TBytes UpToZero(TBytes Bytes) {
  const void *zero = Bytes.empty() ? nullptr : std::memchr(Bytes.data(), 0, Bytes.size());
  return zero == nullptr ? Bytes
                         : Bytes.first(static_cast<std::size_t>(
                               static_cast<const std::uint8_t *>(zero) - Bytes.data()));
}

// UTF-16LE units up to their first zero unit.
TBytes UpToZeroUnit(TBytes Bytes) {
  std::size_t n = 0;
  while (2 * n + 1 < Bytes.size() && (Bytes[2 * n] | Bytes[2 * n + 1]) != 0) ++n;
  return Bytes.first(2 * n);
}

// A zero-terminated text from the reader's position, ANSI or UTF-16; the
// terminator must lie inside the data. False (and the reader failed)
// otherwise.
bool TextZ(TByteReader &Reader, bool Wide, TLnkText &Text) {
  Text = {};
  if (!Reader.Ok()) return false;
  const TBytes rest = Reader.Data().subspan(Reader.Position());
  const TBytes text = Wide ? UpToZeroUnit(rest) : UpToZero(rest);
  const std::size_t terminator = Wide ? 2 : 1;
  Reader.Skip(text.size() + terminator);  // fails when there is no terminator
  if (!Reader.Ok()) return false;
  Text = {text, Wide};
  return true;
}

// A zero-terminated text at Offset inside Data; false when it starts or
// ends outside.
bool TextAt(TBytes Data, std::uint32_t Offset, bool Wide, TLnkText &Text) {
  TByteReader r(Data);
  r.Seek(Offset);
  return TextZ(r, Wide, Text);
}

// ANSI of one UTF-16 unit (Windows-1252: one byte per unit).
char AnsiOf(char16_t Unit) {
  return Unit < 0x80 ? static_cast<char>(Unit) : WideToAnsi(std::u16string_view(&Unit, 1))[0];
}

char16_t UnitAt(TBytes Bytes, std::size_t Index) {
  return static_cast<char16_t>(Bytes[2 * Index] | Bytes[2 * Index + 1] << 8);
}

// Where decoded texts go: into Buffer as far as they fit, while Length()
// counts the whole of them.
class TTextOut {
 public:
  explicit TTextOut(std::span<char> Buffer) : FBuffer(Buffer) {}

  std::size_t Length() const { return FLength; }
  void Clear() { FLength = 0; }

  void Put(char Char) {
    if (FLength < FBuffer.size()) FBuffer[FLength] = Char;
    ++FLength;
    FLast = Char;
  }

  void Put(const TLnkText &Text) {
    const std::size_t n = Text.Length();
    if (n == 0) return;
    const std::size_t room = FLength < FBuffer.size() ? FBuffer.size() - FLength : 0;
    const std::size_t fit = n < room ? n : room;
    if (fit > 0 && !Text.Wide) std::memcpy(FBuffer.data() + FLength, Text.Bytes.data(), fit);
    if (fit > 0 && Text.Wide) {
      // Every unit narrowed, noting whether any is 0x80 or more (most texts
      // have none); only then the code page's mapping of those units.
      const TBytes from = Text.Bytes;
      const std::span<char> to = FBuffer.subspan(FLength, fit);
      unsigned seen = 0;
      for (std::size_t i = 0; i < fit; ++i) {
        to[i] = static_cast<char>(from[2 * i]);
        seen |= static_cast<unsigned>(from[2 * i] | from[2 * i + 1] << 8);
      }
      if (seen >= 0x80)
        for (std::size_t i = 0; i < fit; ++i)
          if (from[2 * i] >= 0x80 || from[2 * i + 1] != 0) to[i] = AnsiOf(UnitAt(from, i));
    }
    FLast = Text.Wide ? AnsiOf(UnitAt(Text.Bytes, n - 1)) : static_cast<char>(Text.Bytes[n - 1]);
    FLength += n;
  }

  // A path component: a "\" first unless the path is empty or ends in one.
  void PutComponent(const TLnkText &Name) {
    if (FLength > 0 && FLast != '\\') Put('\\');
    Put(Name);
  }

 private:
  std::span<char> FBuffer;
  std::size_t FLength = 0;
  char FLast = 0;
};

// ---- Link target ID list ------------------------------------------------

// The long name of a file entry item, else its primary name; empty when the
// item is damaged.
TLnkText FileEntryName(TBytes Item) {
  TByteReader r(Item);
  const bool unicode = (r.U8() & FileEntryUnicodeName) != 0;
  r.Seek(FileEntryNameOffset);
  TLnkText name;
  if (!TextZ(r, unicode, name)) return {};
  // The long name, from the extension block after the primary name (which
  // some writers pad to an even offset).
  for (const std::size_t pad : {std::size_t{0}, std::size_t{1}}) {
    TByteReader ext(Item);
    ext.Seek(r.Position() + pad);
    const std::size_t start = ext.Position();
    const std::uint16_t size = ext.U16LE();
    const std::uint16_t version = ext.U16LE();
    if (!ext.Ok() || ext.U32LE() != FileEntryExtensionSignature || !ext.Ok()) continue;
    if (size < ExtensionHeaderSize || size > Item.size() - start) continue;
    TByteReader block(Item.subspan(start, size));
    block.Seek(LongNameOffset(version));
    TLnkText longName;
    if (TextZ(block, true, longName) && longName.Length() > 0) return longName;
  }
  return name;
}

// The file-system path of an ID list, as the shell's path-from-ID-list
// conversion gives it; nothing for anything else. Out starts empty. The
// list was found whole when the link was parsed.
void PutIdListPath(TBytes List, TTextOut &Out) {
  TByteReader list(List);
  TBytes item;
  // The next item into item; false at the terminator.
  const auto next = [&] {
    const std::uint16_t size = list.U16LE();
    item = size >= 2 ? list.Bytes(size - 2u) : TBytes{};
    return list.Ok() && size != 0;
  };
  bool more = next();
  bool network = false;
  if (more && !item.empty() && item[0] == RootFolderItem) {
    if (item.size() < 18) return;
    const TBytes clsid = item.subspan(2, 16);
    if (Equal(clsid, NetworkClsid))
      network = true;
    else if (!Equal(clsid, MyComputerClsid))
      return;
    more = next();
  }
  if (!more || item.empty()) return;
  TLnkText root;
  if (!network && (item[0] & ItemClassMask) == VolumeClass) {
    root = {UpToZero(item.subspan(1)), false};
    more = next();
  } else {
    // Network: domain, server and share items, each naming itself in full.
    for (; more && !item.empty() && (item[0] & ItemClassMask) == NetworkClass; more = next()) {
      TByteReader r(item);
      r.Seek(NetworkLocationOffset);
      if (!TextZ(r, false, root)) return;
    }
  }
  if (root.Length() == 0) return;
  Out.Put(root);
  for (; more; more = next()) {
    const bool fileEntry = !item.empty() && (item[0] & ItemClassMask) == FileEntryClass;
    const TLnkText name = fileEntry ? FileEntryName(item) : TLnkText{};
    if (name.Length() == 0) {
      Out.Clear();
      return;
    }
    Out.PutComponent(name);
  }
}

bool ReadIdList(TByteReader &Reader, TLnkParts &Link) {
  const std::uint16_t listSize = Reader.U16LE();
  const TBytes list = Reader.Bytes(listSize);
  if (!Reader.Ok()) return false;
  Link.IdList = list;
  return WalkIdList(list, MaxIdListItems, [](TBytes) {});
}

// ---- Link info ------------------------------------------------------------

// A text of the link info at one of two offsets: the Unicode one when it is
// given, else the ANSI one.
bool InfoText(TBytes Info, std::uint32_t AnsiOffset, std::uint32_t UnicodeOffset, TLnkText &Text) {
  return UnicodeOffset != 0 ? TextAt(Info, UnicodeOffset, true, Text)
                            : TextAt(Info, AnsiOffset, false, Text);
}

bool ReadNetworkLink(TBytes Info, std::uint32_t Offset, TLnkParts &Link) {
  if (Offset > Info.size()) return false;
  TByteReader r(Info.subspan(Offset));
  const std::uint32_t size = r.U32LE();
  const std::uint32_t flags = r.U32LE();
  const std::uint32_t netNameOffset = r.U32LE();
  const std::uint32_t deviceNameOffset = r.U32LE();
  r.U32LE();  // network provider type
  if (!r.Ok() || size < NetworkLinkMinSize || size > r.Size()) return false;
  const TBytes block = Info.subspan(Offset, size);
  std::uint32_t netNameOffsetUnicode = 0, deviceNameOffsetUnicode = 0;
  if (netNameOffset > NetworkLinkMinSize) {
    netNameOffsetUnicode = r.U32LE();
    deviceNameOffsetUnicode = r.U32LE();
    if (!r.Ok()) return false;
  }
  if (!InfoText(block, netNameOffset, netNameOffsetUnicode, Link.NetName)) return false;
  if ((flags & ValidDevice) != 0 &&
      !InfoText(block, deviceNameOffset, deviceNameOffsetUnicode, Link.DeviceName))
    return false;
  return true;
}

bool ReadLinkInfo(TByteReader &Reader, TLnkParts &Link) {
  const std::size_t start = Reader.Position();
  const std::uint32_t size = Reader.U32LE();
  const std::uint32_t headerSize = Reader.U32LE();
  const std::uint32_t flags = Reader.U32LE();
  const std::uint32_t volumeOffset = Reader.U32LE();
  const std::uint32_t localBaseOffset = Reader.U32LE();
  const std::uint32_t networkOffset = Reader.U32LE();
  const std::uint32_t suffixOffset = Reader.U32LE();
  if (!Reader.Ok() || headerSize < LinkInfoMinHeaderSize || headerSize > size ||
      size > Reader.Size() - start)
    return false;
  std::uint32_t localBaseOffsetUnicode = 0, suffixOffsetUnicode = 0;
  if (headerSize >= LinkInfoUnicodeHeaderSize) {
    localBaseOffsetUnicode = Reader.U32LE();
    suffixOffsetUnicode = Reader.U32LE();
  }
  const TBytes info = Reader.Data().subspan(start, size);
  Reader.Seek(start + size);
  if (!Reader.Ok()) return false;

  if ((suffixOffsetUnicode != 0 || suffixOffset != 0) &&
      !InfoText(info, suffixOffset, suffixOffsetUnicode, Link.CommonPathSuffix))
    return false;
  if ((flags & VolumeIdAndLocalBasePath) != 0) {
    // Refused as the check before the system's object refuses it
    // (LnkIdList.h), so that both builds refuse the same links.
    if (!LnkVolumeIdIsWhole(info, volumeOffset)) return false;
    if (!InfoText(info, localBaseOffset, localBaseOffsetUnicode, Link.LocalBasePath)) return false;
    Link.HasLocalPath = true;
  }
  if ((flags & CommonNetworkRelativeLinkAndPathSuffix) != 0 &&
      !ReadNetworkLink(info, networkOffset, Link))
    return false;
  return true;
}

// The link info's local path: base path + suffix.
void PutLocalPath(const TLnkParts &Link, TTextOut &Out) {
  if (!Link.HasLocalPath) return;
  Out.Put(Link.LocalBasePath);
  Out.Put(Link.CommonPathSuffix);
}

// A network share or drive, then the suffix as a component of it.
void PutShare(const TLnkText &Share, const TLnkText &Suffix, TTextOut &Out) {
  Out.Put(Share);
  if (Suffix.Length() > 0) Out.PutComponent(Suffix);
}

// ---- String data and extra data ---------------------------------------------

bool ReadStringData(TByteReader &Reader, bool Unicode, TLnkText &Text) {
  const std::uint16_t count = Reader.U16LE();
  const TBytes bytes = Reader.Bytes(Unicode ? std::size_t{count} * 2 : count);
  Text = {bytes, Unicode};
  return Reader.Ok();
}

// The target of an environment-variable block: the Unicode one, or the
// ANSI one when that is empty.
TLnkText EnvironmentTarget(TBytes Block) {
  TByteReader r(Block);
  r.Skip(BlockHeaderSize);
  const TBytes ansi = UpToZero(r.Bytes(EnvironmentAnsiSize));
  const TBytes wide = UpToZeroUnit(r.Bytes(EnvironmentUnicodeUnits * 2));
  if (!r.Ok()) return {};
  return wide.empty() ? TLnkText{ansi, false} : TLnkText{wide, true};
}

bool ReadExtraData(TByteReader &Reader, TLnkParts &Link) {
  for (std::size_t blocks = 0;; ++blocks) {
    // A link that simply ends here has no more blocks.
    if (Reader.Remaining() == 0) return true;
    const std::size_t start = Reader.Position();
    const std::uint32_t size = Reader.U32LE();
    if (!Reader.Ok()) return false;
    if (size < TerminalBlockSize) return true;
    if (size < BlockHeaderSize || size > Reader.Size() - start || blocks >= MaxExtraDataBlocks)
      return false;
    const std::uint32_t signature = Reader.U32LE();
    const TBytes block = Reader.Data().subspan(start, size);
    if (signature == EnvironmentBlockSignature && size >= EnvironmentBlockSize)
      Link.EnvironmentBlock = block;
    else if (signature == IconEnvironmentBlockSignature && size >= EnvironmentBlockSize)
      Link.IconEnvironmentBlock = block;
    Reader.Seek(start + size);
  }
}

bool Parse(TBytes Data, TLnkParts &Link) {
  TByteReader r(Data);
  const std::uint32_t headerSize = r.U32LE();
  const TBytes clsid = r.Bytes(16);
  if (!r.Ok() || headerSize != HeaderSize || !Equal(clsid, LinkClsid)) return false;
  Link.LinkFlags = r.U32LE();
  r.U32LE();      // file attributes
  r.Skip(3 * 8);  // creation, access and write times
  r.U32LE();      // file size
  Link.IconIndex = r.I32LE();
  Link.ShowCommand = r.U32LE();
  Link.HotKey = r.U16LE();
  r.Skip(10);  // reserved
  if (!r.Ok()) return false;
  const std::uint32_t flags = Link.LinkFlags;

  if ((flags & lnk::HasLinkTargetIdList) != 0 && !ReadIdList(r, Link)) return false;
  if ((flags & lnk::HasLinkInfo) != 0) {
    if (!ReadLinkInfo(r, Link)) return false;
    // Checked all the same, but not to be used.
    if ((flags & lnk::ForceNoLinkInfo) != 0) {
      Link.HasLocalPath = false;
      Link.LocalBasePath = Link.NetName = Link.DeviceName = Link.CommonPathSuffix = {};
    }
  }
  const bool unicode = (flags & lnk::IsUnicode) != 0;
  const std::pair<std::uint32_t, TLnkText *> strings[] = {
      {lnk::HasName, &Link.Description},          {lnk::HasRelativePath, &Link.RelativePath},
      {lnk::HasWorkingDir, &Link.WorkingDir},     {lnk::HasArguments, &Link.Arguments},
      {lnk::HasIconLocation, &Link.IconLocation},
  };
  for (const auto &[flag, field] : strings)
    if ((flags & flag) != 0 && !ReadStringData(r, unicode, *field)) return false;
  return ReadExtraData(r, Link);
}

void PutTargetPath(const TLnkParts &Link, bool UncPriority, TTextOut &Out) {
  const TLnkText &suffix = Link.CommonPathSuffix;
  const bool network = Link.NetName.Length() > 0;
  if (UncPriority && network) return PutShare(Link.NetName, suffix, Out);
  PutLocalPath(Link, Out);
  if (Out.Length() > 0) return;
  if (Link.DeviceName.Length() > 0) return PutShare(Link.DeviceName, suffix, Out);
  if (network) return PutShare(Link.NetName, suffix, Out);
  PutIdListPath(Link.IdList, Out);
  if (Out.Length() == 0) Out.Put(EnvironmentTarget(Link.EnvironmentBlock));
}

void PutIconLocation(const TLnkParts &Link, TTextOut &Out) {
  Out.Put(Link.IconLocation.Length() > 0 ? Link.IconLocation
                                         : EnvironmentTarget(Link.IconEnvironmentBlock));
}

}  // namespace

bool ParseLnkParts(TBytes Data, TLnkParts &Link) {
  Link = TLnkParts{};
  if (Parse(Data, Link)) return true;
  Link = TLnkParts{};
  return false;
}

std::size_t LnkTextInto(const TLnkText &Text, std::span<char> Buffer) {
  TTextOut out(Buffer);
  out.Put(Text);
  return out.Length();
}

std::size_t LnkTargetPathInto(const TLnkParts &Link, bool UncPriority, std::span<char> Buffer) {
  TTextOut out(Buffer);
  PutTargetPath(Link, UncPriority, out);
  return out.Length();
}

std::size_t LnkIconLocationInto(const TLnkParts &Link, std::span<char> Buffer) {
  TTextOut out(Buffer);
  PutIconLocation(Link, out);
  return out.Length();
}

}  // namespace peekwell::platform
