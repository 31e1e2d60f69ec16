#include "platform/Registry.h"

#include <string_view>

#include "platform/ByteScan.h"

namespace peekwell::platform {

bool SharedBetweenViews(TRegistryRoot Root, const std::string &Key) {
  if (Root != TRegistryRoot::ClassesRoot) return false;
  static constexpr std::string_view Redirected[] = {"CLSID", "Interface", "DirectShow",
                                                    "Media Type", "MediaFoundation"};
  const std::string_view first = std::string_view(Key).substr(0, Key.find('\\'));
  for (const auto name : Redirected)
    if (SameRegistryName(first, name)) return false;
  return true;
}

bool SameRegistryName(std::string_view A, std::string_view B) { return SameAsciiFolded(A, B); }

std::string StringValueText(TRegistry &Registry, TRegistryRoot Root, const std::string &Key,
                            const std::string &Name) {
  const auto value = Registry.QueryValue(Root, Key, Name);
  if (!value || value->Type != TRegistryType::String) return {};
  std::string text(value->Data.begin(), value->Data.end());
  if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

std::vector<std::uint8_t> StringValueData(const std::string &Text) {
  std::vector<std::uint8_t> data(Text.begin(), Text.end());
  data.push_back(0);
  return data;
}

std::vector<std::uint8_t> WideStringValueData(std::u16string_view Text) {
  std::vector<std::uint8_t> data;
  data.reserve(2 * (Text.size() + 1));
  for (const char16_t unit : Text) {
    data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

}  // namespace peekwell::platform
