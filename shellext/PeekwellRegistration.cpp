// The registry entries of the handler, as data, walked by UpdateRegistry.
#include "shellext/PeekwellRegistration.h"

#include <cstdio>
#include <stdexcept>

#include "compose/Compose.h"
#include "shellext/Peekwell_impl.h"

namespace peekwell {

std::string GuidText(REFGUID Guid) {
  char text[39];
  std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(Guid.Data1), static_cast<unsigned>(Guid.Data2),
                static_cast<unsigned>(Guid.Data3), Guid.Data4[0], Guid.Data4[1], Guid.Data4[2],
                Guid.Data4[3], Guid.Data4[4], Guid.Data4[5], Guid.Data4[6], Guid.Data4[7]);
  return text;
}

namespace {

using platform::TRegistryRoot;
using TAction = TRegistryAction;

constexpr TRegistryRoot ClassesRoot = TRegistryRoot::ClassesRoot;
constexpr TRegistryRoot LocalMachine = TRegistryRoot::LocalMachine;

constexpr std::string_view Description = "Peekwell Shell Extension";
// A handler key is the extension's key, then shellex and the interface
// identifier of IQueryInfo.
constexpr std::string_view HandlerKeyTail = "\\shellex\\{00021500-0000-0000-C000-000000000046}";
// The shortcut kind, whose handler key unregistration gives back to the
// shell's own shortcut class.
constexpr std::string_view ShortcutExtension = ".lnk";
constexpr std::string_view ShellLinkClass = "{00021401-0000-0000-C000-000000000046}";

std::string HandlerKey(std::string_view Extension) {
  return std::string(Extension) + std::string(HandlerKeyTail);
}

constexpr std::uint32_t NtPlatform = 2;  // VER_PLATFORM_WIN32_NT
constexpr std::uint32_t FirstRestoringMajor = 5;

// A registry write that failed. The message is never shown; it says what
// went wrong for whoever debugs a registration.
class EOleRegistrationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pattern with <ClassKey> put in.
std::string Expand(std::string_view Pattern, const std::string &ClassKey) {
  std::string out;
  std::size_t i = 0;
  while (i < Pattern.size()) {
    if (Pattern.substr(i).starts_with(ClassKeyToken)) {
      out += ClassKey;
      i += ClassKeyToken.size();
    } else {
      out.push_back(Pattern[i++]);
    }
  }
  return out;
}

// Pattern, which holds <LibraryPath>, in UTF-16 with the path and the class
// key put in. The rows' own text is plain ASCII.
std::u16string ExpandWide(std::string_view Pattern, const std::string &ClassKey,
                          const std::u16string &LibraryPath) {
  const std::size_t at = Pattern.find(LibraryPathToken);
  const std::string before = Expand(Pattern.substr(0, at), ClassKey);
  const std::string after = Expand(Pattern.substr(at + LibraryPathToken.size()), ClassKey);
  std::u16string out(before.begin(), before.end());
  out += LibraryPath;
  out.append(after.begin(), after.end());
  return out;
}

[[noreturn]] void Fail(const std::string &Name) {
  throw EOleRegistrationError(Name.empty() ? "Error creating system registry entry"
                                           : "Failed to set data for '" + Name + "'");
}

void SetString(platform::TRegistry &Registry, TRegistryRoot Root, const std::string &Key,
               const std::string &Name, const std::string &Data) {
  const auto bytes = platform::StringValueData(Data);
  if (!Registry.SetValue(Root, Key, Name, platform::TRegistryType::String, bytes)) Fail(Name);
}

// Sets the value of Row, which the Set actions write.
void SetRow(const TRegistryRow &Row, platform::TRegistry &Registry, const std::string &Key,
            const std::string &Name, const std::string &ClassKey, const TRegistrationHost &Host) {
  if (Row.Data.find(LibraryPathToken) == std::string::npos) {
    SetString(Registry, Row.Root, Key, Name, Expand(Row.Data, ClassKey));
  } else if (!Registry.SetWideString(Row.Root, Key, Name,
                                     ExpandWide(Row.Data, ClassKey, Host.LibraryPath))) {
    Fail(Name);
  }
}

const std::string RecordKey(PreviousHandlersKey);

// The class recorded for handler key Key, in this view or the other one
// (the library of the other architecture may have registered first).
std::string RecordedHandler(platform::TRegistry &Registry, const std::string &Key) {
  std::string recorded = platform::StringValueText(Registry, LocalMachine, RecordKey, Key);
  if (recorded.empty() && Registry.OtherView() != nullptr)
    recorded = platform::StringValueText(*Registry.OtherView(), LocalMachine, RecordKey, Key);
  return recorded;
}

void ForgetHandler(platform::TRegistry &Registry, const std::string &Key) {
  for (platform::TRegistry *view : {&Registry, Registry.OtherView()})
    if (view != nullptr && view->KeyExists(LocalMachine, RecordKey))
      view->DeleteValue(LocalMachine, RecordKey, Key);
}

void Walk(const TRegistryRow &Row, platform::TRegistry &Registry, const std::string &ClassKey,
          const TRegistrationHost &Host) {
  const std::string key = Expand(Row.Key, ClassKey);
  const std::string name = Expand(Row.Name, ClassKey);
  switch (Row.Action) {
    case TAction::Set:
      SetRow(Row, Registry, key, name, ClassKey, Host);
      break;
    case TAction::SetIfKeyOpens:
      if (Registry.CreateKey(Row.Root, key)) SetRow(Row, Registry, key, name, ClassKey, Host);
      break;
    case TAction::SetOnNt5:
      if (Host.Version.PlatformId == NtPlatform &&
          Host.Version.MajorVersion >= FirstRestoringMajor) {
        const std::string now = platform::StringValueText(Registry, Row.Root, key, name);
        if (now.empty() || platform::SameRegistryName(now, ClassKey))
          SetRow(Row, Registry, key, name, ClassKey, Host);
      }
      break;
    case TAction::SetHandler: {
      const std::string before = platform::StringValueText(Registry, Row.Root, key, name);
      // Never overwrite another program's handler without a trace.
      if (!before.empty() && !platform::SameRegistryName(before, ClassKey) &&
          !Registry.SetValue(LocalMachine, RecordKey, key, platform::TRegistryType::String,
                             platform::StringValueData(before)))
        Fail(key);
      SetRow(Row, Registry, key, name, ClassKey, Host);
      break;
    }
    case TAction::RestoreHandler: {
      const std::string now = platform::StringValueText(Registry, Row.Root, key, name);
      // A key another class has taken since is no longer ours to touch.
      if (!now.empty() && !platform::SameRegistryName(now, ClassKey)) {
        ForgetHandler(Registry, key);
        break;
      }
      if (const std::string recorded = RecordedHandler(Registry, key); !recorded.empty())
        SetString(Registry, Row.Root, key, name, recorded);
      else
        Registry.DeleteKey(Row.Root, key);
      ForgetHandler(Registry, key);
      break;
    }
    case TAction::DeleteKey:
      Registry.DeleteKey(Row.Root, key);
      break;
    case TAction::DeleteValueIfKeyOpens:
      if (Registry.CreateKey(Row.Root, key)) Registry.DeleteValue(Row.Root, key, name);
      break;
  }
}

}  // namespace

