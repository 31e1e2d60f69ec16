#include "platform/linux/LnkFile.h"

#include <array>
#include <string_view>
#include <vector>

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
  if (Data.size() != Id.size()) return false;
  for (std::size_t i = 0; i < Id.size(); ++i)
    if (Data[i] != Id[i]) return false;
  return true;
}

// A zero-terminated ANSI text from the reader's position; the terminator
// must lie inside the data.
std::string AnsiZ(TByteReader &Reader) {
  if (!Reader.Ok()) return {};
  const std::string_view rest = AsText(Reader.Data().subspan(Reader.Position()));
  const std::size_t zero = rest.find('\0');
  if (zero == std::string_view::npos) {
    Reader.Skip(rest.size());
    Reader.Skip(1);  // no terminator: fail
    return {};
  }
  Reader.Skip(zero + 1);
  return std::string(rest.substr(0, zero));
}

// Count UTF-16LE units of Bytes as text, converted to ANSI (Windows-1252,
// one byte per unit) in one pass.
std::string WideText(TBytes Bytes, std::size_t Count) {
  std::string text(Count, '\0');
  for (std::size_t i = 0; i < Count; ++i) {
    const auto unit = static_cast<char16_t>(Bytes[2 * i] | Bytes[2 * i + 1] << 8);
    text[i] = unit < 0x80 ? static_cast<char>(unit) : WideToAnsi(std::u16string_view(&unit, 1))[0];
  }
  return text;
}

// The same for UTF-16, converted to ANSI.
std::string WideZ(TByteReader &Reader) {
  if (!Reader.Ok()) return {};
  const TBytes rest = Reader.Data().subspan(Reader.Position());
  std::size_t units = 0;
  while (2 * units + 1 < rest.size() && (rest[2 * units] | rest[2 * units + 1]) != 0) ++units;
  if (2 * units + 1 >= rest.size()) {
    Reader.Skip(rest.size() & ~std::size_t{1});
    Reader.Skip(2);  // no terminator: fail
    return {};
  }
  Reader.Skip(2 * units + 2);
  return WideText(rest, units);
}

// Text at Offset inside Data; false when it starts or ends outside.
bool TextAt(TBytes Data, std::uint32_t Offset, bool Wide, std::string &Text) {
  TByteReader r(Data);
  r.Seek(Offset);
  Text = Wide ? WideZ(r) : AnsiZ(r);
  return r.Ok();
}

// ---- Link target ID list ------------------------------------------------

std::string FileEntryName(TBytes Item) {
  TByteReader r(Item);
  const bool unicode = (r.U8() & FileEntryUnicodeName) != 0;
  r.Seek(FileEntryNameOffset);
  std::string name = unicode ? WideZ(r) : AnsiZ(r);
  if (!r.Ok()) return {};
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
    std::string longName = WideZ(block);
    if (block.Ok() && !longName.empty()) return longName;
  }
  return name;
}

void AppendComponent(std::string &Path, const std::string &Name) {
  if (!Path.empty() && Path.back() != '\\') Path.push_back('\\');
  Path += Name;
}

// The file-system path of an ID list, as the shell's path-from-ID-list
// conversion gives it; empty for anything else.
std::string IdListToPath(const std::vector<TBytes> &Items) {
  std::size_t i = 0;
  std::string path;
  bool network = false;
  if (!Items.empty() && Items[0].size() >= 1 && Items[0][0] == RootFolderItem) {
    if (Items[0].size() < 18) return {};
    const TBytes clsid = Items[0].subspan(2, 16);
    if (Equal(clsid, NetworkClsid))
      network = true;
    else if (!Equal(clsid, MyComputerClsid))
      return {};
    i = 1;
  }
  if (i >= Items.size() || Items[i].empty()) return {};
  const std::uint8_t rootClass = Items[i][0] & ItemClassMask;
  if (!network && rootClass == VolumeClass) {
    TByteReader r(Items[i]);
    r.Skip(1);
    path = r.FixedText(r.Remaining());
    ++i;
  } else {
    // Network: domain, server and share items, each naming itself in full.
    for (; i < Items.size() && !Items[i].empty() && (Items[i][0] & ItemClassMask) == NetworkClass;
         ++i) {
      TByteReader r(Items[i]);
      r.Seek(NetworkLocationOffset);
      std::string location = AnsiZ(r);
      if (!r.Ok()) return {};
      path = std::move(location);
    }
  }
  if (path.empty()) return {};
  for (; i < Items.size(); ++i) {
    if (Items[i].empty() || (Items[i][0] & ItemClassMask) != FileEntryClass) return {};
    const std::string name = FileEntryName(Items[i]);
    if (name.empty()) return {};
    AppendComponent(path, name);
  }
  return path;
}

bool ReadIdList(TByteReader &Reader, TLnkFile &Link) {
  const std::uint16_t listSize = Reader.U16LE();
  const TBytes list = Reader.Bytes(listSize);
  if (!Reader.Ok()) return false;
  std::vector<TBytes> items;
  if (!SplitIdList(list, items, MaxIdListItems)) return false;
  Link.IdListPath = IdListToPath(items);
  return true;
}

// ---- Link info ------------------------------------------------------------

std::string JoinSuffix(std::string Base, const std::string &Suffix) {
  if (!Suffix.empty()) AppendComponent(Base, Suffix);
  return Base;
}

