// The text preview over arbitrary bytes: the tip is always complete and
// always ends with the footer.
#include <cstdlib>

#include "fuzz/FuzzUtil.h"
#include "shellext/Compose.h"
#include "shellext/TipLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const auto path = peekwell::fuzz::ScratchFile(".txt", Data, Size);
  const auto tip = peekwell::ComposeTip(path);
  const std::string_view footer = peekwell::TipFooter;
  if (!tip.Completed || tip.Text.size() < footer.size() ||
      tip.Text.compare(tip.Text.size() - footer.size(), footer.size(), footer) != 0)
    std::abort();
  return 0;
}
