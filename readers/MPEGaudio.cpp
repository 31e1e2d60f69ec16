#include "readers/MPEGaudio.h"

#include <algorithm>
#include <cmath>

#include "platform/ByteScan.h"

namespace peekwell {

namespace {

using TRates = std::array<std::uint16_t, 16>;  // by bit-rate index; 0 = free format or bad
constexpr TRates NoRates{};
constexpr TRates V1Layer1{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
constexpr TRates V1Layer2{0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr TRates V1Layer3{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr TRates V2Layer1{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
constexpr TRates V2Layer23{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// kbit/s by version index, layer index (reserved, III, II, I), bit-rate index.
constexpr std::array<std::array<TRates, 4>, 4> BitRateTable{{
    {NoRates, V2Layer23, V2Layer23, V2Layer1},  // MPEG 2.5
    {NoRates, NoRates, NoRates, NoRates},       // reserved
    {NoRates, V2Layer23, V2Layer23, V2Layer1},  // MPEG 2
    {NoRates, V1Layer3, V1Layer2, V1Layer1},    // MPEG 1
}};

// Hz by version index and sampling-frequency index (3 is reserved).
constexpr std::array<std::array<std::uint16_t, 4>, 4> SampleRateTable{{
    {11025, 12000, 8000, 0},   // MPEG 2.5
    {0, 0, 0, 0},              // reserved
    {22050, 24000, 16000, 0},  // MPEG 2
    {44100, 48000, 32000, 0},  // MPEG 1
}};

// Header bits (b0..b3, most significant bit first):
//   b0 11111111   b1 111VVLLP   b2 BBBBSSpx   b3 MMEECOHH
// V version, L layer, P protection (0 = CRC follows), B bit-rate index,
// S sampling-frequency index, p padding, x private, M mode, E mode
// extension, C copyright, O original, H emphasis.
constexpr std::uint8_t SyncMask = 0xE0;
constexpr std::uint8_t BadBitRate = 15, FreeFormat = 0, ReservedSampleRate = 3;
constexpr std::uint8_t ReservedEmphasis = 2;
constexpr std::size_t HeaderSize = 4, SideInfoProbe = 6;

// Xing: "Xing" flags(4) frames(4) bytes(4) toc(100) quality(4) encoder(8).
constexpr std::size_t XingFrames = 8, XingBytes = 12, XingQuality = 119, XingEncoder = 120;
constexpr std::size_t XingEncoderSize = 8;
// VBRI: "VBRI" version(2) delay(2) quality(2) bytes(4) frames(4); the quality
// is read from its low byte.
constexpr std::size_t VbriQuality = 9, VbriBytes = 10;

bool Within(TBytes Window, std::size_t Index, std::size_t Count) {
  return Index <= Window.size() && Count <= Window.size() - Index;
}

}  // namespace

FrameInfo ClearedFrameInfo() {
  FrameInfo f;
  f.VersionIndex = mpeg::VersionReserved;
  f.SampleRateIndex = ReservedSampleRate;
  f.ModeIndex = mpeg::ModeUnknown;
  f.ModeExtension = 4;
  f.EmphasisIndex = ReservedEmphasis;
  return f;
}

bool IsPlausibleHeader(TBytes Header) {
  TByteReader r(Header);
  const std::uint8_t b0 = r.U8(), b1 = r.U8(), b2 = r.U8(), b3 = r.U8();
  if (!r.Ok()) return false;
  return b0 == 0xFF && (b1 & SyncMask) == SyncMask && ((b1 >> 3) & 3) != mpeg::VersionReserved &&
         ((b1 >> 1) & 3) != mpeg::LayerReserved && (b2 >> 4) != BadBitRate &&
         (b2 >> 4) != FreeFormat && ((b2 >> 2) & 3) != ReservedSampleRate &&
         (b3 & 3) != ReservedEmphasis;
}

void UnpackHeader(TBytes Header, FrameInfo &Frame) {
  TByteReader r(Header);
  const std::uint8_t b0 = r.U8(), b1 = r.U8(), b2 = r.U8(), b3 = r.U8();
  Frame.RawHeader = {b0, b1, b2, b3};
  Frame.VersionIndex = (b1 >> 3) & 3;
  Frame.LayerIndex = (b1 >> 1) & 3;
  Frame.CrcProtected = (b1 & 1) == 0;
  Frame.BitRateIndex = b2 >> 4;
  Frame.SampleRateIndex = (b2 >> 2) & 3;
  Frame.Padded = (b2 & 2) != 0;
  Frame.PrivateFlag = (b2 & 1) != 0;
  Frame.ModeIndex = b3 >> 6;
  Frame.ModeExtension = (b3 >> 4) & 3;
  Frame.Copyrighted = (b3 & 8) != 0;
  Frame.OriginalMedia = (b3 & 4) != 0;
  Frame.EmphasisIndex = b3 & 3;
}

bool HeaderAt(TBytes Window, std::size_t Index) {
  return Within(Window, Index, HeaderSize) && IsPlausibleHeader(Window.subspan(Index, HeaderSize));
}

bool HasZeroSideInfo(TBytes Window, std::size_t Index) {
  if (!Within(Window, Index, SideInfoProbe)) return false;
  const auto bytes = Window.subspan(Index, SideInfoProbe);
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// A frame holds 384 samples in Layer I, 1152 in Layer II, and 1152 (MPEG 1)
// or 576 (MPEG 2 and 2.5) in Layer III.
std::uint16_t SizeCoefficient(const FrameInfo &Frame) {
  const bool v1 = Frame.VersionIndex == mpeg::Version1;
  switch (Frame.LayerIndex) {
    case mpeg::Layer1:
      return 48;
    case mpeg::Layer2:
      return 144;
    case mpeg::Layer3:
      return v1 ? 144 : 72;
    default:
      return 0;
  }
}

std::uint16_t TableBitRate(const FrameInfo &Frame) {
  if (Frame.VersionIndex > 3 || Frame.LayerIndex > 3 || Frame.BitRateIndex > 15) return 0;
  return BitRateTable[Frame.VersionIndex][Frame.LayerIndex][Frame.BitRateIndex];
}

std::uint16_t TableSampleRate(const FrameInfo &Frame) {
  if (Frame.VersionIndex > 3 || Frame.SampleRateIndex > 3) return 0;
  return SampleRateTable[Frame.VersionIndex][Frame.SampleRateIndex];
}

// Layer I pads with one 4-byte slot, the other layers with one byte.
std::uint8_t PaddingBytes(const FrameInfo &Frame) {
  if (!Frame.Padded) return 0;
  return Frame.LayerIndex == mpeg::Layer1 ? 4 : 1;
}

// Coefficient x bit rate / sampling rate, cut toward zero, plus padding.
// The integer quotient is the truncated real one: both are positive and the
// divisor is at most 48000.
std::uint16_t ComputeFrameLength(const FrameInfo &Frame) {
  const std::uint32_t rate = TableSampleRate(Frame);
  if (rate == 0) return 0;
  const std::uint32_t bits = std::uint32_t{SizeCoefficient(Frame)} * TableBitRate(Frame) * 1000;
  return static_cast<std::uint16_t>(bits / rate + PaddingBytes(Frame));
}

// The VBR header follows the Layer III side information: 32 bytes (MPEG 1,
// two channels), 17 (MPEG 1 mono or MPEG 2/2.5 two channels) or 9 (MPEG
// 2/2.5 mono), after the 4-byte header.
std::uint8_t VbrHeaderOffset(const FrameInfo &Frame) {
  const bool mono = Frame.ModeIndex == mpeg::ModeMono;
  if (Frame.VersionIndex == mpeg::Version1) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

VBRData ReadXingHeader(TBytes Window, std::size_t Index) {
  VBRData v;
  TByteReader r(Window);
  r.Seek(Index + XingFrames);
  const auto frames = r.U32BE();
  r.Seek(Index + XingBytes);
  const auto bytes = r.U32BE();
  r.Seek(Index + XingQuality);
  const auto quality = r.U8();
  const auto encoder = r.RawText(XingEncoderSize);
  if (!Within(Window, Index, XingEncoder + XingEncoderSize) || !r.Ok()) return v;
  v.Detected = true;
  v.Signature = "Xing";
  v.FrameCount = static_cast<std::int32_t>(frames);
  v.ByteCount = static_cast<std::int32_t>(bytes);
  v.Quality = quality;
  v.EncoderTag = encoder;
  return v;
}

VBRData ReadVbriHeader(TBytes Window, std::size_t Index) {
  VBRData v;
  TByteReader r(Window);
  r.Seek(Index + VbriQuality);
  const auto quality = r.U8();
  r.Seek(Index + VbriBytes);
  const auto bytes = r.U32BE();
  const auto frames = r.U32BE();
  if (!Within(Window, Index, VbriBytes + 8) || !r.Ok()) return v;
  v.Detected = true;
  v.Signature = "VBRI";
  v.Quality = quality;
  v.ByteCount = static_cast<std::int32_t>(bytes);
  v.FrameCount = static_cast<std::int32_t>(frames);
  return v;
}

VBRData ReadVbrHeader(TBytes Window, std::size_t Index) {
  if (!Within(Window, Index, 4)) return {};
  TByteReader r(Window);
  r.Seek(Index);
  if (r.Match("Xing")) return ReadXingHeader(Window, Index);
  if (r.Match("VBRI")) return ReadVbriHeader(Window, Index);
  return {};
}

FrameInfo SearchFirstFrame(TBytes Window, VBRData &VbrHeader) {
  // A window shorter than SearchWindowSize reads as if zeros followed it.
  std::array<std::uint8_t, SearchWindowSize> buffer;
  TBytes window = Window.first(std::min(Window.size(), SearchWindowSize));
  if (window.size() < SearchWindowSize) {
    std::copy(window.begin(), window.end(), buffer.begin());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(window.size()), buffer.end(), 0);
    window = buffer;
  }

  FrameInfo result;
  constexpr std::size_t last = SearchWindowSize - MaxFrameLength;
  // Only a sync byte can start a frame: each candidate is found by a byte scan.
  for (std::size_t p = platform::FindByte(window, 0, last + 1, 0xFF); p <= last;
       p = platform::FindByte(window, p + 1, last + 1, 0xFF)) {
    const auto candidate = window.subspan(p, HeaderSize);
    if (!IsPlausibleHeader(candidate)) continue;
    UnpackHeader(candidate, result);
    const std::uint16_t length = ComputeFrameLength(result);
    // A frame whose successor would lie past the window is not confirmed.
    if (!HeaderAt(window, p + length)) continue;
    result.Detected = true;
    result.Offset = static_cast<std::int32_t>(p);
    result.ByteLength = length;
    result.ZeroSideInfo = HasZeroSideInfo(window, p + HeaderSize);
    VbrHeader = ReadVbrHeader(window, p + VbrHeaderOffset(result));
    return result;
  }
  return result;
}

// TMPEGaudio

// The tag readers are constructed cleared.
TMPEGaudio::TMPEGaudio() { ClearOwn(); }

void TMPEGaudio::ClearOwn() {
  FFileSize = 0;
  FVbrHeader = VBRData();
  FFirstFrame = ClearedFrameInfo();
}

void TMPEGaudio::Clear() {
  ClearOwn();
  FID3v1Tag.Clear();
  FID3v2Tag.Clear();
}

bool TMPEGaudio::Analyze(const platform::TFilePath &FileName) {
  return AnalyzeFile(*this, FileName);
}

bool TMPEGaudio::Analyze(TByteSource &Source) {
  // Read starts with the ID3v2 reader and runs the ID3v1 reader before it
  // succeeds, each of which clears itself; a failure clears all below.
  ClearOwn();
  bool ok = false;
  try {
    ok = Read(Source);
  } catch (...) {
    ok = false;
  }
  if (!ok || !FFirstFrame.Detected) Clear();
  return ok;
}

// Reads the ID3v2 tag, the first window after it, the ID3v1 tag, and the
// second window when the first was full but held no confirmed frame.
bool TMPEGaudio::Read(TByteSource &Source) {
  if (!FID3v2Tag.Analyze(Source)) return false;
  FFileSize = Source.Size();
  const std::int64_t start = FID3v2Tag.TagSize();

  TBytes window;
  if (!Source.Read(start, SearchWindowSize, window)) return false;
  const bool fullWindow = window.size() == SearchWindowSize;
  FFirstFrame = SearchFirstFrame(window, FVbrHeader);

  if (!FID3v1Tag.Analyze(Source)) return false;

  if (!FFirstFrame.Detected && fullWindow) {
    // The middle of the file, counted from its start.
    if (!Source.Read((FFileSize - start) / 2, SearchWindowSize, window)) return false;
    FFirstFrame = SearchFirstFrame(window, FVbrHeader);
  }
  return true;
}

bool TMPEGaudio::HasVbrCounts() const { return FVbrHeader.Detected && FVbrHeader.FrameCount > 0; }

std::uint16_t TMPEGaudio::BitRate() const {
  const double coefficient = SizeCoefficient(FFirstFrame);
  if (HasVbrCounts() && coefficient > 0) {
    // Average frame length without padding, to kbit/s; a tie goes to even.
    const double frame = static_cast<double>(FVbrHeader.ByteCount) / FVbrHeader.FrameCount -
                         PaddingBytes(FFirstFrame);
    const double rate = std::nearbyint(frame * TableSampleRate(FFirstFrame) / coefficient / 1000);
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(rate));
  }
  return TableBitRate(FFirstFrame);
}

std::uint16_t TMPEGaudio::SampleRate() const { return TableSampleRate(FFirstFrame); }

double TMPEGaudio::Duration() const {
  if (!FFirstFrame.Detected) return 0;
  if (HasVbrCounts()) {
    const double rate = TableSampleRate(FFirstFrame);
    if (rate <= 0) return 0;
    const double samples =
        static_cast<double>(FVbrHeader.FrameCount) * SizeCoefficient(FFirstFrame) * 8;
    return samples / rate;
  }
  const double bitRate = TableBitRate(FFirstFrame);
  if (bitRate <= 0) return 0;
  std::int64_t audio = FFileSize - FID3v2Tag.TagSize() - FFirstFrame.Offset;
  if (FID3v1Tag.TagFound()) audio -= static_cast<std::int64_t>(TID3v1::BlockSize);
  return static_cast<double>(audio) * 8 / bitRate / 1000;
}

bool TMPEGaudio::IsValid() const {
  if (!FFirstFrame.Detected) return false;
  const auto bitRate = BitRate();
  return bitRate >= 8 && bitRate <= 448 && Duration() >= 0.1;
}

}  // namespace peekwell
