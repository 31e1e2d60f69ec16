#include <algorithm>
#include <cstring>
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

// Where the extension of Path starts (its "."), or npos when it has none.
std::size_t ExtensionStart(std::string_view Path) {
  // The last ".", "\" or ":" decides. No lead byte is below 0x80: a path
  // without such bytes, or in a code page without double-byte characters,
  // is searched from its end; in any other the trail byte of a double-byte
  // character is never one of them, so walk forward over characters.
  std::size_t last = std::string_view::npos;
  if (!platform::HasLeadBytes() || platform::IsAscii(Path)) {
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
  return last != std::string_view::npos && Path[last] == '.' ? last : std::string_view::npos;
}

// The composer of Path's extension, or null for a kind not served. Every
// served extension is four bytes long, and lowering keeps the length: any
// other is none of them, and one of four is lowered in a buffer of its own
// and compared as four bytes.
constexpr std::size_t ServedLength = 4;
static_assert(
    [] {
      for (const auto &row : ServedKinds)
        if (row.Extension.size() != ServedLength) return false;
      return true;
    }(),
    "the dispatch compares four bytes: every served extension must be four bytes long");

TComposer ComposerOf(std::string_view Path) {
  const std::size_t start = ExtensionStart(Path);
  if (start == std::string_view::npos || Path.size() - start != ServedLength) return nullptr;
  char ext[ServedLength];
  std::memcpy(ext, Path.data() + start, ServedLength);
  platform::LowerCaseAnsi(ext);
  for (const auto &row : ServedKinds)
    if (std::memcmp(row.Extension.data(), ext, ServedLength) == 0) return row.Composer;
  return nullptr;
}

}  // namespace

void ComposeTipInto(const platform::TFilePath &FileName, TComposedTip &Tip) {
  Tip.Text.clear();
  Tip.Completed = true;
  try {
    Tip.Text.reserve(TipCapacity);
    if (const TComposer composer = ComposerOf(FileName.Ansi())) composer(FileName, Tip.Text);
  } catch (...) {
    Tip.Completed = false;
  }
}

TComposedTip ComposeTip(const platform::TFilePath &FileName) {
  TComposedTip tip;
  ComposeTipInto(FileName, tip);
  return tip;
}

std::int32_t HandOverTip(const TComposedTip &Tip, TTipAllocator *Allocator, char16_t **Out,
                         std::size_t *Units) {
  if (Units != nullptr) *Units = 0;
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
    const std::size_t units =
        std::min(platform::AnsiToWideInto(Tip.Text, std::span(block, length)), length);
    block[units] = u'\0';
    if (Units != nullptr) *Units = units;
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
  // A cloud file's placeholder is neither opened nor read: that would make
  // its provider download the whole file for a tip. No text (the documented
  // "no tip" of GetInfoTip: S_OK with a null pointer), so the browser shows
  // its own.
  if (platform::IsCloudPlaceholder(FileName)) {
    *Out = nullptr;
    return hr::Ok;
  }
  return HandOverTip(ComposeTip(FileName), Allocator, Out);
}

}  // namespace peekwell
