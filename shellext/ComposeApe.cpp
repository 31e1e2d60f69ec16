#include "shellext/Compose.h"

namespace peekwell {

// Not built yet: the tip stays empty.
void ComposeApeTip(const std::string & /*FileName*/, std::string &Text) { Text.clear(); }

}  // namespace peekwell