std::vector<TRegistryRow> RegistryRows(bool Register) {
  std::vector<TRegistryRow> rows;
  const std::string classKey = "CLSID\\" + std::string(ClassKeyToken);
  const std::string serverKey = classKey + "\\InprocServer32";
  if (Register) {
    rows = {
        {TAction::Set, ClassesRoot, classKey, "", std::string(Description)},
        {TAction::Set, ClassesRoot, serverKey, "", std::string(LibraryPathToken)},
        {TAction::Set, ClassesRoot, serverKey, "ThreadingModel", "Apartment"},
        {TAction::SetIfKeyOpens, LocalMachine, std::string(ApprovedKey), std::string(ClassKeyToken),
         std::string(Description)},
    };
    for (const auto &kind : ServedKinds)
      rows.push_back({kind.Extension == ShortcutExtension ? TAction::Set : TAction::SetHandler,
                      ClassesRoot, HandlerKey(kind.Extension), "", std::string(ClassKeyToken)});
  } else {
    // Only the leaf keys go; each extension's shellex key stays.
    rows = {
        {TAction::DeleteKey, ClassesRoot, serverKey, "", ""},
        {TAction::DeleteKey, ClassesRoot, classKey, "", ""},
        {TAction::DeleteValueIfKeyOpens, LocalMachine, std::string(ApprovedKey),
         std::string(ClassKeyToken), ""},
    };
    for (const auto &kind : ServedKinds)
      if (kind.Extension != ShortcutExtension)
        rows.push_back({TAction::RestoreHandler, ClassesRoot, HandlerKey(kind.Extension), "", ""});
    rows.push_back({TAction::SetOnNt5, ClassesRoot, HandlerKey(ShortcutExtension), "",
                    std::string(ShellLinkClass)});
  }
  return rows;
}

HRESULT UpdateRegistry(bool Register, platform::TRegistry &Registry,
                       const TRegistrationHost &Host) {
  try {
    // A class without a server path would be registered but never load.
    if (Register && Host.LibraryPath.empty()) return E_FAIL;
    const std::string classKey = GuidText(PeekwellClassId);
    HRESULT result = S_OK;
    try {
      // On 64-bit Windows the handler keys are one set for both views, while
      // each view has its own class key. While the library of the other
      // architecture is still registered in its view, unregistration leaves
      // the shared keys (and .lnk keeps this handler); the last one out
      // removes them.
      platform::TRegistry *other = Registry.OtherView();
      const bool otherServes =
          !Register && other != nullptr &&
          other->KeyExists(ClassesRoot, "CLSID\\" + classKey + "\\InprocServer32");
      for (const auto &row : RegistryRows(Register))
        if (!otherServes || !platform::SharedBetweenViews(row.Root, row.Key))
          Walk(row, Registry, classKey, Host);
      // The last one out removes the record of previous handlers, now empty.
      if (!Register && !otherServes)
        for (platform::TRegistry *view : {&Registry, Registry.OtherView()})
          if (view != nullptr && view->KeyExists(LocalMachine, RecordKey))
            view->DeleteKey(LocalMachine, RecordKey);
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

std::string InfoTipHandlerKey(std::string_view Owner) { return HandlerKey(Owner); }

}  // namespace peekwell
