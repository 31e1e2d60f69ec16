#include "platform/LnkIdList.h"

namespace peekwell::platform {

namespace {
constexpr std::size_t HeaderSize = 0x4C;   // ShellLinkHeader
constexpr std::size_t FlagsOffset = 0x14;  // LinkFlags
constexpr std::uint32_t HasLinkTargetIdList = 0x1;
constexpr std::uint32_t HasLinkInfo = 0x2;
constexpr std::uint32_t VolumeIdAndLocalBasePath = 0x1;  // LinkInfoFlags
// VolumeID: 0 size, 4 drive type, 8 serial number, 12 label offset, 16 the
// UTF-16 label offset when the label offset is 0x14.
constexpr std::uint32_t UnicodeLabelMark = 0x14;

// True when a zero unit (of Width bytes) ends a text at Offset in Data.
bool TerminatedAt(TBytes Data, std::uint32_t Offset, std::size_t Width) {
  TByteReader r(Data);
  r.Seek(Offset);
  while (r.Ok() && r.Remaining() >= Width)
    if ((Width == 2 ? r.U16LE() : r.U8()) == 0) return true;
  return false;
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

bool LnkVolumeIdIsWhole(TBytes File) {
  TByteReader r(File);
  r.Seek(FlagsOffset);
  const std::uint32_t flags = r.U32LE();
  r.Seek(HeaderSize);
  if ((flags & HasLinkTargetIdList) != 0) r.Skip(r.U16LE());
  if (!r.Ok()) return false;
  if ((flags & HasLinkInfo) == 0) return true;
  const std::size_t start = r.Position();
  const std::uint32_t size = r.U32LE();
  r.Skip(4);  // header size
  const std::uint32_t infoFlags = r.U32LE();
  const std::uint32_t volumeOffset = r.U32LE();
  if (!r.Ok() || size > File.size() - start) return false;
  if ((infoFlags & VolumeIdAndLocalBasePath) == 0) return true;
  return LnkVolumeIdIsWhole(File.subspan(start, size), volumeOffset);
}

bool LnkVolumeIdIsWhole(TBytes Info, std::uint32_t VolumeOffset) {
  TByteReader v(Info);
  v.Seek(VolumeOffset);
  v.Skip(12);  // size, drive type, serial number
  std::uint32_t labelOffset = v.U32LE();
  const bool unicode = labelOffset == UnicodeLabelMark;
  if (unicode) labelOffset = v.U32LE();
  // The label is read up to its zero; where it starts and ends is what
  // matters, not the size the VolumeID claims.
  return v.Ok() && labelOffset <= Info.size() - VolumeOffset &&
         TerminatedAt(Info.subspan(VolumeOffset), labelOffset, unicode ? 2 : 1);
}

}  // namespace peekwell::platform
