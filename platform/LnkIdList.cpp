#include "platform/LnkIdList.h"

namespace peekwell::platform {

namespace {
constexpr std::size_t HeaderSize = 0x4C;   // ShellLinkHeader
constexpr std::size_t FlagsOffset = 0x14;  // LinkFlags
constexpr std::uint32_t HasLinkTargetIdList = 0x1;
}  // namespace

bool SplitIdList(TBytes List, std::vector<TBytes> &Items, std::size_t MaxItems) {
  Items.clear();
  TByteReader list(List);
  // Items: a 16-bit size (itself included), then the item's bytes. Every
  // item is at least 2 bytes, so the walk ends within the list.
  for (;;) {
    const std::uint16_t itemSize = list.U16LE();
    if (!list.Ok()) return false;  // no terminator inside the list
    if (itemSize == 0) return true;
    if (itemSize < 2 || Items.size() >= MaxItems) return false;
    Items.push_back(list.Bytes(itemSize - 2u));
    if (!list.Ok()) return false;
  }
}

bool LnkIdListIsWhole(TBytes File) {
  TByteReader r(File);
  if (r.U32LE() != HeaderSize || File.size() < HeaderSize) return false;
  r.Seek(FlagsOffset);
  if ((r.U32LE() & HasLinkTargetIdList) == 0) return r.Ok();
  r.Seek(HeaderSize);
  const std::uint16_t listSize = r.U16LE();
  const TBytes list = r.Bytes(listSize);
  if (!r.Ok()) return false;  // the list runs past the end of the file
  std::vector<TBytes> items;
  return SplitIdList(list, items);
}

}  // namespace peekwell::platform
