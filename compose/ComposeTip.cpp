#include <span>
#include <string_view>

#include "compose/Compose.h"
#include "platform/CodePage.h"
#include "platform/Unicode.h"

namespace peekwell {

namespace {

// Room taken for a tip at once: most tips fit, and the composers append.
constexpr std::size_t TipCapacity = 512;

bool IsExtensionStop(char c) { return c == '.' || c == '\\' || c == ':'; }

}  // namespace

std::string ExtensionOf(std::string_view Path) {
  // The last ".", "\" or ":" decides. No lead byte is below 0x80: a path
  // without such bytes is searched from its end; in any other the trail byte
  // of a double-byte character is never one of them, so walk forward over
  // characters.
  std::size_t last = std::string_view::npos;
  if (platform::IsAscii(Path)) {
    for (std::size_t i = Path.size(); i-- > 0;) {
      if (IsExtensionStop(Path[i])) {
        last = i;
        break;
      }
    }
  } else {
    for (std::size_t i = 0; i < Path.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(Path[i]);
      if (platform::IsLeadByte(b) && i + 1 < Path.size()) {
        ++i;
        continue;
      }
      if (IsExtensionStop(Path[i])) last = i;
    }
  }
  if (last == std::string_view::npos || Path[last] != '.') return {};
  std::string ext(Path.substr(last));
  platform::LowerCaseAnsi(ext);
  return ext;
}

TComposedTip ComposeTip(const platform::TFilePath &FileName) {
  TComposedTip tip;
  try {
    tip.Text.reserve(TipCapacity);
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
    // A single-byte code page gives one unit per byte; a double-byte one
    // fewer. Either way the block has room for them and the terminator.
    const std::size_t units = platform::AnsiToWideInto(Tip.Text, std::span(block, length));
    block[units <= length ? units : length] = u'\0';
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
