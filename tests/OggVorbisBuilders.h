// Byte builders for Ogg Vorbis fixtures: pages (RFC 3533), the Vorbis
// identification and comment headers (Vorbis I 4.2.2, 5.2.1), and whole
// small files made of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/Id3Builders.h"
#include "tests/TestUtil.h"

namespace peekwell::test {

struct OggPageFields {
  unsigned HeaderType = 0;  // 2 first page of a stream, 4 last page
  std::int64_t Granule = 0;
  std::uint32_t Serial = 0x5EED;
  std::uint32_t Sequence = 0;
  TByteVec Data;  // at most 255 * 255 - 1 bytes (one packet, or part of one)
};

inline TByteVec OggPage(const OggPageFields &Page) {
  TByteVec out = Bytes("OggS");                             // capture pattern
  PutU8(out, 0);                                            // stream structure version
  PutU8(out, Page.HeaderType);                              // header type flags
  PutU64LE(out, static_cast<std::uint64_t>(Page.Granule));  // granule position
  PutU32LE(out, Page.Serial);                               // bitstream serial number
  PutU32LE(out, Page.Sequence);                             // page sequence number
  PutU32LE(out, 0);                                         // CRC, not checked by the reader
  const std::size_t n = Page.Data.size();
  PutU8(out, static_cast<unsigned>(n / 255 + 1));             // page segments
  for (std::size_t i = 0; i < n / 255; ++i) PutU8(out, 255);  // lacing values
  PutU8(out, static_cast<unsigned>(n % 255));
  Put(out, Page.Data);
  return out;
}

struct IdentificationFields {
  std::string Signature = "\x01vorbis";
  std::uint32_t Version = 0;
  unsigned Channels = 2;
  std::uint32_t SampleRate = 44100;
  std::int32_t BitRateMaximum = 0;
  std::int32_t BitRateNominal = 128000;
  std::int32_t BitRateMinimum = 0;
  unsigned BlockSizes = 0xB8;  // 256 and 2048 samples
  unsigned Framing = 1;
};

inline TByteVec IdentificationHeader(const IdentificationFields &Id) {
  TByteVec out;
  Put(out, Id.Signature);                                        // packet type, "vorbis"
  PutU32LE(out, Id.Version);                                     // vorbis_version
  PutU8(out, Id.Channels);                                       // audio_channels
  PutU32LE(out, Id.SampleRate);                                  // audio_sample_rate
  PutU32LE(out, static_cast<std::uint32_t>(Id.BitRateMaximum));  // bitrate_maximum
  PutU32LE(out, static_cast<std::uint32_t>(Id.BitRateNominal));  // bitrate_nominal
  PutU32LE(out, static_cast<std::uint32_t>(Id.BitRateMinimum));  // bitrate_minimum
  PutU8(out, Id.BlockSizes);                                     // blocksize_0, blocksize_1
  PutU8(out, Id.Framing);                                        // framing flag
  return out;
}

struct CommentFields {
  std::string Vendor = "Test encoder";
  std::vector<std::string> Comments;
  std::optional<std::uint32_t> Count;  // the stored count; default: Comments.size()
};

inline TByteVec CommentHeader(const CommentFields &C) {
  TByteVec out;
  Put(out, "\x03vorbis");                                      // packet type, "vorbis"
  PutU32LE(out, static_cast<std::uint32_t>(C.Vendor.size()));  // vendor_length
  Put(out, C.Vendor);                                          // vendor_string
  PutU32LE(out, C.Count ? *C.Count : static_cast<std::uint32_t>(C.Comments.size()));
  for (const auto &comment : C.Comments) {
    PutU32LE(out, static_cast<std::uint32_t>(comment.size()));  // length
    Put(out, comment);                                          // NAME=value
  }
  PutU8(out, 1);  // framing bit
  return out;
}

struct OggFileFields {
  TByteVec Prefix;  // bytes before the stream (an ID3v2 tag)
  IdentificationFields Id;
  CommentFields Comments;
  std::size_t SetupBytes = 300;   // a setup header stand-in on the comment page
  std::size_t AudioBytes = 8000;  // filler on the last page (no "OggS" in it)
  std::int64_t LastGranule = 44100;
  bool LastPage = true;  // false: the file ends after the header pages
};

// Page 1 the identification header (so it sits at 28), page 2 the comment
// header and a setup stand-in, page 3 the audio filler with LastGranule.
inline TByteVec OggFile(const OggFileFields &F) {
  TByteVec out = F.Prefix;
  Put(out, OggPage({.HeaderType = 2, .Sequence = 0, .Data = IdentificationHeader(F.Id)}));
  TByteVec second = CommentHeader(F.Comments);
  Put(second, "\x05vorbis");
  second.resize(second.size() + F.SetupBytes, 0x42);
  Put(out, OggPage({.Sequence = 1, .Data = second}));
  if (F.LastPage)
    Put(out, OggPage({.HeaderType = 4,
                      .Granule = F.LastGranule,
                      .Sequence = 2,
                      .Data = TByteVec(F.AudioBytes, 0x55)}));
  return out;
}

// An ID3v2.3 tag: header, one TIT2 frame, Padding zero bytes.
inline TByteVec ID3v23Tag(const std::string &Title, std::size_t Padding) {
  return Id3v2Tag({.Frames = {{"TIT2", Id3Text(Title)}}, .Padding = Padding});
}

}  // namespace peekwell::test
