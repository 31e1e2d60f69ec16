#include "platform/Registry.h"

#include "platform/Library.h"
#include "platform/MemoryRegistry.h"

namespace peekwell::platform {

// Without Windows there is no system registry: registration writes into one
// kept in memory for the life of the process.
TRegistry &SystemRegistry() {
  static TMemoryRegistry registry;
  return registry;
}

void SetLibraryHandle(void *) {}

// The place the library would have on a Windows system; nothing loads it
// from there.
std::string LibraryPath() { return "C:\\Peekwell\\Peekwell.dll"; }

// A Windows NT family system of the current major version.
TSystemVersion SystemVersion() { return TSystemVersion{2, 10}; }

}  // namespace peekwell::platform
