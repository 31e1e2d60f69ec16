// MPEG audio streams (ISO/IEC 11172-3, ISO/IEC 13818-3 and the MPEG 2.5
// extension): the first frame found after an ID3v2 tag, confirmed by a second
// header one frame length further on; its bit rate, sampling rate and the
// play time, from the frame header or from a Xing or VBRI header inside the
// first frame (the Xing VBR notes; the VBRI header of Fraunhofer's encoder).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "readers/ID3v1.h"
#include "readers/ID3v2.h"

namespace peekwell {

// The longest frame of the window search (MPEG 1 Layer II, 384 kbit/s,
// 32000 Hz, padded), and the bytes read for one search: two of them.
inline constexpr std::size_t MaxFrameLength = 1729;
inline constexpr std::size_t SearchWindowSize = 2 * MaxFrameLength;

// Values of the header's version, layer and mode fields.
namespace mpeg {
inline constexpr std::uint8_t Version25 = 0, VersionReserved = 1, Version2 = 2, Version1 = 3;
inline constexpr std::uint8_t LayerReserved = 0, Layer3 = 1, Layer2 = 2, Layer1 = 3;
inline constexpr std::uint8_t ModeStereo = 0, ModeJointStereo = 1, ModeDualChannel = 2,
                              ModeMono = 3, ModeUnknown = 4;
}  // namespace mpeg

// The fields of one frame header.
struct FrameInfo {
  bool Detected = false;    // found and confirmed
  std::int32_t Offset = 0;  // of the header within the search window
  std::uint16_t ByteLength = 0;
  bool ZeroSideInfo = false;  // the six bytes after the header are zero
  std::array<std::uint8_t, 4> RawHeader{};
  std::uint8_t VersionIndex = 0;
  std::uint8_t LayerIndex = 0;
  bool CrcProtected = false;
  std::uint16_t BitRateIndex = 0;
  std::uint16_t SampleRateIndex = 0;
  bool Padded = false;
  bool PrivateFlag = false;
  std::uint8_t ModeIndex = 0;
  std::uint8_t ModeExtension = 0;
  bool Copyrighted = false;
  bool OriginalMedia = false;
  std::uint8_t EmphasisIndex = 0;
};

// A frame record holding nothing: reserved or unknown values throughout.
FrameInfo ClearedFrameInfo();

// A Xing or VBRI header.
struct VBRData {
  bool Detected = false;
  std::string Signature;        // "Xing" or "VBRI"
  std::int32_t FrameCount = 0;  // as stored: a set top bit reads as negative
  std::int32_t ByteCount = 0;
  std::uint8_t Quality = 0;
  std::string EncoderTag;  // Xing: the 8 bytes after the header, zero bytes included
};

// Header decoding. Header is four bytes; shorter spans are not plausible.
bool IsPlausibleHeader(TBytes Header);
void UnpackHeader(TBytes Header, FrameInfo &Frame);
bool HeaderAt(TBytes Window, std::size_t Index);
bool HasZeroSideInfo(TBytes Window, std::size_t Index);

// Samples per frame divided by 8.
std::uint16_t SizeCoefficient(const FrameInfo &Frame);
std::uint16_t TableBitRate(const FrameInfo &Frame);     // kbit/s; 0 for no rate
std::uint16_t TableSampleRate(const FrameInfo &Frame);  // Hz; 0 for no rate
std::uint8_t PaddingBytes(const FrameInfo &Frame);
std::uint16_t ComputeFrameLength(const FrameInfo &Frame);

// Where a VBR header sits after the first byte of the frame header: after
// the side information of a Layer III frame of that version and mode.
std::uint8_t VbrHeaderOffset(const FrameInfo &Frame);
VBRData ReadXingHeader(TBytes Window, std::size_t Index);
VBRData ReadVbriHeader(TBytes Window, std::size_t Index);
VBRData ReadVbrHeader(TBytes Window, std::size_t Index);

// Scans a window (its first SearchWindowSize bytes; a shorter one reads as
// if zero-filled) for the first confirmed frame header, and reads the VBR
// header of that frame into VbrHeader.
FrameInfo SearchFirstFrame(TBytes Window, VBRData &VbrHeader);

class TMPEGaudio {
 public:
  TMPEGaudio();
  void Clear();
  // True when the file could be read; IsValid tells whether it holds a
  // usable stream. Without a confirmed frame everything is cleared, the tags
  // too.
  bool Analyze(const platform::TFilePath &FileName);
  bool Analyze(TByteSource &Source);

  std::int64_t FileSize() const { return FFileSize; }
  const VBRData &VbrHeader() const { return FVbrHeader; }
  const FrameInfo &FirstFrame() const { return FFirstFrame; }
  const TID3v1 &ID3v1Tag() const { return FID3v1Tag; }
  const TID3v2 &ID3v2Tag() const { return FID3v2Tag; }

  std::uint16_t BitRate() const;     // kbit/s
  std::uint16_t SampleRate() const;  // Hz
  double Duration() const;           // seconds
  bool IsValid() const;

 private:
  bool Read(TByteSource &Source);
  bool HasVbrCounts() const;
  // Clears this reader's own fields; the tag readers clear themselves.
  void ClearOwn();

  std::int64_t FFileSize = 0;
  VBRData FVbrHeader;
  FrameInfo FFirstFrame;
  TID3v1 FID3v1Tag;
  TID3v2 FID3v2Tag;
};

}  // namespace peekwell
