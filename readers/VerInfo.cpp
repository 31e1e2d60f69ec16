#include "readers/VerInfo.h"

#include <array>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/OSError.h"
#include "platform/VersionInfo.h"

namespace peekwell {

namespace {

constexpr const char *NoVersionInfoMessage = "File contains no version information";
constexpr std::uint32_t FixedFileInfoSize = 52;
constexpr const char *FallbackTranslation = "040904E4";
constexpr std::size_t LanguageNameBuffer = 260;
// The translation table is part of a block with a 16-bit length.
constexpr std::uint32_t MaxTranslations = 0xFFFF / 4;

struct TFlagBit {
  TkyrFileFlag Flag;
  std::uint32_t Bit;
};
// The VS_FF_ flags of dwFileFlags.
constexpr std::array<TFlagBit, 6> FlagBits{{
    {TkyrFileFlag::ffDebug, 0x01},
    {TkyrFileFlag::ffInfoInferred, 0x10},
    {TkyrFileFlag::ffPatched, 0x04},
    {TkyrFileFlag::ffPreRelease, 0x02},
    {TkyrFileFlag::ffPrivateBuild, 0x08},
    {TkyrFileFlag::ffSpecialBuild, 0x20},
}};

// "%.4X%.4X" of the two 16-bit values.
std::string FormatTranslation(std::uint32_t Language, std::uint32_t CodePage) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  const std::uint32_t both = (Language & 0xFFFFu) << 16 | (CodePage & 0xFFFFu);
  std::string text(8, '0');
  for (std::size_t i = 0; i < 8; ++i) text[i] = Digits[both >> (28 - 4 * i) & 0xFu];
  return text;
}

}  // namespace

TkyrFileVersionInfo::TkyrFileVersionInfo(const platform::TFilePath &FileName)
    : FFileName(FileName.Ansi()) {
  switch (Read(FileName)) {
    case TOutcome::Read:
      return;
    case TOutcome::NoVersionInfo:
      throw EkyrFileVersionInfo(NoVersionInfoMessage);
    case TOutcome::OSError:
      throw platform::EOSError(FErrorCode);
  }
}

TkyrFileVersionInfo::TkyrFileVersionInfo(const platform::TFilePath &FileName, std::nothrow_t)
    : FFileName(FileName.Ansi()) {
  FFound = Read(FileName) == TOutcome::Read;
  if (!FFound) {
    FIsValid = false;
    FVersionData.clear();
    FTranslations.clear();
    FNeutralTranslation.clear();
    FFixedFileInfo = {};
  }
}

TkyrFileVersionInfo::TOutcome TkyrFileVersionInfo::Read(const platform::TFilePath &FileName) {
  if (const auto outcome = ReadVersionInfo(FileName); outcome != TOutcome::Read) return outcome;
  FFound = true;
  platform::TVersionValue fixed;
  if (!platform::VersionQueryValue(FVersionData, "\\", fixed)) {
    FErrorCode = platform::LastErrorCode();
    return TOutcome::OSError;
  }
  if (fixed.Length < FixedFileInfoSize) {
    FIsValid = false;
    return TOutcome::Read;
  }
  TByteReader r(FVersionData);
  r.Seek(fixed.Offset);
  auto &f = FFixedFileInfo;
  for (std::uint32_t *field :
       {&f.dwSignature, &f.dwStrucVersion, &f.dwFileVersionMS, &f.dwFileVersionLS,
        &f.dwProductVersionMS, &f.dwProductVersionLS, &f.dwFileFlagsMask, &f.dwFileFlags,
        &f.dwFileOS, &f.dwFileType, &f.dwFileSubtype, &f.dwFileDateMS, &f.dwFileDateLS})
    *field = r.U32LE();
  if (!r.Ok()) {
    // The answer claimed more than the data holds.
    FFixedFileInfo = {};
    FIsValid = false;
    return TOutcome::Read;
  }
  ReadTranslations();
  ReadFileFlags();
  return TOutcome::Read;
}

TkyrFileVersionInfo::TOutcome TkyrFileVersionInfo::ReadVersionInfo(
    const platform::TFilePath &FileName) {
  FIsValid = false;
  std::uint32_t handle = 0;
  const std::uint32_t size = platform::VersionInfoSize(FileName, handle);
  if (size == 0) return TOutcome::NoVersionInfo;
  FVersionData.assign(size, 0);
  if (!platform::VersionInfoData(FileName, handle, FVersionData)) {
    FErrorCode = platform::LastErrorCode();
    return TOutcome::OSError;
  }
  FIsValid = true;
  return TOutcome::Read;
}

