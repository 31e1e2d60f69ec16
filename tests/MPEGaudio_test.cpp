#include "readers/MPEGaudio.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/FileCounters.h"
#include "tests/Id3Builders.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
using test::TByteVec;

// One frame header, one field per line (defaults: MPEG 1 Layer III,
// 128 kbit/s, 44100 Hz, joint stereo, no CRC).
struct THeader {
  unsigned Version = mpeg::Version1;
  unsigned Layer = mpeg::Layer3;
  unsigned NoCrc = 1;
  unsigned BitRateIndex = 9;
  unsigned SampleRateIndex = 0;
  unsigned Padding = 0;
  unsigned Mode = mpeg::ModeJointStereo;
  unsigned Emphasis = 0;
};

TByteVec Header(const THeader &h) {
  return {0xFF, static_cast<std::uint8_t>(0xE0 | h.Version << 3 | h.Layer << 1 | h.NoCrc),
          static_cast<std::uint8_t>(h.BitRateIndex << 4 | h.SampleRateIndex << 2 | h.Padding << 1),
          static_cast<std::uint8_t>(h.Mode << 6 | h.Emphasis)};
}

FrameInfo Unpacked(const THeader &h) {
  FrameInfo f;
  UnpackHeader(Header(h), f);
  return f;
}

// A frame: its header, then Payload at offset 4, zero-filled to its length.
TByteVec Frame(const THeader &h, const TByteVec &Payload = {}) {
  auto f = Header(h);
  test::Put(f, Payload);
  const std::size_t length = ComputeFrameLength(Unpacked(h));
  if (f.size() < length) f.resize(length, 0);
  return f;
}

TByteVec Frames(const THeader &h, int Count) {
  TByteVec out;
  for (int i = 0; i < Count; ++i) test::Put(out, Frame(h));
  return out;
}

// Payload placing a Xing header at a frame offset (counted from the header).
TByteVec XingAt(std::size_t FrameOffset, std::uint32_t FrameCount, std::uint32_t ByteCount,
                const std::string &Signature = "Xing") {
  TByteVec p(FrameOffset - 4, 0);
  test::Put(p, Signature);
  test::PutU32BE(p, 0x0F);  // flags: frames, bytes, toc, quality
  test::PutU32BE(p, FrameCount);
  test::PutU32BE(p, ByteCount);
  test::PutZeros(p, 100);   // table of contents
  test::PutU32BE(p, 0x4E);  // quality
  test::Put(p, "LAME3.1\0"s);
  return p;
}

TByteVec VbriAt(std::size_t FrameOffset, std::uint32_t FrameCount, std::uint32_t ByteCount) {
  TByteVec p(FrameOffset - 4, 0);
  test::Put(p, "VBRI");
  test::PutU16BE(p, 1);   // version
  test::PutU16BE(p, 0);   // delay
  test::PutU16BE(p, 75);  // quality
  test::PutU32BE(p, ByteCount);
  test::PutU32BE(p, FrameCount);
  return p;
}

// An ID3v2 tag of TotalSize bytes: a title frame and padding.
TByteVec Id3v2(std::size_t TotalSize, const std::string &Title = "Song") {
  return test::Id3v2Tag(
      {.Frames = {{"TIT2", test::Id3Text(Title)}}, .Padding = TotalSize - 21 - Title.size()});
}

TByteVec Id3v1(const std::string &Title = "Old") { return test::Id3v1Tag({.Title = Title}); }

// Fills Out with whole frames of h up to Size bytes, the rest zero.
void FillFrames(TByteVec &Out, const THeader &h, std::size_t Size) {
  const auto frame = Frame(h);
  while (Out.size() + frame.size() <= Size) test::Put(Out, frame);
  Out.resize(Size, 0);
}

