#include "platform/LnkIdList.h"

namespace peekwell::platform {

namespace {
constexpr std::size_t HeaderSize = 0x4C;   // ShellLinkHeader
constexpr std::size_t FlagsOffset = 0x14;  // LinkFlags
constexpr std::uint32_t HasLinkTargetIdList = 0x1;
constexpr std::uint32_t HasLinkInfo = 0x2;
constexpr std::uint32_t IsUnicode = 0x80;
// The string data, in order, each present when its flag is set: name,
// relative path, working directory, arguments, icon location.
constexpr std::uint32_t StringDataFlags[] = {0x4, 0x8, 0x10, 0x20, 0x40};
constexpr std::uint32_t VolumeIdAndLocalBasePath = 0x1;  // LinkInfoFlags
constexpr std::uint32_t CommonNetworkRelativeLinkAndPathSuffix = 0x2;
// VolumeID: 0 size, 4 drive type, 8 serial number, 12 label offset, 16 the
// UTF-16 label offset when the label offset is 0x14.
constexpr std::uint32_t UnicodeLabelMark = 0x14;

// LinkInfo (2.3): 0 size, 4 header size, 8 flags, 12 VolumeID offset, 16
// local base path offset, 20 network link offset, 24 common path suffix
// offset; a header of 0x24 bytes or more adds the UTF-16 local base path and
// suffix offsets at 28 and 32.
constexpr std::uint32_t LinkInfoMinHeaderSize = 0x1C;
constexpr std::uint32_t LinkInfoUnicodeHeaderSize = 0x24;
constexpr std::uint32_t VolumeIdMinSize = 0x10;
// CommonNetworkRelativeLink (2.3.2): 0 size, 4 flags, 8 net name offset, 12
// device name offset, 16 provider type; a net name offset above 0x14 adds
// the UTF-16 net name and device name offsets at 20 and 24.
constexpr std::uint32_t NetworkLinkMinSize = 0x14;
constexpr std::uint32_t NetworkLinkUnicodeSize = 0x1C;
constexpr std::uint32_t ValidDevice = 0x1;

// ExtraData (2.5): blocks of size (4) + signature (4) + data, ended by a
// block of size below 4.
constexpr std::uint32_t TerminalBlockSize = 4;
constexpr std::uint32_t BlockHeaderSize = 8;
constexpr std::size_t MaxExtraDataBlocks = 64;
constexpr std::uint32_t EnvironmentSignature = 0xA0000001;
constexpr std::uint32_t ConsoleSignature = 0xA0000002;
constexpr std::uint32_t TrackerSignature = 0xA0000003;
constexpr std::uint32_t ConsoleFeSignature = 0xA0000004;
constexpr std::uint32_t SpecialFolderSignature = 0xA0000005;
constexpr std::uint32_t DarwinSignature = 0xA0000006;
constexpr std::uint32_t IconEnvironmentSignature = 0xA0000007;
constexpr std::uint32_t ShimSignature = 0xA0000008;
constexpr std::uint32_t PropertyStoreSignature = 0xA0000009;
constexpr std::uint32_t KnownFolderSignature = 0xA000000B;
constexpr std::uint32_t VistaIdListSignature = 0xA000000C;
// Environment, icon environment and Darwin blocks: 260 ANSI bytes, then 260
// UTF-16 units, each a text with its zero.
constexpr std::uint32_t TargetBlockSize = 0x314;
constexpr std::size_t TargetAnsiBytes = 260;
constexpr std::size_t TargetUnicodeBytes = 520;
// Tracker block: 8 length, 12 version, 16 the machine's NetBIOS name (16
// bytes with its zero), then two pairs of object identifiers.
constexpr std::uint32_t TrackerBlockSize = 0x60;
constexpr std::size_t TrackerMachineOffset = 16;
constexpr std::size_t TrackerMachineBytes = 16;
// Special and known folder blocks: an offset into the ID list at the end.
constexpr std::uint32_t SpecialFolderBlockSize = 0x10;
constexpr std::uint32_t KnownFolderBlockSize = 0x1C;
constexpr std::uint32_t ConsoleBlockSize = 0xCC;
constexpr std::uint32_t ConsoleFeBlockSize = 0xC;
constexpr std::uint32_t ShimBlockMinSize = 0x88;
// A serialized property storage (MS-PROPSTORE 2.2): 0 size, 4 version
// "1SPS", 8 format identifier (16), then values, each with its size first,
// ended by a size of 0; the storages are ended by a size of 0 too.
constexpr std::size_t PropertyStorageHeader = 24;
constexpr std::uint32_t PropertyStorageVersion = 0x53505331;
// The smallest value: size, name size or identifier, one reserved byte.
constexpr std::uint32_t PropertyValueMinSize = 9;
// Storages in a block, values in a storage: a real link has a handful.
constexpr std::size_t MaxPropertyEntries = 1024;

// True when a zero unit (of Width bytes) ends a text at Offset in Data.
bool TerminatedAt(TBytes Data, std::uint32_t Offset, std::size_t Width) {
  TByteReader r(Data);
  r.Seek(Offset);
  while (r.Ok() && r.Remaining() >= Width)
    if ((Width == 2 ? r.U16LE() : r.U8()) == 0) return true;
  return false;
}

// A text at Offset in Data, checked only when the flag names it or the
// offset points somewhere: the system reads any offset it is given.
bool TextIsWhole(TBytes Data, bool Named, std::uint32_t Offset, std::size_t Width) {
  return (!Named && Offset == 0) || TerminatedAt(Data, Offset, Width);
}

std::uint32_t U32At(TBytes Data, std::size_t Offset) {
  TByteReader r(Data);
  r.Seek(Offset);
  return r.U32LE();
}

bool NetworkLinkIsWhole(TBytes Info, std::uint32_t Offset) {
  if (Offset > Info.size()) return false;
  TByteReader r(Info.subspan(Offset));
  const std::uint32_t size = r.U32LE();
  const std::uint32_t flags = r.U32LE();
  const std::uint32_t netName = r.U32LE();
  const std::uint32_t deviceName = r.U32LE();
  if (!r.Ok() || size < NetworkLinkMinSize || size > r.Size()) return false;
  const TBytes link = Info.subspan(Offset, size);
  if (!TerminatedAt(link, netName, 1) ||
      !TextIsWhole(link, (flags & ValidDevice) != 0, deviceName, 1))
    return false;
  if (netName <= NetworkLinkMinSize) return true;
  if (size < NetworkLinkUnicodeSize) return false;
  return TextIsWhole(link, false, U32At(link, 20), 2) &&
         TextIsWhole(link, false, U32At(link, 24), 2);
}

bool LinkInfoIsWhole(TBytes Info) {
  TByteReader r(Info);
  r.Skip(4);  // size: Info is exactly that long
  const std::uint32_t headerSize = r.U32LE();
  const std::uint32_t flags = r.U32LE();
  const std::uint32_t volume = r.U32LE();
  const std::uint32_t localBase = r.U32LE();
  const std::uint32_t network = r.U32LE();
  const std::uint32_t suffix = r.U32LE();
  if (!r.Ok() || headerSize < LinkInfoMinHeaderSize || headerSize > Info.size()) return false;
  const bool local = (flags & VolumeIdAndLocalBasePath) != 0;
  const bool remote = (flags & CommonNetworkRelativeLinkAndPathSuffix) != 0;
  if ((local || volume != 0) && !LnkVolumeIdIsWhole(Info, volume)) return false;
  if (!TextIsWhole(Info, local, localBase, 1) || !TextIsWhole(Info, false, suffix, 1)) return false;
  if ((remote || network != 0) && !NetworkLinkIsWhole(Info, network)) return false;
  if (headerSize < LinkInfoUnicodeHeaderSize) return true;
  return TextIsWhole(Info, false, U32At(Info, 28), 2) &&
         TextIsWhole(Info, false, U32At(Info, 32), 2);
}

// The serialized property storages of a property store block's data.
bool PropertyStoreIsWhole(TBytes Data) {
  TByteReader r(Data);
  for (std::size_t storages = 0; storages < MaxPropertyEntries; ++storages) {
    const std::size_t start = r.Position();
    const std::uint32_t size = r.U32LE();
    if (!r.Ok()) return false;
    if (size == 0) return true;
    if (size < PropertyStorageHeader || size > Data.size() - start) return false;
    TByteReader values(Data.subspan(start, size));
    values.Skip(4);
    if (values.U32LE() != PropertyStorageVersion) return false;
    values.Skip(16);  // format identifier: names or integer identifiers, same framing
    for (std::size_t n = 0;; ++n) {
      const std::size_t at = values.Position();
      const std::uint32_t valueSize = values.U32LE();
      if (!values.Ok() || n >= MaxPropertyEntries) return false;
      if (valueSize == 0) break;
      if (valueSize < PropertyValueMinSize || valueSize > values.Size() - at) return false;
      values.Seek(at + valueSize);
    }
    r.Seek(start + size);
  }
  return false;
}

bool ExtraBlockIsWhole(TBytes Block, std::size_t IdListSize) {
  const std::uint32_t signature = U32At(Block, 4);
  const auto atLeast = [&](std::uint32_t Size) { return Block.size() >= Size; };
  switch (signature) {
    case EnvironmentSignature:
    case IconEnvironmentSignature:
    case DarwinSignature:
      return atLeast(TargetBlockSize) &&
             TerminatedAt(Block.subspan(BlockHeaderSize, TargetAnsiBytes), 0, 1) &&
             TerminatedAt(Block.subspan(BlockHeaderSize + TargetAnsiBytes, TargetUnicodeBytes), 0,
                          2);
    case TrackerSignature:
      return atLeast(TrackerBlockSize) &&
             TerminatedAt(Block.subspan(TrackerMachineOffset, TrackerMachineBytes), 0, 1);
    case SpecialFolderSignature:
      return atLeast(SpecialFolderBlockSize) && U32At(Block, 12) <= IdListSize;
    case KnownFolderSignature:
      return atLeast(KnownFolderBlockSize) && U32At(Block, 24) <= IdListSize;
    case ConsoleSignature:
      return atLeast(ConsoleBlockSize);
    case ConsoleFeSignature:
      return atLeast(ConsoleFeBlockSize);
    case ShimSignature:
      return atLeast(ShimBlockMinSize) && TerminatedAt(Block, BlockHeaderSize, 2);
    case PropertyStoreSignature:
      return PropertyStoreIsWhole(Block.subspan(BlockHeaderSize));
    case VistaIdListSignature:
      return WalkIdList(Block.subspan(BlockHeaderSize), std::numeric_limits<std::size_t>::max(),
                        [](TBytes) {});
    default:
      return true;
  }
}

// The bytes of a link as they are read: Ensure(End) has the first End
// bytes of the file read, through the source's blocks.
class TLinkBytes {
 public:
  TLinkBytes(TByteSource &Source, std::vector<std::uint8_t> &Bytes)
      : FSource(Source), FBytes(Bytes) {}

