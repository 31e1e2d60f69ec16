// Without Windows there is no library file to ask about: fixed answers of a
// library installed on a current Windows system.
#include "platform/Library.h"

namespace peekwell::platform {

void SetLibraryHandle(void *) {}

// The place the library would have on a Windows system; nothing loads it
// from there.
std::u16string LibraryPath() { return u"C:\\Peekwell\\Peekwell.dll"; }

// The 64-bit system such a library would be installed on.
std::uint16_t NativeMachine() { return 0x8664; }

// A Windows NT family system of the current major version.
TSystemVersion SystemVersion() { return TSystemVersion{2, 10}; }

}  // namespace peekwell::platform