void TkyrFileVersionInfo::ReadTranslations() {
  static const std::string TranslationPath = "\\VarFileInfo\\Translation";
  bool badSeen = false;
  platform::TVersionValue table;
  if (platform::VersionQueryValue(FVersionData, TranslationPath, table)) {
    TByteReader r(FVersionData);
    r.Seek(table.Offset);
    const std::uint32_t count = std::min(table.Length / 4, MaxTranslations);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t code = r.U32LE();
      if (!r.Ok()) break;
      const std::uint32_t language = code & 0xFFFFu;
      if (language == 0) {
        // Language-neutral strings (every .NET assembly's 0000/04B0) stand
        // in for keys the first entry lacks.
        if (!badSeen) FNeutralTranslation = FormatTranslation(language, code >> 16);
        badSeen = true;
        continue;
      }
      FTranslations.push_back({FormatTranslation(language, code >> 16), code});
    }
  }
  if (FTranslations.empty() || badSeen) FTranslations.push_back({FallbackTranslation, 0});
}

void TkyrFileVersionInfo::ReadFileFlags() {
  const std::uint32_t flags = FFixedFileInfo.dwFileFlags & FFixedFileInfo.dwFileFlagsMask;
  for (const auto &f : FlagBits)
    if ((flags & f.Bit) != 0) FFileFlags.Include(f.Flag);
}

const std::string &TkyrFileVersionInfo::Translation(std::int32_t Index) const {
  if (Index < 0 || Index >= TranslationCount())
    throw std::out_of_range("translation index out of range");
  return FTranslations[static_cast<std::size_t>(Index)].Text;
}

std::string TkyrFileVersionInfo::LanguageName(std::int32_t Index) const {
  if (Index < 0 || Index >= TranslationCount())
    throw std::out_of_range("translation index out of range");
  std::array<char, LanguageNameBuffer> buffer{};
  const std::uint32_t n = platform::VersionLanguageName(
      FTranslations[static_cast<std::size_t>(Index)].Code & 0xFFFFu, buffer);
  // The name is the returned count of characters, but never past a zero:
  // some implementations count the terminator (Wine does), and a zero inside
  // a tip would cut it short when the shell shows it.
  const std::string_view name(buffer.data(), std::min<std::size_t>(n, buffer.size()));
  return std::string(name.substr(0, name.find('\0')));
}

const std::string &TkyrFileVersionInfo::PredefinedValue(std::int32_t KeyIndex) const {
  static const std::string None;
  if (KeyIndex < KeyComments || KeyIndex > KeyPrivateBuild || FTranslations.empty()) return None;
  LookUpPredefinedValues(std::span(&KeyIndex, 1));
  return FPredefined[static_cast<std::size_t>(KeyIndex - 1)];
}

void TkyrFileVersionInfo::LookUpPredefinedValues(std::span<const std::int32_t> KeyIndexes) const {
  if (FTranslations.empty()) return;
  // The keys still to look up, each once.
  std::array<std::size_t, PredefinedKeys.size()> slots{};
  std::array<const char *, PredefinedKeys.size()> keys{};
  std::size_t count = 0;
  for (const std::int32_t index : KeyIndexes) {
    if (index < KeyComments || index > KeyPrivateBuild ||
        (FPredefinedLooked >> (index - 1) & 1) != 0)
      continue;
    FPredefinedLooked = static_cast<std::uint16_t>(FPredefinedLooked | 1u << (index - 1));
    const auto slot = static_cast<std::size_t>(index - 1);
    slots[count] = slot;
    keys[count] = PredefinedKeys[slot];
    ++count;
  }
  if (count == 0) return;
  std::array<platform::TVersionValue, PredefinedKeys.size()> values;
  platform::VersionQueryTexts(FVersionData, FTranslations.front().Text,
                              std::span(keys).first(count), std::span(values).first(count));
  // A key absent under the first entry (a failed query, never a blank
  // value) is looked up once more under the first language-neutral
  // translation.
  if (!FNeutralTranslation.empty()) {
    std::array<std::size_t, PredefinedKeys.size()> absent{};
    std::array<const char *, PredefinedKeys.size()> absentKeys{};
    std::size_t absentCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (values[i].Offset != 0) continue;
      absent[absentCount] = i;
      absentKeys[absentCount++] = keys[i];
    }
    std::array<platform::TVersionValue, PredefinedKeys.size()> neutral;
    if (absentCount != 0)
      platform::VersionQueryTexts(FVersionData, FNeutralTranslation,
                                  std::span(absentKeys).first(absentCount),
                                  std::span(neutral).first(absentCount));
    for (std::size_t j = 0; j < absentCount; ++j) values[absent[j]] = neutral[j];
  }
  for (std::size_t i = 0; i < count; ++i) {
    // The zero-terminated text at the answer, never past the data's end.
    if (values[i].Offset == 0 || values[i].Offset >= FVersionData.size()) continue;
    TByteReader r(FVersionData);
    r.Seek(values[i].Offset);
    FPredefined[slots[i]] = r.FixedText(r.Remaining());
  }
}

}  // namespace peekwell
