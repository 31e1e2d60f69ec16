// The tip of a program or library: fields of its version resource.
#include <array>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "readers/VerInfo.h"

namespace peekwell {

namespace {

constexpr std::string_view NotValidText = "Version information is not valid .";
constexpr std::string_view NotFoundText = "Version information is not found in this file.";

// The keys the tip shows, looked up together.
constexpr std::array<std::int32_t, 8> ShownKeys{
    KeyFileVersion,    KeyFileDescription,  KeyCompanyName,  KeyProductName,
    KeyProductVersion, KeyOriginalFilename, KeyInternalName, KeyLegalCopyright};

void AppendVersionLines(const platform::TFilePath &FileName, std::string &Text) {
  // A file without version information is common: it is not an error here.
  const TkyrFileVersionInfo info(FileName, std::nothrow);
  if (!info.Found()) {
    Text.append(NotFoundText).append(LineBreak);
    return;
  }
  if (!info.IsValid()) {
    Text.append(NotValidText).append(LineBreak);
    return;
  }
  info.LookUpPredefinedValues(ShownKeys);
  AppendListLine(Text, "File Version: ", info.PredefinedValue(KeyFileVersion));
  AppendListLine(Text, "Description: ", info.PredefinedValue(KeyFileDescription));
  Text.append(LineBreak);
  AppendListLine(Text, "  Company Name: ", info.PredefinedValue(KeyCompanyName));
  AppendListLine(Text, "  Product Name: ", info.PredefinedValue(KeyProductName));
  AppendListLine(Text, "  Product Version: ", info.PredefinedValue(KeyProductVersion));
  AppendListLine(Text, "  Original Filename: ", info.PredefinedValue(KeyOriginalFilename));
  AppendListLine(Text, "  Internal Name: ", info.PredefinedValue(KeyInternalName));
  try {
    if (info.TranslationCount() > 0) {
      const std::string language = info.LanguageName(0);
      if (!IsBlank(language)) Text.append("  Language: ").append(language).append(LineBreak);
    }
  } catch (...) {
    // Only the language line is lost.
  }
  AppendListLine(Text, "  Copyright: ", info.PredefinedValue(KeyLegalCopyright));
}

}  // namespace

void ComposeVersionTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  try {
    AppendVersionLines(FileName, Text);
  } catch (...) {
    if (Text.empty()) Text.append(NotFoundText).append(LineBreak);
  }
  AppendFooter(Text);
}

}  // namespace peekwell
