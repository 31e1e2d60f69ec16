// From a file's path to its tip: the dispatch by extension, the composers of
// each kind, and the hand-over of the text as UTF-16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace peekwell {

// Result codes, with the values COM gives them.
namespace hr {
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t NotImpl = static_cast<std::int32_t>(0x80004001u);
inline constexpr std::int32_t Pointer = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t Fail = static_cast<std::int32_t>(0x80004005u);
}  // namespace hr

// Composers. Each empties Text, then builds the tip of FileName (whose
// ANSI form is the name they see; the file opens by the path as given)
// into it; a composer reports failure only by throwing, leaving what it had
// built in Text.
void ComposeMpegAudioTip(const platform::TFilePath &FileName, std::string &Text);
void ComposeWmaTip(const platform::TFilePath &FileName, std::string &Text);
void ComposeOggVorbisTip(const platform::TFilePath &FileName, std::string &Text);
void ComposeApeTip(const platform::TFilePath &FileName, std::string &Text);
void ComposeTextPreviewTip(const platform::TFilePath &FileName, std::string &Text);
void ComposeShortcutTip(const platform::TFilePath &FileName, std::string &Text);
void ComposeVersionTip(const platform::TFilePath &FileName, std::string &Text);

using TComposer = void (*)(const platform::TFilePath &FileName, std::string &Text);

struct TServedKind {
  std::string_view Extension;  // lower case, with its "."
  TComposer Composer;
};

// The sixteen served extensions and their composers, in the order
// registration writes their handler keys. ComposeTip dispatches from it.
inline constexpr std::array<TServedKind, 16> ServedKinds{{
    {".mp3", ComposeMpegAudioTip},
    {".wav", ComposeMpegAudioTip},
    {".wma", ComposeWmaTip},
    {".ogg", ComposeOggVorbisTip},
    {".ape", ComposeApeTip},
    {".txt", ComposeTextPreviewTip},
    {".ini", ComposeTextPreviewTip},
    {".log", ComposeTextPreviewTip},
    {".diz", ComposeTextPreviewTip},
    {".exe", ComposeVersionTip},
    {".dll", ComposeVersionTip},
    {".ocx", ComposeVersionTip},
    {".bak", ComposeTextPreviewTip},
    {".que", ComposeTextPreviewTip},
    {".lnk", ComposeShortcutTip},
    {".bat", ComposeTextPreviewTip},
}};

struct TComposedTip {
  std::string Text;
  bool Completed = true;  // false when the composer threw; Text is partial
};

// Chooses the composer by extension and runs it; never throws.
TComposedTip ComposeTip(const platform::TFilePath &FileName);
// The same into Tip, whose text keeps its buffer (a caller composing many
// tips in turn).
void ComposeTipInto(const platform::TFilePath &FileName, TComposedTip &Tip);

// The block allocator of the hand-over (the shell's IMalloc::Alloc).
class TTipAllocator {
 public:
  virtual void *Alloc(std::size_t Bytes) = 0;

 protected:
  ~TTipAllocator() = default;
};

// The GetInfoTip hand-over of a composed tip: allocates 2 * (L + 1) bytes
// for a text of L bytes, stores the block in *Tip (null when the allocation
// failed), converts the text to UTF-16 into it and ends it with a zero unit.
// Returns Ok for a completed tip, NotImpl for a partial one. Safe forms: a
// null Tip gives Pointer; no allocator gives a null tip and Fail. Units, when
// given, gets the count of units before the terminator: a tip may hold zero
// units of its own, so the terminator alone does not mark its end.
std::int32_t HandOverTip(const TComposedTip &Tip, TTipAllocator *Allocator, char16_t **Out,
                         std::size_t *Units = nullptr);

// ComposeTip then HandOverTip, as GetInfoTip does it; for a cloud file's
// placeholder (platform::IsCloudPlaceholder), which is not opened, Ok and a
// null tip.
std::int32_t GetInfoTipFor(const platform::TFilePath &FileName, TTipAllocator *Allocator,
                           char16_t **Out);

}  // namespace peekwell
