// The text preview over arbitrary bytes: the tip is always complete and
// always ends with the footer, and its hand-over as UTF-16 holds the text's
// characters and a terminator.
#include <cstdlib>
#include <string>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"
#include "platform/CodePage.h"

namespace {

class THeap final : public peekwell::TTipAllocator {
 public:
  void *Alloc(std::size_t Bytes) override { return std::malloc(Bytes); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const peekwell::fuzz::TInputFile input(".txt", Data, Size);
  const auto tip = peekwell::ComposeTip(input.Path());
  if (!tip.Completed || !peekwell::fuzz::EndsWithFooter(tip.Text)) std::abort();

  THeap heap;
  char16_t *block = nullptr;
  if (peekwell::HandOverTip(tip, &heap, &block) != peekwell::hr::Ok || block == nullptr)
    std::abort();
  const std::u16string wide = peekwell::platform::AnsiToWide(tip.Text);
  if (std::u16string(block) != wide) std::abort();
  std::free(block);
  return 0;
}
