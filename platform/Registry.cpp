#include "platform/Registry.h"

#include <string_view>

namespace peekwell::platform {

namespace {

char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

}  // namespace

bool SharedBetweenViews(TRegistryRoot Root, const std::string &Key) {
  if (Root != TRegistryRoot::ClassesRoot) return false;
  static constexpr std::string_view Redirected[] = {"CLSID", "Interface", "DirectShow",
                                                    "Media Type", "MediaFoundation"};
  const std::string_view first = std::string_view(Key).substr(0, Key.find('\\'));
  for (const auto name : Redirected) {
    if (first.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = AsciiLower(first[i]) == AsciiLower(name[i]);
    if (same) return false;
  }
  return true;
}

std::vector<std::uint8_t> StringValueData(const std::string &Text) {
  std::vector<std::uint8_t> data(Text.begin(), Text.end());
  data.push_back(0);
  return data;
}

}  // namespace peekwell::platform
