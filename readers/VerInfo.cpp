#include "readers/VerInfo.h"

#include <array>
#include <cstdio>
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

std::string FormatTranslation(std::uint32_t Language, std::uint32_t CodePage) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4X%.4X", Language & 0xFFFFu, CodePage & 0xFFFFu);
  return text;
}

}  // namespace

TkyrFileVersionInfo::TkyrFileVersionInfo(const platform::TFilePath &FileName)
    : FFileName(FileName.Ansi()) {
  ReadVersionInfo(FileName);
  platform::TVersionValue fixed;
  if (!platform::VersionQueryValue(FVersionData, "\\", fixed))
    throw platform::EOSError(platform::LastErrorCode());
  if (fixed.Length < FixedFileInfoSize) {
    FIsValid = false;
    return;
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
    return;
  }
  ReadTranslations();
  ReadFileFlags();
}

void TkyrFileVersionInfo::ReadVersionInfo(const platform::TFilePath &FileName) {
  FIsValid = false;
  std::uint32_t handle = 0;
  const std::uint32_t size = platform::VersionInfoSize(FileName, handle);
  if (size == 0) throw EkyrFileVersionInfo(NoVersionInfoMessage);
  FVersionData.assign(size, 0);
  if (!platform::VersionInfoData(FileName, handle, FVersionData))
    throw platform::EOSError(platform::LastErrorCode());
  FIsValid = true;
}

void TkyrFileVersionInfo::ReadTranslations() {
  bool badSeen = false;
  platform::TVersionValue table;
  if (platform::VersionQueryValue(FVersionData, "\\VarFileInfo\\Translation", table)) {
    TByteReader r(FVersionData);
    r.Seek(table.Offset);
    const std::uint32_t count = std::min(table.Length / 4, MaxTranslations);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t code = r.U32LE();
      if (!r.Ok()) break;
      const std::uint32_t language = code & 0xFFFFu;
      if (language == 0) {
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

std::string TkyrFileVersionInfo::PredefinedValue(std::int32_t KeyIndex) const {
  if (KeyIndex < 1 || KeyIndex > 12 || FTranslations.empty()) return {};
  char path[128];
  std::snprintf(path, sizeof path, "%s%s\\%s", "\\StringFileInfo\\",
                FTranslations.front().Text.c_str(), PredefinedKeys[KeyIndex - 1]);
  platform::TVersionValue value;
  if (!platform::VersionQueryValue(FVersionData, path, value) ||
      value.Offset >= FVersionData.size())
    return {};
  // The zero-terminated text at the answer, never past the data's end.
  TByteReader r(FVersionData);
  r.Seek(value.Offset);
  return r.FixedText(r.Remaining());
}

}  // namespace peekwell
