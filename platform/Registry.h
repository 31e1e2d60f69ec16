// The registry as the registration of the shell extension uses it: a few
// operations on keys and values under HKEY_CLASSES_ROOT and
// HKEY_LOCAL_MACHINE. Key paths are relative to the root, with "\"
// separators; names compare without regard to ASCII case, as the
// registry's do. SystemRegistry() is the system's registry on Windows and
// an in-memory one (TMemoryRegistry) elsewhere.
//
// 64-bit Windows keeps two views of these roots, one for 64-bit and one for
// 32-bit programs. Most keys under HKEY_CLASSES_ROOT (the extensions' keys
// among them) are one key seen from both; CLSID and a few others, and the
// keys under HKEY_LOCAL_MACHINE\SOFTWARE, are kept per view.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace peekwell::platform {

enum class TRegistryRoot {
  ClassesRoot,   // HKEY_CLASSES_ROOT
  LocalMachine,  // HKEY_LOCAL_MACHINE
  CurrentUser,   // HKEY_CURRENT_USER (read only, by the status report)
};

// The registry's value types, with their registry numbers.
enum class TRegistryType : std::uint32_t {
  String = 1,  // REG_SZ: the text and its terminating zero
};

struct TRegistryValue {
  TRegistryType Type = TRegistryType::String;
  std::vector<std::uint8_t> Data;
  // Data is UTF-16 (little-endian, two zero bytes at the end), as
  // RegSetValueExW takes it: a value set with SetWideString. QueryValue
  // never gives one; it reads every text in the ANSI code page.
  bool Wide = false;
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

  // Creates or opens Key and sets its value Name to the REG_SZ Text, written
  // in UTF-16 (RegSetValueExW) with its terminating zero, so that a text the
  // ANSI code page cannot hold (a library's path) is kept whole.
  virtual bool SetWideString(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                             std::u16string_view Text) = 0;

  // Deletes Key, which must have no subkeys. False when it does not exist
  // or cannot be deleted.
  virtual bool DeleteKey(TRegistryRoot Root, const std::string &Key) = 0;

  // Deletes the value Name of Key. False when either does not exist or the
  // value cannot be deleted.
  virtual bool DeleteValue(TRegistryRoot Root, const std::string &Key, const std::string &Name) = 0;

  virtual bool KeyExists(TRegistryRoot Root, const std::string &Key) = 0;
  virtual std::optional<TRegistryValue> QueryValue(TRegistryRoot Root, const std::string &Key,
                                                   const std::string &Name) = 0;
  // The text of the REG_SZ value Name of Key, read in UTF-16
  // (RegQueryValueExW), without its terminating zero. None when the key or
  // the value is missing or the value is not a string.
  virtual std::optional<std::u16string> QueryWideString(TRegistryRoot Root, const std::string &Key,
                                                        const std::string &Name) = 0;

  // The same registry as programs of the other architecture see it: the
  // 32-bit view from a 64-bit program, the 64-bit view from a 32-bit
  // program on 64-bit Windows. Null where the system has one view only.
  virtual TRegistry *OtherView() = 0;

  // Tells the shell that file associations changed (SHChangeNotify with
  // SHCNE_ASSOCCHANGED), so that the file browser takes up new or removed
  // handlers without a restart.
  virtual void NotifyAssociationsChanged() = 0;

 protected:
  ~TRegistry() = default;
};

TRegistry &SystemRegistry();

// Whether SystemRegistry() is the system's own registry (Windows) rather
// than one kept in memory for the life of the process.
bool HasSystemRegistry();

// Whether Key is one key for both views on 64-bit Windows (true) or kept
// per view (false): under HKEY_CLASSES_ROOT everything but the redirected
// trees (CLSID, Interface, DirectShow, Media Type, MediaFoundation); under
// HKEY_LOCAL_MACHINE nothing this program writes.
bool SharedBetweenViews(TRegistryRoot Root, const std::string &Key);

// Whether two key or value names (or class identifiers) are the same to the
// registry, which compares them without regard to ASCII case.
bool SameRegistryName(std::string_view A, std::string_view B);

// The text of a REG_SZ value, up to its first zero; empty when the value is
// missing or not a string.
std::string StringValueText(TRegistry &Registry, TRegistryRoot Root, const std::string &Key,
                            const std::string &Name);

// The bytes of a REG_SZ value holding Text: the text and one zero byte.
std::vector<std::uint8_t> StringValueData(const std::string &Text);
// The bytes RegSetValueExW takes for a REG_SZ value holding Text: each unit
// little-endian, then a zero unit.
std::vector<std::uint8_t> WideStringValueData(std::u16string_view Text);

}  // namespace peekwell::platform