bool ReadNetworkLink(TBytes Info, std::uint32_t Offset, const std::string &Suffix, TLnkFile &Link) {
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
  std::string netName, deviceName;
  if (netNameOffsetUnicode != 0) {
    if (!TextAt(block, netNameOffsetUnicode, true, netName)) return false;
  } else if (!TextAt(block, netNameOffset, false, netName)) {
    return false;
  }
  if ((flags & ValidDevice) != 0) {
    if (deviceNameOffsetUnicode != 0) {
      if (!TextAt(block, deviceNameOffsetUnicode, true, deviceName)) return false;
    } else if (!TextAt(block, deviceNameOffset, false, deviceName)) {
      return false;
    }
  }
  if (!netName.empty()) Link.NetworkPath = JoinSuffix(std::move(netName), Suffix);
  if (!deviceName.empty()) Link.DevicePath = JoinSuffix(std::move(deviceName), Suffix);
  return true;
}

bool ReadLinkInfo(TByteReader &Reader, TLnkFile &Link) {
  const std::size_t start = Reader.Position();
  const std::uint32_t size = Reader.U32LE();
  const std::uint32_t headerSize = Reader.U32LE();
  const std::uint32_t flags = Reader.U32LE();
  Reader.U32LE();  // VolumeID offset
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

  std::string suffix;
  if (suffixOffsetUnicode != 0) {
    if (!TextAt(info, suffixOffsetUnicode, true, suffix)) return false;
  } else if (suffixOffset != 0 && !TextAt(info, suffixOffset, false, suffix)) {
    return false;
  }
  if ((flags & VolumeIdAndLocalBasePath) != 0) {
    std::string base;
    if (localBaseOffsetUnicode != 0) {
      if (!TextAt(info, localBaseOffsetUnicode, true, base)) return false;
    } else if (!TextAt(info, localBaseOffset, false, base)) {
      return false;
    }
    base += suffix;
    Link.LocalPath = std::move(base);
  }
  if ((flags & CommonNetworkRelativeLinkAndPathSuffix) != 0 &&
      !ReadNetworkLink(info, networkOffset, suffix, Link))
    return false;
  return true;
}

// ---- String data and extra data ---------------------------------------------

std::string ReadStringData(TByteReader &Reader, bool Unicode) {
  const std::uint16_t count = Reader.U16LE();
  if (!Unicode) return Reader.RawText(count);
  const TBytes bytes = Reader.Bytes(std::size_t{count} * 2);
  return WideText(bytes, bytes.size() / 2);
}

std::string EnvironmentTarget(TBytes Block) {
  TByteReader r(Block);
  r.Skip(BlockHeaderSize);
  std::string ansi = r.FixedText(EnvironmentAnsiSize);
  std::u16string wide;
  for (std::size_t i = 0; i < EnvironmentUnicodeUnits; ++i) {
    const auto unit = static_cast<char16_t>(r.U16LE());
    if (unit == 0) break;
    wide.push_back(unit);
  }
  if (!r.Ok()) return {};
  return wide.empty() ? ansi : WideToAnsi(wide);
}

bool ReadExtraData(TByteReader &Reader, TLnkFile &Link) {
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
    if ((signature == EnvironmentBlockSignature || signature == IconEnvironmentBlockSignature) &&
        size >= EnvironmentBlockSize) {
      auto &target = signature == EnvironmentBlockSignature ? Link.EnvironmentTarget
                                                            : Link.IconEnvironmentTarget;
      target = EnvironmentTarget(block);
    }
    Reader.Seek(start + size);
  }
}

bool Parse(TBytes Data, TLnkFile &Link) {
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
      Link.LocalPath.clear();
      Link.NetworkPath.clear();
      Link.DevicePath.clear();
    }
  }
  const bool unicode = (flags & lnk::IsUnicode) != 0;
  const std::pair<std::uint32_t, std::string *> strings[] = {
      {lnk::HasName, &Link.Description},          {lnk::HasRelativePath, &Link.RelativePath},
      {lnk::HasWorkingDir, &Link.WorkingDir},     {lnk::HasArguments, &Link.Arguments},
      {lnk::HasIconLocation, &Link.IconLocation},
  };
  for (const auto &[flag, field] : strings)
    if ((flags & flag) != 0) *field = ReadStringData(r, unicode);
  if (!r.Ok()) return false;
  return ReadExtraData(r, Link);
}

}  // namespace

bool ParseLnkFile(TBytes Data, TLnkFile &Link) {
  Link = TLnkFile{};
  bool ok = false;
  try {
    ok = Parse(Data, Link);
  } catch (...) {
    ok = false;
  }
  if (!ok) Link = TLnkFile{};
  return ok;
}

const std::string &LnkTargetPath(const TLnkFile &Link, bool UncPriority) {
  if (UncPriority && !Link.NetworkPath.empty()) return Link.NetworkPath;
  if (!Link.LocalPath.empty()) return Link.LocalPath;
  if (!Link.DevicePath.empty()) return Link.DevicePath;
  if (!Link.NetworkPath.empty()) return Link.NetworkPath;
  if (!Link.IdListPath.empty()) return Link.IdListPath;
  return Link.EnvironmentTarget;
}

}  // namespace peekwell::platform