TEST(MPEGaudio, PlausibleHeaders) {
  auto patched = [](std::size_t Index, std::uint8_t Value) {
    auto h = Header({});
    h[Index] = Value;
    return h;
  };
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Plausible;
  } cases[] = {
      {"MPEG 1 Layer III", Header({}), true},
      {"MPEG 2.5 Layer I with CRC and emphasis 3",
       Header({.Version = 0, .Layer = 3, .NoCrc = 0, .Emphasis = 3}), true},
      {"first byte not 0xFF", patched(0, 0xFE), false},
      {"sync bits of the second byte missing", patched(1, 0xDB), false},
      {"reserved version", Header({.Version = mpeg::VersionReserved}), false},
      {"reserved layer", Header({.Layer = mpeg::LayerReserved}), false},
      {"free format", Header({.BitRateIndex = 0}), false},
      {"bad bit rate", Header({.BitRateIndex = 15}), false},
      {"reserved sampling rate", Header({.SampleRateIndex = 3}), false},
      {"reserved emphasis", Header({.Emphasis = 2}), false},
      {"three bytes", TByteVec{0xFF, 0xFB, 0x90}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsPlausibleHeader(c.Bytes), c.Plausible);
  }
}

TEST(MPEGaudio, UnpackHeaderFields) {
  const TByteVec b = {0xFF, 0xF2, 0x5B, 0xED};  // 1111 0010, 0101 1011, 1110 1101
  FrameInfo f;
  UnpackHeader(b, f);
  EXPECT_EQ(f.VersionIndex, mpeg::Version2);
  EXPECT_EQ(f.LayerIndex, mpeg::Layer3);
  EXPECT_TRUE(f.CrcProtected);
  EXPECT_EQ(f.BitRateIndex, 5);
  EXPECT_EQ(f.SampleRateIndex, 2);
  EXPECT_TRUE(f.Padded);
  EXPECT_TRUE(f.PrivateFlag);
  EXPECT_EQ(f.ModeIndex, mpeg::ModeMono);
  EXPECT_EQ(f.ModeExtension, 2);
  EXPECT_TRUE(f.Copyrighted);
  EXPECT_TRUE(f.OriginalMedia);
  EXPECT_EQ(f.EmphasisIndex, 1);
  EXPECT_FALSE(f.Detected);
}

TEST(MPEGaudio, FrameLengths) {
  struct Case {
    const char *Name;
    THeader H;
    int BitRate, SampleRate, Length;
  } cases[] = {
      {"MPEG 1 Layer III 128k 44100", {}, 128, 44100, 417},
      {"padded", {.Padding = 1}, 128, 44100, 418},
      {"MPEG 2 Layer III 64k 22050",
       {.Version = mpeg::Version2, .BitRateIndex = 8},
       64,
       22050,
       208},
      {"MPEG 1 Layer II 384k 32000 padded: the longest",
       {.Layer = mpeg::Layer2, .BitRateIndex = 14, .SampleRateIndex = 2, .Padding = 1},
       384,
       32000,
       1729},
      {"MPEG 1 Layer I 448k 48000 padded: a 4-byte slot",
       {.Layer = mpeg::Layer1, .BitRateIndex = 14, .SampleRateIndex = 1, .Padding = 1},
       448,
       48000,
       452},
      // Layer II of MPEG 2 holds 1152 samples like MPEG 1: 144 x 64000 / 22050.
      {"MPEG 2 Layer II 64k 22050",
       {.Version = mpeg::Version2, .Layer = mpeg::Layer2, .BitRateIndex = 8},
       64,
       22050,
       417},
      // Layer I holds 384 samples in every version: 48 x 32000 / 24000.
      {"MPEG 2 Layer I 32k 24000",
       {.Version = mpeg::Version2, .Layer = mpeg::Layer1, .BitRateIndex = 1, .SampleRateIndex = 1},
       32,
       24000,
       64},
      {"MPEG 2.5 Layer III 8k 8000",
       {.Version = mpeg::Version25, .BitRateIndex = 1, .SampleRateIndex = 2},
       8,
       8000,
       72},
      {"MPEG 2.5 Layer II 160k 8000: longer than the search allows",
       {.Version = mpeg::Version25,
        .Layer = mpeg::Layer2,
        .BitRateIndex = 14,
        .SampleRateIndex = 2},
       160,
       8000,
       2880},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto f = Unpacked(c.H);
    EXPECT_EQ(TableBitRate(f), c.BitRate);
    EXPECT_EQ(TableSampleRate(f), c.SampleRate);
    EXPECT_EQ(ComputeFrameLength(f), c.Length);
  }
  const auto cleared = ClearedFrameInfo();
  EXPECT_EQ(TableBitRate(cleared), 0);
  EXPECT_EQ(TableSampleRate(cleared), 0);
  EXPECT_EQ(ComputeFrameLength(cleared), 0);
}

