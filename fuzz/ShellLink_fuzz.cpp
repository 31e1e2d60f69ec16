// The .lnk stand-in and the shortcut tip over arbitrary bytes: the decoder
// never fails loudly, and the tip is always complete, either the message
// or lines ending in the footer (or empty). The whole-link read (what the
// system's shell-link object gets on Windows) takes a prefix of the bytes
// that passes the whole-link check.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"
#include "platform/ByteSource.h"
#include "platform/LnkIdList.h"
#include "platform/linux/LnkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  using namespace peekwell::platform;
  TLnkParts link;
  char buffer[261];
  if (!ParseLnkParts({Data, Size}, link) &&
      (LnkTargetPathInto(link, true, buffer) != 0 || LnkIconLocationInto(link, buffer) != 0))
    std::abort();  // a failed decode leaves nothing behind

  peekwell::TMemorySource source({Data, Size});
  std::vector<std::uint8_t> whole;
  if (peekwell::platform::ReadWholeLnk(source, whole) &&
      (whole.size() > Size || !std::equal(whole.begin(), whole.end(), Data) ||
       !peekwell::platform::LnkIsWhole(whole)))
    std::abort();

  const peekwell::fuzz::TInputFile input(".lnk", Data, Size);
  if (!peekwell::fuzz::IsSoundTip(peekwell::ComposeTip(input.Path()))) std::abort();
  return 0;
}
