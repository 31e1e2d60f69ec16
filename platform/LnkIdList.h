// A structural check of a shortcut's target ID list (MS-SHLLINK 2.2), made
// before the file is handed to the system's shell-link object: some
// versions of that object read past the end of a list that is cut short,
// inside the process that asked for the tip.
#pragma once

#include "platform/ByteReader.h"

namespace peekwell::platform {

// The most of a shortcut file that is checked; a link is a few KB.
inline constexpr std::size_t LnkCheckBytes = 1 << 20;

// True when File holds a whole link header and, if the header says there is
// a target ID list, the list lies inside the file and every item in it lies
// inside the list, up to the zero-size terminator.
bool LnkIdListIsWhole(TBytes File);

}  // namespace peekwell::platform