TEST(MPEGaudio, SearchFirstFrame) {
  const THeader h;                                         // 417-byte frames
  TByteVec falseSync = {0xFF, 0xFB, 0x90, 0x40, 1, 2, 3};  // plausible, nothing 417 bytes on
  TByteVec lateStart(1730, 0x11);
  test::Put(lateStart, Frames(h, 4));
  TByteVec lastPosition(1729, 0x11);
  test::Put(lastPosition, Frames(h, 4));
  // The longest frame at the last position: its successor starts at 3458.
  TByteVec pastWindow(1729, 0x11);
  test::Put(
      pastWindow,
      Frames({.Layer = mpeg::Layer2, .BitRateIndex = 14, .SampleRateIndex = 2, .Padding = 1}, 2));
  TByteVec mixed = Frame(h);  // any plausible header confirms, whatever its version
  test::Put(mixed, Frame({.Version = mpeg::Version2, .Layer = mpeg::Layer1}));
  TByteVec mpeg2Layer2 = Frames({.Version = mpeg::Version2, .Layer = mpeg::Layer2}, 4);
  TByteVec tooLong = Frames(
      {.Version = mpeg::Version25, .Layer = mpeg::Layer2, .BitRateIndex = 14, .SampleRateIndex = 2},
      2);
  struct Case {
    const char *Name;
    TByteVec Window;
    bool Detected;
    int Offset;
  } cases[] = {
      {"frames from the start", Frames(h, 4), true, 0},
      {"a false sync first costs one position",
       [&] {
         auto w = falseSync;
         test::Put(w, Frames(h, 4));
         return w;
       }(),
       true, 7},
      {"last searched position", lastPosition, true, 1729},
      {"a first frame at 1730 is not found", lateStart, false, 0},
      {"a confirming header past the window", pastWindow, false, 0},
      {"a lone frame", Frame(h), false, 0},
      {"a differing second header confirms", mixed, true, 0},
      {"MPEG 2 Layer II", mpeg2Layer2, true, 0},
      {"2880-byte frames from the start", tooLong, true, 0},
      {"2880-byte frames from 600: the second header lies past the window",
       [&] {
         TByteVec w(600, 0x11);
         test::Put(w, tooLong);
         return w;
       }(),
       false, 0},
      {"empty window", {}, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    VBRData vbr;
    const auto f = SearchFirstFrame(c.Window, vbr);
    EXPECT_EQ(f.Detected, c.Detected);
    if (c.Detected) {
      EXPECT_EQ(f.Offset, c.Offset);
      EXPECT_EQ(f.ByteLength, ComputeFrameLength(f));
    }
    EXPECT_FALSE(vbr.Detected);
  }
}

TEST(MPEGaudio, ZeroSideInfo) {
  VBRData vbr;
  EXPECT_TRUE(SearchFirstFrame(Frames({}, 2), vbr).ZeroSideInfo);
  auto w = Frames({}, 2);
  w[9] = 1;
  EXPECT_FALSE(SearchFirstFrame(w, vbr).ZeroSideInfo);
}

TEST(MPEGaudio, VbrHeaderPlaces) {
  const THeader stereo1{};
  const THeader mono1{.Mode = mpeg::ModeMono};
  const THeader stereo2{.Version = mpeg::Version2, .BitRateIndex = 8};
  const THeader mono2{.Version = mpeg::Version2, .BitRateIndex = 8, .Mode = mpeg::ModeMono};
  const THeader layer1{.Layer = mpeg::Layer1, .BitRateIndex = 12};  // the layer does not count
  struct Case {
    const char *Name;
    THeader H;
    TByteVec Payload;
    const char *Signature;  // nullptr: not detected
  } cases[] = {
      {"Xing at 36, MPEG 1 stereo", stereo1, XingAt(36, 10, 1000), "Xing"},
      {"Xing at 21, MPEG 1 mono", mono1, XingAt(21, 10, 1000), "Xing"},
      {"Xing at 36 of a mono frame", mono1, XingAt(36, 10, 1000), nullptr},
      {"Xing at 21, MPEG 2 stereo", stereo2, XingAt(21, 10, 1000), "Xing"},
      {"Xing at 13, MPEG 2 mono", mono2, XingAt(13, 10, 1000), "Xing"},
      {"VBRI at 36, MPEG 1 stereo", stereo1, VbriAt(36, 10, 1000), "VBRI"},
      {"VBRI at 36 of a mono frame", mono1, VbriAt(36, 10, 1000), nullptr},
      {"VBRI at 36 of an MPEG 2 frame", stereo2, VbriAt(36, 10, 1000), nullptr},
      {"Layer I frame, same place", layer1, XingAt(36, 10, 1000), "Xing"},
      {"Info is not a VBR header", stereo1, XingAt(36, 10, 1000, "Info"), nullptr},
      {"lower-case xing", stereo1, XingAt(36, 10, 1000, "xing"), nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto w = Frame(c.H, c.Payload);
    test::Put(w, Frame(c.H));
    VBRData vbr;
    ASSERT_TRUE(SearchFirstFrame(w, vbr).Detected);
    EXPECT_EQ(vbr.Detected, c.Signature != nullptr);
    if (c.Signature) {
      EXPECT_EQ(vbr.Signature, c.Signature);
      EXPECT_EQ(vbr.FrameCount, 10);
      EXPECT_EQ(vbr.ByteCount, 1000);
      EXPECT_EQ(vbr.Quality, c.Signature == "Xing"s ? 0x4E : 75);
      EXPECT_EQ(vbr.EncoderTag, c.Signature == "Xing"s ? "LAME3.1\0"s : "");
    }
  }
}

struct TAnalyzed {
  bool Ok;
  TMPEGaudio Mpeg;
};
TAnalyzed Analyzed(const TByteVec &Bytes) {
  TMemorySource source(Bytes);
  TAnalyzed a{false, {}};
  a.Ok = a.Mpeg.Analyze(source);
  return a;
}

TEST(MPEGaudio, StreamProperties) {
  const THeader h;  // 128 kbit/s, 44100 Hz
  TByteVec tagged = Id3v2(1000);
  FillFrames(tagged, h, 1'001'000);
  test::Put(tagged, Id3v1());
  TByteVec plain;
  FillFrames(plain, h, 1'000'000);

  // The first frame past position 1729 of a full first window: found in the
  // middle of the file; its offset there counts against the audio bytes.
  TByteVec middle(2000, 0x11);
  middle.resize(20'000 / 2 + 5, 0x22);
  FillFrames(middle, h, 20'000);

  TByteVec xing = Frame(h, XingAt(36, 10000, 5'000'000));
  FillFrames(xing, h, 50'000);
  TByteVec xingPadded = Frame({.Padding = 1}, XingAt(36, 10000, 5'000'000));
  FillFrames(xingPadded, h, 50'000);
  TByteVec tie = Frame({.SampleRateIndex = 2}, XingAt(36, 100, 27225));  // 60.5 exactly
  FillFrames(tie, {.SampleRateIndex = 2}, 50'000);
  TByteVec longVbr = Frame(h, XingAt(36, 3'000'000, 600'000'000));
  FillFrames(longVbr, h, 50'000);
  TByteVec zeroCount = Frame(h, XingAt(36, 0, 5'000'000));
  FillFrames(zeroCount, h, 50'000);
  TByteVec negative = Frame(h, XingAt(36, 0x80000010u, 5'000'000));
  FillFrames(negative, h, 50'000);
  TByteVec fastVbr = Frame(h, XingAt(36, 10, 20'000));  // 612.5 kbit/s on average
  FillFrames(fastVbr, h, 50'000);
  TByteVec vbri = Frame(h, VbriAt(36, 10000, 5'000'000));
  FillFrames(vbri, h, 50'000);

  const THeader mp2{.Version = mpeg::Version2, .Layer = mpeg::Layer2, .BitRateIndex = 4};
  TByteVec layer2;
  FillFrames(layer2, mp2, 32'000);      // 32 kbit/s: 8 s
  TByteVec shortStream = Frames(h, 3);  // 0.078 s

  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Valid;
    double Duration;
    int BitRate, SampleRate;
  } cases[] = {
      {"both tags around CBR", tagged, true, 62.5, 128, 44100},
      {"CBR without tags", plain, true, 62.5, 128, 44100},
      {"found in the second window", middle, true, (20'000 - 5) * 8 / 128000.0, 128, 44100},
      {"Xing", xing, true, 261.22448979591837, 153, 44100},
      {"Xing, padded first frame", xingPadded, true, 261.22448979591837, 153, 44100},
      {"average 60.5 rounds to even", tie, true, 100 * 1152 / 32000.0, 60, 32000},
      {"3,000,000 frames", longVbr, true, 3'000'000.0 * 1152 / 44100, 61, 44100},
      {"zero frame count: CBR rules", zeroCount, true, 50'000 * 8 / 128000.0, 128, 44100},
      {"negative frame count: CBR rules", negative, true, 50'000 * 8 / 128000.0, 128, 44100},
      {"VBR average above 448", fastVbr, false, 10 * 1152 / 44100.0, 612, 44100},
      {"VBRI", vbri, true, 261.22448979591837, 153, 44100},
      {"MPEG 2 Layer II", layer2, true, 8.0, 32, 22050},
      {"play time under 0.1 s", shortStream, false, 3 * 417 * 8 / 128000.0, 128, 44100},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto a = Analyzed(c.Bytes);
    EXPECT_TRUE(a.Ok);
    EXPECT_TRUE(a.Mpeg.FirstFrame().Detected);
    EXPECT_EQ(a.Mpeg.IsValid(), c.Valid);
    EXPECT_DOUBLE_EQ(a.Mpeg.Duration(), c.Duration);
    EXPECT_EQ(a.Mpeg.BitRate(), c.BitRate);
    EXPECT_EQ(a.Mpeg.SampleRate(), c.SampleRate);
  }
  const auto a = Analyzed(tagged);
  EXPECT_EQ(a.Mpeg.ID3v2Tag().Title(), "Song");
  EXPECT_TRUE(a.Mpeg.ID3v1Tag().TagFound());
  EXPECT_EQ(a.Mpeg.FileSize(), 1'001'128);
}

TEST(MPEGaudio, NothingFoundClearsEverything) {
  // PCM-like bytes between tags; a short file; a stream behind a full window
  // of noise that the middle window misses too.
  TByteVec pcm = Id3v2(200);
  for (int i = 0; pcm.size() < 6000; ++i) test::PutU16LE(pcm, (i * 37) & 0x7FFF);
  test::Put(pcm, Id3v1());
  TByteVec hidden(4000, 0x11);
  test::Put(hidden, Frames({}, 2));
  hidden.resize(24'000, 0);  // the middle window starts at 12,000
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Ok;
  } cases[] = {
      {"PCM with tags", pcm, true},
      {"stream past both windows", hidden, true},
      {"tags only",
       [] {
         auto t = Id3v2(300);
         test::Put(t, Id3v1());
         return t;
       }(),
       true},
      {"one byte", {0xFF}, false},
      {"under 128 bytes", Frames({.BitRateIndex = 1}, 1), false},
      {"empty", {}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto a = Analyzed(c.Bytes);
    EXPECT_EQ(a.Ok, c.Ok);
    EXPECT_FALSE(a.Mpeg.FirstFrame().Detected);
    EXPECT_FALSE(a.Mpeg.IsValid());
    EXPECT_EQ(a.Mpeg.FileSize(), 0);
    EXPECT_EQ(a.Mpeg.Duration(), 0);
    EXPECT_EQ(a.Mpeg.BitRate(), 0);
    EXPECT_EQ(a.Mpeg.FirstFrame().ModeIndex, mpeg::ModeUnknown);
    EXPECT_FALSE(a.Mpeg.ID3v2Tag().TagFound());
    EXPECT_FALSE(a.Mpeg.ID3v1Tag().TagFound());
  }
}

TEST(MPEGaudio, AnalyzeFilesWithFewReads) {
  test::TTempDir dir;
  TByteVec bytes = Id3v2(1000);
  FillFrames(bytes, {}, 200'000);
  test::Put(bytes, Id3v1());
  const auto path = dir.Write("song.mp3", bytes);
  platform::ResetFileCounters();
  TMPEGaudio mpeg;
  EXPECT_TRUE(mpeg.Analyze(path));
  EXPECT_TRUE(mpeg.IsValid());
  EXPECT_EQ(mpeg.ID3v2Tag().Title(), "Song");
  EXPECT_EQ(platform::FileCounters().Opens, 1u);
  EXPECT_EQ(platform::FileCounters().ReadCalls, 2u);  // the tag and window, the last block
  EXPECT_LT(platform::FileCounters().BytesRead, 9000u);

  EXPECT_FALSE(mpeg.Analyze((dir.Path() / "missing.mp3").string()));
  std::filesystem::create_directory(dir.Path() / "x.mp3");
  EXPECT_FALSE(mpeg.Analyze((dir.Path() / "x.mp3").string()));
  EXPECT_FALSE(mpeg.Analyze(dir.Write("one.mp3", TByteVec{0xFF})));
}

TEST(MPEGaudio, SizesPast2GiB) {
  // A sparse 3 GiB file that starts with 128 kbit/s frames.
  test::TTempDir dir;
  const auto path = dir.Write("big.mp3", Frames({}, 20));
  const std::int64_t size = std::int64_t{3} << 30;
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
  TMPEGaudio mpeg;
  EXPECT_TRUE(mpeg.Analyze(path));
  EXPECT_EQ(mpeg.FileSize(), size);
  EXPECT_DOUBLE_EQ(mpeg.Duration(), 201'326.592);  // 3 x 2^30 x 8 / 128000
  EXPECT_TRUE(mpeg.IsValid());
}

// Real files made by lame and ffmpeg (tests/data/mpeg/make.sh); sample and
// bit rates as ffprobe reports them.
TEST(MPEGaudio, RealFiles) {
  struct Case {
    const char *File;
    int SampleRate, BitRate;
    double Duration;  // ffprobe's
    double Tolerance;
    const char *Signature;
  } cases[] = {
      {"cbr-id3v1.mp3", 44100, 48, 1.066167, 0.03, ""},
      {"vbr-xing-id3v23.mp3", 22050, 34, 2.063673, 0.06, "Xing"},
      {"vbr-xing-utf16.mp3", 22050, 34, 2.063673, 0.06, "Xing"},
      {"id3v23.mp3", 44100, 32, 1.045, 0.03, ""},
      {"id3v24.mp3", 44100, 32, 1.045, 0.03, ""},
      {"mpeg2-layer2.mp3", 22050, 32, 1.04475, 0.001, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    TMPEGaudio mpeg;
    EXPECT_TRUE(mpeg.Analyze((test::SourceDir() / "tests/data/mpeg" / c.File).string()));
    EXPECT_TRUE(mpeg.IsValid());
    EXPECT_EQ(mpeg.SampleRate(), c.SampleRate);
    EXPECT_EQ(mpeg.BitRate(), c.BitRate);
    EXPECT_NEAR(mpeg.Duration(), c.Duration, c.Tolerance);
    EXPECT_EQ(mpeg.VbrHeader().Signature, c.Signature);
  }
  TMPEGaudio wav;
  EXPECT_TRUE(wav.Analyze((test::SourceDir() / "tests/data/mpeg/pcm.wav").string()));
  EXPECT_FALSE(wav.IsValid());
}

}  // namespace
}  // namespace peekwell
