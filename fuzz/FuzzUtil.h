// Fuzz targets that go through a file: the input is written to one scratch
// file per process, named with the extension the composer dispatches on.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "compose/Compose.h"
#include "compose/TipLayout.h"

namespace peekwell::fuzz {

inline std::string ScratchFile(const char *Extension, const std::uint8_t *Data, std::size_t Size) {
  const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path =
      std::string(dir) + "/peekwell-fuzz-" + std::to_string(getpid()) + Extension;
  if (FILE *f = std::fopen(path.c_str(), "wb")) {
    if (Size > 0) std::fwrite(Data, 1, Size, f);
    std::fclose(f);
  }
  return path;
}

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
