#include "platform/Registry.h"

#include "platform/MemoryRegistry.h"

namespace peekwell::platform {

// Without Windows there is no system registry: registration writes into one
// kept in memory for the life of the process.
TRegistry &SystemRegistry() {
  static TMemoryRegistry registry;
  return registry;
}

bool HasSystemRegistry() { return false; }

}  // namespace peekwell::platform
