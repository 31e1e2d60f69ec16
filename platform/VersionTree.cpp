// The check of a VS_VERSIONINFO block tree before anything reads values out
// of it. Each block: wLength (the block with its children), wValueLength
// (characters for text, wType 1; bytes otherwise), wType, the key in UTF-16
// with its zero, padding to 32 bits, the value, padding to 32 bits, the
// children, each starting on a 32-bit boundary.
//
// The lookups a tip makes ("\", "\VarFileInfo\Translation" and
// "\StringFileInfo\<table>\<key>") walk the children of the root, of its
// children and of theirs, and read the value of any block they reach; so
// every block down to the strings is checked, and the children of those
// three levels too. What lies inside a string's value is never walked, but
// the value itself is: the system converts as many units as its stored
// length says, so a text's length must keep inside its block (and its zero
// too), even though writers that count bytes for texts are not unknown.
#include <cstddef>
#include <cstdint>

#include "platform/ByteReader.h"
#include "platform/PeResource.h"

namespace peekwell::platform::pe {

namespace {

constexpr std::size_t BlockHeaderSize = 6;
constexpr std::uint16_t BinaryType = 0;
constexpr std::uint16_t TextType = 1;
// The root, StringFileInfo or VarFileInfo, a string table: the levels whose
// children a lookup walks.
constexpr int WalkedLevels = 3;
// A block tree is at most 64 KiB of blocks of at least 8 bytes.
constexpr std::size_t MaxChildren = 8192;

std::size_t Align4(std::size_t Offset) { return (Offset + 3) & ~std::size_t{3}; }

// The first zero UTF-16 unit at or after From (on its 16-bit grid) and
// before End: its offset, or End when there is none.
std::size_t ZeroUnit(TBytes Data, std::size_t From, std::size_t End) {
  for (std::size_t at = From; at + 1 < End; at += 2)
    if ((Data[at] | Data[at + 1]) == 0) return at;
  return End;
}

bool BlockIsWhole(TBytes Data, std::size_t Start, std::size_t Limit, int Level) {
  TByteReader r(Data.first(Limit));
  r.Seek(Start);
  const std::size_t length = r.U16LE();
  const std::size_t valueLength = r.U16LE();
  const std::uint16_t type = r.U16LE();
  if (!r.Ok() || length < BlockHeaderSize || length > Limit - Start) return false;
  if (type != BinaryType && type != TextType) return false;
  const std::size_t end = Start + length;
  const std::size_t zero = ZeroUnit(Data, Start + BlockHeaderSize, end);
  if (zero == end) return false;  // a key without its zero inside the block
  const std::size_t value = Align4(zero + 2);
  const std::size_t valueBytes = type == TextType ? 2 * valueLength : valueLength;
  if (valueLength > 0) {
    // A value is handed out, and a text converted to the code page, by its
    // stored length; a text is read as far as its zero too.
    if (value >= end || valueBytes > end - value) return false;
    if (type == TextType && ZeroUnit(Data, value, end) == end) return false;
  }
  if (Level >= WalkedLevels) return true;
  std::size_t child = Align4(value + valueBytes);
  for (std::size_t n = 0; child < end; ++n) {
    if (n >= MaxChildren || !BlockIsWhole(Data, child, end, Level + 1)) return false;
    child = Align4(child + (Data[child] | std::size_t{Data[child + 1]} << 8));
  }
  return true;
}

}  // namespace

bool VersionTreeIsWhole(TBytes Block) { return BlockIsWhole(Block, 0, Block.size(), 0); }

}  // namespace peekwell::platform::pe
