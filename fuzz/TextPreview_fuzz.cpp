// The text preview over arbitrary bytes: the tip is always complete and
// always ends with the footer.
#include <cstdlib>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const peekwell::fuzz::TInputFile input(".txt", Data, Size);
  const auto tip = peekwell::ComposeTip(input.Path());
  if (!tip.Completed || !peekwell::fuzz::EndsWithFooter(tip.Text)) std::abort();
  return 0;
}
