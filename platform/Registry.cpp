#include "platform/Registry.h"

namespace peekwell::platform {

std::vector<std::uint8_t> StringValueData(const std::string &Text) {
  std::vector<std::uint8_t> data(Text.begin(), Text.end());
  data.push_back(0);
  return data;
}

}  // namespace peekwell::platform
