// The registry entries of the handler, as data: one table of rows for
// registration and one for unregistration, walked by UpdateRegistry.
#include <array>
#include <stdexcept>
#include <string_view>

#include "shellext/Peekwell_impl.h"

namespace peekwell {

namespace {

using platform::TRegistryRoot;

// What a row does.
enum class TAction {
  Set,                    // set the value; a failure ends the walk
  SetIfKeyOpens,          // set the value when the key can be opened or created; else skip
  SetOnNt5,               // Set, on the Windows NT family from version 5 on; else skip
  DeleteKey,              // delete the key; failure is no error
  DeleteValueIfKeyOpens,  // delete the value when the key opens; failure is no error
};

struct TRegistryRow {
  TAction Action;
  TRegistryRoot Root;
  std::string_view Key;   // may hold <ClassKey>
  std::string_view Name;  // the value's name; empty: the default value; may hold <ClassKey>
  std::string_view Data;  // may be <ClassKey> or <LibraryPath>
};

constexpr TRegistryRoot ClassesRoot = TRegistryRoot::ClassesRoot;
constexpr TRegistryRoot LocalMachine = TRegistryRoot::LocalMachine;

constexpr std::string_view ApprovedKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

// The handler keys end in the interface identifier of IQueryInfo.
constexpr std::array<TRegistryRow, 20> RegisterRows{{
    {TAction::Set, ClassesRoot, "CLSID\\<ClassKey>", "", "Peekwell Shell Extension"},
    {TAction::Set, ClassesRoot, "CLSID\\<ClassKey>\\InprocServer32", "", "<LibraryPath>"},
    {TAction::Set, ClassesRoot, "CLSID\\<ClassKey>\\InprocServer32", "ThreadingModel", "Apartment"},
    {TAction::SetIfKeyOpens, LocalMachine, ApprovedKey, "<ClassKey>", "Peekwell Shell Extension"},
    {TAction::Set, ClassesRoot, ".mp3\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".wav\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".wma\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".ogg\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".ape\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".txt\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".ini\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".log\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".diz\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".exe\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".dll\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".ocx\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".bak\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".que\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".lnk\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
    {TAction::Set, ClassesRoot, ".bat\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "<ClassKey>"},
}};

// Only the leaf keys go; each extension's shellex key stays. Shortcuts get
// the shell's own shortcut class back as their info-tip handler.
constexpr std::array<TRegistryRow, 19> UnregisterRows{{
    {TAction::DeleteKey, ClassesRoot, "CLSID\\<ClassKey>\\InprocServer32", "", ""},
    {TAction::DeleteKey, ClassesRoot, "CLSID\\<ClassKey>", "", ""},
    {TAction::DeleteValueIfKeyOpens, LocalMachine, ApprovedKey, "<ClassKey>", ""},
    {TAction::DeleteKey, ClassesRoot, ".mp3\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".wav\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".wma\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".ogg\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".ape\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".txt\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".ini\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".log\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".diz\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".exe\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".dll\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".ocx\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".bak\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".que\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::DeleteKey, ClassesRoot, ".bat\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     ""},
    {TAction::SetOnNt5, ClassesRoot, ".lnk\\shellex\\{00021500-0000-0000-C000-000000000046}", "",
     "{00021401-0000-0000-C000-000000000046}"},
}};

constexpr std::uint32_t NtPlatform = 2;  // VER_PLATFORM_WIN32_NT
constexpr std::uint32_t FirstRestoringMajor = 5;

// A registry write that failed. The message is never shown; it says what
// went wrong for whoever debugs a registration.
class EOleRegistrationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pattern with <ClassKey> and <LibraryPath> put in.
std::string Expand(std::string_view Pattern, const std::string &ClassKey,
                   const std::string &LibraryPath) {
  static constexpr std::string_view ClassToken = "<ClassKey>";
  static constexpr std::string_view PathToken = "<LibraryPath>";
  std::string out;
  std::size_t i = 0;
  while (i < Pattern.size()) {
    if (Pattern.substr(i).starts_with(ClassToken)) {
      out += ClassKey;
      i += ClassToken.size();
    } else if (Pattern.substr(i).starts_with(PathToken)) {
      out += LibraryPath;
      i += PathToken.size();
    } else {
      out.push_back(Pattern[i++]);
    }
  }
  return out;
}

void SetString(platform::TRegistry &Registry, TRegistryRoot Root, const std::string &Key,
               const std::string &Name, const std::string &Data) {
  const auto bytes = platform::StringValueData(Data);
  if (!Registry.SetValue(Root, Key, Name, platform::TRegistryType::String, bytes))
    throw EOleRegistrationError(Name.empty() ? "Error creating system registry entry"
                                             : "Failed to set data for '" + Name + "'");
}

void Walk(const TRegistryRow &Row, platform::TRegistry &Registry, const std::string &ClassKey,
          const TRegistrationHost &Host) {
  const std::string key = Expand(Row.Key, ClassKey, Host.LibraryPath);
  const std::string name = Expand(Row.Name, ClassKey, Host.LibraryPath);
  const std::string data = Expand(Row.Data, ClassKey, Host.LibraryPath);
  switch (Row.Action) {
    case TAction::Set:
      SetString(Registry, Row.Root, key, name, data);
      break;
    case TAction::SetIfKeyOpens:
      if (Registry.CreateKey(Row.Root, key)) SetString(Registry, Row.Root, key, name, data);
      break;
    case TAction::SetOnNt5:
      if (Host.Version.PlatformId == NtPlatform && Host.Version.MajorVersion >= FirstRestoringMajor)
        SetString(Registry, Row.Root, key, name, data);
      break;
    case TAction::DeleteKey:
      Registry.DeleteKey(Row.Root, key);
      break;
    case TAction::DeleteValueIfKeyOpens:
      if (Registry.CreateKey(Row.Root, key)) Registry.DeleteValue(Row.Root, key, name);
      break;
  }
}

}  // namespace

HRESULT UpdateRegistry(bool Register, platform::TRegistry &Registry,
                       const TRegistrationHost &Host) {
  try {
    // A class without a server path would be registered but never load.
    if (Register && Host.LibraryPath.empty()) return E_FAIL;
    const std::string classKey = GuidText(PeekwellClassId);
    HRESULT result = S_OK;
    try {
      if (Register) {
        for (const auto &row : RegisterRows) Walk(row, Registry, classKey, Host);
      } else {
        // On 64-bit Windows the handler keys are one set for both views,
        // while each view has its own class key. While the library of the
        // other architecture is still registered in its view, the shared
        // keys stay (and .lnk keeps this handler); the last one out removes
        // them.
        platform::TRegistry *other = Registry.OtherView();
        const bool otherServes =
            other != nullptr &&
            other->KeyExists(ClassesRoot, "CLSID\\" + classKey + "\\InprocServer32");
        for (const auto &row : UnregisterRows)
          if (!otherServes || !platform::SharedBetweenViews(row.Root, std::string(row.Key)))
            Walk(row, Registry, classKey, Host);
      }
    } catch (...) {
      result = E_FAIL;
    }
    // Even a failed walk may have written some entries.
    Registry.NotifyAssociationsChanged();
    return result;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace peekwell
