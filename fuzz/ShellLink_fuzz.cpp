// The .lnk stand-in and the shortcut tip over arbitrary bytes: the decoder
// never fails loudly, and the tip is always complete, either the message
// or lines ending in the footer (or empty).
#include <cstdlib>
#include <string_view>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"
#include "platform/linux/LnkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  using namespace peekwell::platform;
  TLnkParts link;
  char buffer[261];
  if (!ParseLnkParts({Data, Size}, link) &&
      (LnkTargetPathInto(link, true, buffer) != 0 || LnkIconLocationInto(link, buffer) != 0))
    std::abort();  // a failed decode leaves nothing behind

  const peekwell::fuzz::TInputFile input(".lnk", Data, Size);
  if (!peekwell::fuzz::IsSoundTip(peekwell::ComposeTip(input.Path()))) std::abort();
  return 0;
}
