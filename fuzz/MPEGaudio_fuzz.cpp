// The MPEG audio reader over arbitrary data, the frame search on the first
// bytes as a window, and the whole .mp3 tip.
#include <cstdlib>

#include "compose/Compose.h"
#include "fuzz/FuzzUtil.h"
#include "platform/ByteSource.h"
#include "readers/MPEGaudio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  peekwell::TMemorySource source({Data, Size});
  peekwell::TMPEGaudio mpeg;
  const bool ok = mpeg.Analyze(source);
  if (!ok && Size >= 128) std::abort();
  if (mpeg.IsValid()) {
    if (!mpeg.FirstFrame().Detected || mpeg.BitRate() < 8 || mpeg.BitRate() > 448 ||
        !(mpeg.Duration() >= 0.1) || mpeg.SampleRate() == 0)
      std::abort();
  }
  if (!mpeg.FirstFrame().Detected && (mpeg.ID3v2Tag().TagFound() || mpeg.ID3v1Tag().TagFound()))
    std::abort();

  peekwell::VBRData vbr;
  const auto frame = peekwell::SearchFirstFrame({Data, Size}, vbr);
  if (frame.Detected && (frame.Offset < 0 || frame.Offset > 1729)) std::abort();

  const peekwell::fuzz::TInputFile input(".mp3", Data, Size);
  const auto tip = peekwell::ComposeTip(input.Path());
  if (!peekwell::fuzz::IsSoundTip(tip)) std::abort();
  return 0;
}
