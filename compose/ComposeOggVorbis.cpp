// The tip of an Ogg Vorbis file: its comments, then the play time, the
// average bit rate with the nominal one, and the sample rate.
#include <cstdio>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "readers/OggVorbis.h"

namespace peekwell {

namespace {

// ", nominal 112 KBps" after the bit-rate line; nothing without a nominal rate.
std::string NominalSuffix(std::uint16_t BitRateNominal) {
  if (BitRateNominal == 0) return {};
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, ", nominal %d KBps", int{BitRateNominal});
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

void ComposeOggVorbisTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TOggVorbis ogg;
  if (ogg.Analyze(FileName) && ogg.IsValid()) {
    try {
      AppendTagFields(Text, ogg.Tag(), "Date: ");
      if (!ogg.Corrupted())
        AppendStreamLines(Text, ogg.Duration(), ogg.BitRate(), ogg.SampleRate(),
                          NominalSuffix(ogg.BitRateNominal()));
    } catch (...) {
      Text.clear();
    }
  }
  AppendFooter(Text);
}

}  // namespace peekwell
