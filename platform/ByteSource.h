// Where the readers get their bytes: a file, read in small blocks, or a span
// in memory. Decoders ask for a count of bytes at an offset and decode what
// they get with TByteReader, so the same decoding runs on files (Analyze) and
// on memory (tests and fuzz targets).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/File.h"

namespace peekwell {

class TByteSource {
 public:
  // The size of the data in bytes, or -1 when it is not known.
  virtual std::int64_t Size() const = 0;
  // Sets Out to up to Count bytes at Offset: fewer only where the data ends,
  // none at or past the end. False on a read error or a negative offset. Out
  // stays valid until the next Read.
  virtual bool Read(std::int64_t Offset, std::size_t Count, TBytes &Out) = 0;
  // Sets Out to exactly Count bytes at Offset; false, with Out empty, when
  // the data ends first or the read fails.
  bool ReadExact(std::int64_t Offset, std::size_t Count, TBytes &Out) {
    if (Read(Offset, Count, Out) && Out.size() == Count) return true;
    Out = {};
    return false;
  }

 protected:
  ~TByteSource() = default;
};

class TMemorySource final : public TByteSource {
 public:
  explicit TMemorySource(TBytes Data) : FData(Data) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(FData.size()); }
  bool Read(std::int64_t Offset, std::size_t Count, TBytes &Out) override;

 private:
  TBytes FData;
};

// An open file, read through one block buffer: a request that lies inside the
// last block read is answered from memory; any other reads a fresh block at
// the requested offset (one system call) of BlockBytes bytes (BlockSize
// unless the reader chooses), or of the request and BlockBytes more when the
// request is larger.
class TFileSource final : public TByteSource {
 public:
  static constexpr std::size_t BlockSize = 8192;

  explicit TFileSource(platform::TFile &File, std::size_t BlockBytes = BlockSize);
  // The block points into the source itself.
  TFileSource(const TFileSource &) = delete;
  TFileSource &operator=(const TFileSource &) = delete;
  std::int64_t Size() const override { return FSize; }
  bool Read(std::int64_t Offset, std::size_t Count, TBytes &Out) override;

 private:
  platform::TFile &FFile;
  std::int64_t FSize;
  std::size_t FBlockBytes;
  // Neither is cleared: every block is filled by the read before any byte
  // of it is handed out. A block of up to BlockSize bytes (nearly every
  // read) lives in the source itself; only a larger one is allocated.
  std::array<std::uint8_t, BlockSize> FInline;
  std::unique_ptr<std::uint8_t[]> FLarge;
  std::size_t FLargeCapacity = 0;
  std::uint8_t *FBlock = FInline.data();
  std::int64_t FBlockOffset = -1;  // -1: nothing buffered
  std::size_t FBlockLength = 0;
  bool FBlockAtEnd = false;  // the block read stopped at the end of the file
};

// The Analyze(Source) of a reader: clears it, runs Read, and clears it
// again when Read gives false or throws. No exception leaves it.
template <typename TReader, typename TRead>
bool AnalyzeSource(TReader &Reader, TRead &&Read) {
  Reader.Clear();
  try {
    if (Read()) return true;
  } catch (...) {
  }
  Reader.Clear();
  return false;
}

// The Analyze(FileName) of a reader that decodes from a byte source: clears
// it, opens the file read-only and analyses it through a TFileSource; false
// when the file cannot be opened or anything throws, with the reader cleared.
template <typename TReader>
bool AnalyzeFile(TReader &Reader, const platform::TFilePath &FileName,
                 std::size_t BlockBytes = TFileSource::BlockSize) {
  return AnalyzeSource(Reader, [&] {
    platform::TFile file;
    if (!file.Open(FileName)) return false;
    TFileSource source(file, BlockBytes);
    return Reader.Analyze(source);
  });
}

}  // namespace peekwell
