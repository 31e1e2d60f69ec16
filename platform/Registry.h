// The registry as the registration of the shell extension uses it: a few
// operations on keys and values under HKEY_CLASSES_ROOT and
// HKEY_LOCAL_MACHINE. Key paths are relative to the root, with "\"
// separators; names compare without regard to ASCII case, as the
// registry's do. SystemRegistry() is the system's registry on Windows and
// an in-memory one (TMemoryRegistry) elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace peekwell::platform {

enum class TRegistryRoot {
  ClassesRoot,   // HKEY_CLASSES_ROOT
  LocalMachine,  // HKEY_LOCAL_MACHINE
};

// The registry's value types, with their registry numbers.
enum class TRegistryType : std::uint32_t {
  String = 1,  // REG_SZ: the text and its terminating zero
};

struct TRegistryValue {
  TRegistryType Type = TRegistryType::String;
  std::vector<std::uint8_t> Data;
};

class TRegistry {
 public:
  // Creates Key, with any missing keys above it, or opens it, asking for
  // full access. False when it can be neither created nor opened so.
  virtual bool CreateKey(TRegistryRoot Root, const std::string &Key) = 0;

  // Creates or opens Key and sets its value Name (the default value when
  // Name is empty) to Data, of type Type, byte for byte.
  virtual bool SetValue(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                        TRegistryType Type, std::span<const std::uint8_t> Data) = 0;

  // Deletes Key, which must have no subkeys. False when it does not exist
  // or cannot be deleted.
  virtual bool DeleteKey(TRegistryRoot Root, const std::string &Key) = 0;

  // Deletes the value Name of Key. False when either does not exist or the
  // value cannot be deleted.
  virtual bool DeleteValue(TRegistryRoot Root, const std::string &Key, const std::string &Name) = 0;

  virtual bool KeyExists(TRegistryRoot Root, const std::string &Key) = 0;
  virtual std::optional<TRegistryValue> QueryValue(TRegistryRoot Root, const std::string &Key,
                                                   const std::string &Name) = 0;

 protected:
  ~TRegistry() = default;
};

TRegistry &SystemRegistry();

// The bytes of a REG_SZ value holding Text: the text and one zero byte.
std::vector<std::uint8_t> StringValueData(const std::string &Text);

}  // namespace peekwell::platform
