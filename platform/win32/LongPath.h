// The form of a path that the system's wide file functions take whatever its
// length. Internal to the Windows platform layer.
#pragma once

#include <string>

#include "platform/File.h"

namespace peekwell::platform {

// Path in UTF-16 (as given, or converted from the code page). A path of
// MAX_PATH characters or more, which the functions refuse in its plain form,
// is made full (GetFullPathNameW) and given the extended-length prefix:
// "\\?\C:\..." for a drive path, "\\?\UNC\server\share\..." for a network
// one. A path already in the "\\?\" or "\\.\" form, and any shorter path,
// is left as it is.
std::wstring SystemPath(const TFilePath &Path);

}  // namespace peekwell::platform
