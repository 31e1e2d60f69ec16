#include "shellext/Compose.h"

namespace peekwell {

// Not built yet: the tip stays empty.
void ComposeShortcutTip(const std::string & /*FileName*/, std::string &Text) { Text.clear(); }

}  // namespace peekwell
