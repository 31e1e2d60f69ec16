// What the fuzz targets share: the input as a file held in memory, named
// with the extension the composer dispatches on, and the forms a tip takes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "platform/linux/MemoryFile.h"

namespace peekwell::fuzz {

// While it lives, ComposeTip(Path()) reads the input through the file layer
// as it would read a file of these bytes, without touching the disk.
class TInputFile : public platform::TMemoryFile {
 public:
  TInputFile(std::string_view Extension, const std::uint8_t *Data, std::size_t Size)
      : TMemoryFile("/peekwell-fuzz/input" + std::string(Extension), {Data, Size}) {}
};

inline bool EndsWithFooter(std::string_view Text) {
  const std::string_view footer = TipFooter;
  return Text.size() >= footer.size() && Text.substr(Text.size() - footer.size()) == footer;
}

// A composition that completed with one of the forms every tip has: empty,
// the shortcut message, or ending with the footer.
inline bool IsSoundTip(const TComposedTip &Tip) {
  return Tip.Completed && (Tip.Text.empty() || Tip.Text == "Could not extract shell link info..." ||
                           EndsWithFooter(Tip.Text));
}

}  // namespace peekwell::fuzz
