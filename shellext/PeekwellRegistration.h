// The registry entries that make the file browser use the handler, as data,
// and the walk that writes or removes them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Com.h"
#include "platform/Library.h"
#include "platform/Registry.h"

namespace peekwell {

// Guid as the registry writes it: braces, upper-case hexadecimal digits.
std::string GuidText(REFGUID Guid);

// What a row does.
enum class TRegistryAction {
  Set,                    // set the value; a failure ends the walk
  SetIfKeyOpens,          // set the value when the key can be opened or created; else skip
  SetOnNt5,               // Set, on the Windows NT family from version 5 on, when the key's
                          // value names this class or nothing; else skip
  DeleteKey,              // delete the key; failure is no error
  DeleteValueIfKeyOpens,  // delete the value when the key opens; failure is no error
  SetHandler,             // Set a handler key's value; another class named there
                          // before is first recorded (PreviousHandlersKey)
  RestoreHandler,         // a handler key naming this class gets the recorded class
                          // back, or is deleted; one naming another class stays
};

// Where registration records, per handler key it takes over, the class that
// key named before: under HKEY_LOCAL_MACHINE, one string value per handler
// key, named by the handler key's path. Unregistration restores from it and
// removes it.
inline constexpr std::string_view PreviousHandlersKey = "SOFTWARE\\Peekwell";

// One registry entry. Key, Name and Data may hold the placeholder
// <ClassKey> (the class identifier in registry form), and Data the
// placeholder <LibraryPath> (the library as InprocServer32 names it), put in
// when the row is walked. A value whose data names the library is written in
// UTF-16, so that a folder whose name the ANSI code page cannot hold is kept
// whole; every other value is written as ANSI text.
struct TRegistryRow {
  TRegistryAction Action;
  platform::TRegistryRoot Root;
  std::string Key;
  std::string Name;  // the value's name; empty: the default value
  std::string Data;
};

inline constexpr std::string_view ClassKeyToken = "<ClassKey>";
// The key of approved shell extensions: Windows' own (as is its parent), of
// which only our value is ours.
inline constexpr std::string_view ApprovedKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
inline constexpr std::string_view LibraryPathToken = "<LibraryPath>";

// The rows of registration (Register) or of unregistration, in the order
// they are walked: the class, its server and the Approved value, then one
// handler key per served kind (compose/Compose.h). Unregistration removes
// the same keys, except handler keys another class has taken since, gives
// handler keys back the class registration found there, and gives .lnk
// files the shell's own shortcut class back as their info-tip handler.
std::vector<TRegistryRow> RegistryRows(bool Register);

// What registration needs to know about the library and the system.
struct TRegistrationHost {
  std::u16string LibraryPath;  // as InprocServer32 names it
  platform::TSystemVersion Version;
};

// The key under HKEY_CLASSES_ROOT whose default value names the info-tip
// handler of Owner, an extension (".txt") or a programmatic identifier:
// Owner\shellex\{00021500-0000-0000-C000-000000000046}.
std::string InfoTipHandlerKey(std::string_view Owner);

// Writes (Register) or removes the registry entries of the handler through
// Registry, then tells the shell. S_OK, or E_FAIL when a write failed;
// entries written before a failure stay. Unregistration leaves the keys
// both views share while Registry's other view still registers the class.
HRESULT UpdateRegistry(bool Register, platform::TRegistry &Registry, const TRegistrationHost &Host);

}  // namespace peekwell
