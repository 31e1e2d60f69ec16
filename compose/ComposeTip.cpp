#include <cstring>
#include <string_view>

#include "compose/Compose.h"
#include "platform/CodePage.h"

namespace peekwell {

std::string ExtensionOf(std::string_view Path) {
  // The last ".", "\" or ":" decides; the trail byte of a double-byte
  // character is never one of them, so walk forward over characters.
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(Path[i]);
    if (platform::IsLeadByte(b) && i + 1 < Path.size()) {
      ++i;
      continue;
    }
    if (b == '.' || b == '\\' || b == ':') last = i;
  }
  if (last == std::string_view::npos || Path[last] != '.') return {};
  std::string ext(Path.substr(last));
  platform::LowerCaseAnsi(ext);
  return ext;
}

TComposedTip ComposeTip(const platform::TFilePath &FileName) {
  TComposedTip tip;
  try {
    const std::string ext = ExtensionOf(FileName.Ansi());
    for (const auto &row : ServedKinds) {
      if (row.Extension == ext) {
        row.Composer(FileName, tip.Text);
        break;
      }
    }
  } catch (...) {
    tip.Completed = false;
  }
  return tip;
}

std::int32_t HandOverTip(const TComposedTip &Tip, TTipAllocator *Allocator, char16_t **Out) {
  if (Out == nullptr) return hr::Pointer;
  *Out = nullptr;
  if (Allocator == nullptr) return hr::Fail;
  const std::int32_t result = Tip.Completed ? hr::Ok : hr::NotImpl;
  const std::size_t length = Tip.Text.size();
  auto *block = static_cast<char16_t *>(Allocator->Alloc(2 * (length + 1)));
  *Out = block;
  if (block != nullptr) {
    std::u16string wide;
    try {
      wide = platform::AnsiToWide(Tip.Text);
    } catch (...) {
      wide.clear();
    }
    // A single-byte code page gives one unit per byte; a double-byte one
    // fewer. Either way the block has room for them and the terminator.
    const std::size_t units = wide.size() <= length ? wide.size() : length;
    if (units > 0) std::memcpy(block, wide.data(), units * sizeof(char16_t));
    block[units] = u'\0';
  }
  return result;
}

std::int32_t GetInfoTipFor(const platform::TFilePath &FileName, TTipAllocator *Allocator,
                           char16_t **Out) {
  if (Out == nullptr) return hr::Pointer;
  if (Allocator == nullptr) {
    *Out = nullptr;
    return hr::Fail;
  }
  return HandOverTip(ComposeTip(FileName), Allocator, Out);
}

}  // namespace peekwell
