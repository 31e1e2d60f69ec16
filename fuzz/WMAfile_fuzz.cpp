// The WMA reader over arbitrary bytes: the header walk on memory and through
// a file must agree, a usable stream stays in its ranges, and the tip is
// either empty or ends with the footer.
#include <cstdlib>
#include <string_view>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"
#include "readers/WMAfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  using namespace peekwell;
  FileData onMemory;
  TMemorySource source(TBytes(Data, Size));
  const bool memoryOk = wma::ReadData(source, onMemory);

  const fuzz::TInputFile input(".wma", Data, Size);
  const auto &path = input.Path();
  TWMAfile wma;
  const bool fileOk = wma.Analyze(path);
  if (memoryOk != fileOk) std::abort();
  if (wma.IsValid()) {
    if (!fileOk || wma.ChannelModeID() < 1 || wma.ChannelModeID() > 2 || wma.SampleRate() < 8000 ||
        wma.SampleRate() > 96000 || !(wma.Duration() > 0) || wma.BitRate() < 0 ||
        wma.BitRate() >= 320 || wma.FileSize() != static_cast<std::int64_t>(Size))
      std::abort();
    for (const auto *t :
         {&wma.Title(), &wma.Artist(), &wma.Album(), &wma.Year(), &wma.Genre(), &wma.Comment()})
      if (t->size() > 250) std::abort();
  } else if (wma.FileSize() != 0 || !wma.Title().empty() || wma.Track() != 0) {
    std::abort();
  }

  const auto tip = ComposeTip(path);
  if (!fuzz::IsSoundTip(tip)) std::abort();
  if (tip.Text.empty() != !wma.IsValid()) std::abort();
  return 0;
}
