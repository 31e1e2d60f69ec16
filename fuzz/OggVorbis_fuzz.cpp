// The Ogg Vorbis reader over arbitrary bytes, and the tip: no crash, no
// exception, and properties in their ranges.
#include <cmath>
#include <cstdlib>

#include "compose/Compose.h"
#include "fuzz/FuzzUtil.h"
#include "platform/ByteSource.h"
#include "readers/OggVorbis.h"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  using namespace peekwell;
  TMemorySource source(TBytes(Data, Size));
  TOggVorbis ogg;
  const bool read = ogg.Analyze(source);
  Check(read || !ogg.IsValid());
  Check(read == (Size >= static_cast<std::size_t>(ogg.ID3v2Tag().TagSize()) + 58));
  if (ogg.IsValid()) {
    Check(ogg.FileSize() == static_cast<std::int64_t>(Size));
    Check(ogg.ChannelModeID() <= 2);
    Check(ogg.SampleRate() == 0 || (ogg.SampleRate() >= 8000 && ogg.SampleRate() <= 48000));
    Check(ogg.BitRateNominal() == 0 || (ogg.BitRateNominal() >= 16 && ogg.BitRateNominal() <= 350));
    const double duration = ogg.Duration();
    Check(std::isfinite(duration) && duration >= 0);
    Check(ogg.Title().size() <= ogg::MaxCommentBytes &&
          ogg.Comment().size() <= ogg::MaxCommentBytes);
  } else {
    Check(ogg.Title().empty() && ogg.Samples() == 0 && !ogg.Corrupted());
  }

  const fuzz::TInputFile input(".ogg", Data, Size);
  const auto tip = ComposeTip(input.Path());
  Check(tip.Completed);
  // Nothing for a file that is not Vorbis; stream lines for a sound stream.
  Check(ogg.IsValid() ? (ogg.Corrupted() || !tip.Text.empty()) : tip.Text.empty());
  return 0;
}
