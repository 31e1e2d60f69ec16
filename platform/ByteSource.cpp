#include "platform/ByteSource.h"

#include <algorithm>

namespace peekwell {

bool TMemorySource::Read(std::int64_t Offset, std::size_t Count, TBytes &Out) {
  Out = {};
  if (Offset < 0) return false;
  const auto total = static_cast<std::uint64_t>(FData.size());
  const auto offset = static_cast<std::uint64_t>(Offset);
  if (offset >= total) return true;
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(Count, total - offset));
  Out = FData.subspan(static_cast<std::size_t>(offset), n);
  return true;
}

TFileSource::TFileSource(platform::TFile &File, std::size_t BlockBytes)
    : FFile(File), FSize(File.Size()), FBlockBytes(BlockBytes > 0 ? BlockBytes : BlockSize) {}

bool TFileSource::Read(std::int64_t Offset, std::size_t Count, TBytes &Out) {
  Out = {};
  if (Offset < 0) return false;
  if (FBlockOffset >= 0 && Offset >= FBlockOffset &&
      static_cast<std::uint64_t>(Offset - FBlockOffset) <= FBlockLength) {
    const auto start = static_cast<std::size_t>(Offset - FBlockOffset);
    const std::size_t available = FBlockLength - start;
    if (available >= Count || FBlockAtEnd) {
      Out = TBytes(FBlock, FBlockLength).subspan(start, std::min(Count, available));
      return true;
    }
  }
  // A large request brings a block more with it, so a walk over objects
  // finds the next header in memory. Never ask for more than the file
  // holds: a short read would cost a second call to find the end.
  std::size_t want = Count > FBlockBytes ? Count + FBlockBytes : FBlockBytes;
  if (FSize >= 0) {
    if (Offset >= FSize) return true;
    want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(want), FSize - Offset));
  }
  if (want <= FInline.size()) {
    FBlock = FInline.data();
  } else {
    if (want > FLargeCapacity) {
      FLarge.reset(new std::uint8_t[want]);
      FLargeCapacity = want;
    }
    FBlock = FLarge.get();
  }
  FBlockOffset = -1;
  const auto got = FFile.ReadAt(Offset, std::span<std::uint8_t>(FBlock, want));
  if (got < 0) return false;
  FBlockOffset = Offset;
  FBlockLength = static_cast<std::size_t>(got);
  FBlockAtEnd = FBlockLength < want || (FSize >= 0 && Offset + got >= FSize);
  Out = TBytes(FBlock, std::min(Count, FBlockLength));
  return true;
}

}  // namespace peekwell