  // False when the data ends before End, End passes the cap, or a read
  // fails (then Failed()).
  bool Ensure(std::size_t End) {
    if (End <= FBytes.size()) return true;
    if (End > LnkCheckBytes) return false;
    TBytes got;
    const std::size_t have = FBytes.size();
    if (!FSource.Read(static_cast<std::int64_t>(have), End - have, got)) {
      FFailed = true;
      return false;
    }
    FBytes.insert(FBytes.end(), got.begin(), got.end());
    return FBytes.size() >= End;
  }
  bool Failed() const { return FFailed; }
  std::size_t Size() const { return FBytes.size(); }
  std::uint32_t U16(std::size_t Offset) const {
    return static_cast<std::uint32_t>(FBytes[Offset] | FBytes[Offset + 1] << 8);
  }
  std::uint32_t U32(std::size_t Offset) const { return U16(Offset) | U16(Offset + 2) << 16; }

 private:
  TByteSource &FSource;
  std::vector<std::uint8_t> &FBytes;
  bool FFailed = false;
};

// Where the link in Bytes ends, found from its sizes alone; false when it
// is cut short or too large.
bool ReadExtent(TLinkBytes &Bytes, std::size_t &End) {
  if (!Bytes.Ensure(HeaderSize)) return false;
  const std::uint32_t flags = Bytes.U32(FlagsOffset);
  std::size_t at = HeaderSize;
  if ((flags & HasLinkTargetIdList) != 0) {
    if (!Bytes.Ensure(at + 2)) return false;
    at += 2 + Bytes.U16(at);
  }
  if ((flags & HasLinkInfo) != 0) {
    if (!Bytes.Ensure(at + 4)) return false;
    const std::uint32_t size = Bytes.U32(at);
    if (size < LinkInfoMinHeaderSize || size > LnkCheckBytes) return false;
    at += size;
  }
  const std::size_t unit = (flags & IsUnicode) != 0 ? 2 : 1;
  for (const std::uint32_t flag : StringDataFlags) {
    if ((flags & flag) == 0) continue;
    if (!Bytes.Ensure(at + 2)) return false;
    at += 2 + unit * Bytes.U16(at);
  }
  for (std::size_t blocks = 0;; ++blocks) {
    if (!Bytes.Ensure(at + 4)) {
      // A link may simply end after its string data or a block.
      End = at;
      return !Bytes.Failed() && Bytes.Size() == at;
    }
    const std::uint32_t size = Bytes.U32(at);
    if (size < TerminalBlockSize) {
      End = at + 4;
      return true;
    }
    if (size < BlockHeaderSize || size > LnkCheckBytes || blocks >= MaxExtraDataBlocks)
      return false;
    at += size;
  }
}
}  // namespace

bool LnkIdListIsWhole(TBytes File) {
  TByteReader r(File);
  if (r.U32LE() != HeaderSize || File.size() < HeaderSize) return false;
  r.Seek(FlagsOffset);
  if ((r.U32LE() & HasLinkTargetIdList) == 0) return r.Ok();
  r.Seek(HeaderSize);
  const std::uint16_t listSize = r.U16LE();
  const TBytes list = r.Bytes(listSize);
  if (!r.Ok()) return false;  // the list runs past the end of the file
  return WalkIdList(list, std::numeric_limits<std::size_t>::max(), [](TBytes) {});
}

bool LnkVolumeIdIsWhole(TBytes Info, std::uint32_t VolumeOffset) {
  TByteReader v(Info);
  v.Seek(VolumeOffset);
  const std::uint32_t size = v.U32LE();
  v.Skip(8);  // drive type, serial number
  std::uint32_t labelOffset = v.U32LE();
  // The VolumeID is read as far as its size says.
  if (!v.Ok() || size < VolumeIdMinSize || size > Info.size() - VolumeOffset) return false;
  const bool unicode = labelOffset == UnicodeLabelMark;
  if (unicode) labelOffset = v.U32LE();
  // The label is read up to its zero; where it starts and ends is what
  // matters, not the size the VolumeID claims.
  return v.Ok() && labelOffset <= Info.size() - VolumeOffset &&
         TerminatedAt(Info.subspan(VolumeOffset), labelOffset, unicode ? 2 : 1);
}

bool LnkIsWhole(TBytes Link) {
  if (!LnkIdListIsWhole(Link)) return false;
  TByteReader r(Link);
  r.Seek(FlagsOffset);
  const std::uint32_t flags = r.U32LE();
  r.Seek(HeaderSize);
  std::size_t idListSize = 0;
  if ((flags & HasLinkTargetIdList) != 0) {
    idListSize = r.U16LE();
    r.Skip(idListSize);
  }
  if ((flags & HasLinkInfo) != 0) {
    const std::size_t start = r.Position();
    const std::uint32_t size = r.U32LE();
    if (!r.Ok() || size > Link.size() - start || !LinkInfoIsWhole(Link.subspan(start, size)))
      return false;
    r.Seek(start + size);
  }
  const std::size_t unit = (flags & IsUnicode) != 0 ? 2 : 1;
  for (const std::uint32_t flag : StringDataFlags)
    if ((flags & flag) != 0) r.Skip(unit * r.U16LE());
  for (std::size_t blocks = 0; r.Ok() && r.Remaining() > 0; ++blocks) {
    const std::size_t start = r.Position();
    const std::uint32_t size = r.U32LE();
    if (!r.Ok()) return false;
    if (size < TerminalBlockSize) return true;
    if (size < BlockHeaderSize || size > Link.size() - start || blocks >= MaxExtraDataBlocks ||
        !ExtraBlockIsWhole(Link.subspan(start, size), idListSize))
      return false;
    r.Seek(start + size);
  }
  return r.Ok();
}

bool ReadWholeLnk(TByteSource &Source, std::vector<std::uint8_t> &Link) {
  Link.clear();
  TLinkBytes bytes(Source, Link);
  std::size_t end = 0;
  if (ReadExtent(bytes, end) && bytes.Ensure(end)) {
    Link.resize(end);
    if (LnkIsWhole(Link)) return true;
  }
  Link.clear();
  return false;
}

}  // namespace peekwell::platform
