// Writes the registry part of the MSI package as WiX include files, from a
// registration run against the in-memory registry: the same rows, in the
// same views, that DllRegisterServer writes, so that the package and the
// library cannot disagree.
//
//   peekwell_msi_rows x64|x86|actions|sequence
//
// x64, x86: the RegistryValue elements of that architecture's component.
//   Its own view's entries (the class, its server) go in each; the handler
//   keys, which both views share, go in the x64 one.
// actions, sequence: the deferred custom actions (and their
//   InstallExecuteSequence rows) that run reg.exe:
//   - the Approved value of each view, written on install and deleted on
//     uninstall (each with its rollback). The Approved key and its parent
//     are Windows' own: as a Registry row the value's removal would take
//     them with it when nothing else is left in them, so the value is no row.
//   - on uninstall, what unregistration writes, since the Registry table
//     can only remove: the .lnk handler key goes back to the shell's own
//     class.
//   - other programs' handlers, kept as the library's registration keeps
//     them (with the searches that read each handler key and its record
//     when the installer starts).
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MemoryRegistry.h"
#include "shellext/PeekwellRegistration.h"
#include "shellext/Peekwell_impl.h"

namespace {

using peekwell::platform::TMemoryRegistry;
using peekwell::platform::TRegistryRoot;
using TOp = TMemoryRegistry::TOperation;

// What each component's InprocServer32 names: MSI puts in the installed
// file's short path, as the library's registration does.
constexpr std::string_view Placeholder = "<<LibraryPath>>";
const std::string FileReference[2] = {"[!PeekwellDll64]", "[!PeekwellDll86]"};

// The custom actions' first sequence number: after WriteRegistryValues
// (5000), and so after RemoveRegistryValues (2600).
constexpr int FirstSequence = 5005;

struct TRow {
  TRegistryRoot Root;
  std::string Key, Name, Data;
};

// Text that MSI would read as more than plain text is refused: brackets
// are formatted, a leading # makes a number, a name of + - * is a key
// operation, and a quote would end a command argument.
void CheckPlain(const std::string &Text, bool IsName) {
  if (Text.find_first_of("[]\"") != std::string::npos || (!Text.empty() && Text.front() == '#') ||
      (IsName && (Text == "+" || Text == "-" || Text == "*")))
    throw std::runtime_error("not plain registry text: " + Text);
}

std::string Xml(const std::string &Text) {
  std::string out;
  for (const char c : Text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// The text of a REG_SZ value; one written in UTF-16 (the library's path,
// here its placeholder) holds ASCII alone.
std::string Text(const peekwell::platform::TRegistryValue &Value) {
  std::string text;
  if (Value.Wide) {
    if (Value.Data.size() % 2 != 0) throw std::runtime_error("not a UTF-16 value");
    for (std::size_t i = 0; i < Value.Data.size(); i += 2) {
      if (Value.Data[i + 1] != 0 || Value.Data[i] >= 0x80)
        throw std::runtime_error("not plain text in a UTF-16 value");
      text.push_back(static_cast<char>(Value.Data[i]));
    }
  } else {
    text.assign(Value.Data.begin(), Value.Data.end());
  }
  if (text.empty() || text.back() != '\0') throw std::runtime_error("not a REG_SZ value");
  text.pop_back();
  return text;
}

// The values a walk wrote, in order, with the library path put back as
// its placeholder.
std::vector<TRow> Written(const TMemoryRegistry &Registry) {
  std::vector<TRow> rows;
  for (const auto &record : Registry.Journal()) {
    if (record.Operation != TOp::SetValue) continue;
    if (!record.Succeeded) throw std::runtime_error("a write was refused: " + record.Key);
    if (record.Value.Type != peekwell::platform::TRegistryType::String)
      throw std::runtime_error("not a string value: " + record.Key);
    TRow row{record.Root, record.Key, record.Name, Text(record.Value)};
    CheckPlain(row.Key, false);
    CheckPlain(row.Name, true);
    if (row.Data != Placeholder) CheckPlain(row.Data, false);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The values the library of view View (0: x64, 1: x86) writes on
// registration, or on unregistration when it is the last one registered.
std::vector<TRow> Rows(int View, bool Register) {
  TMemoryRegistry view64;
  TMemoryRegistry view86(view64);
  TMemoryRegistry &registry = View == 0 ? view64 : view86;
  const peekwell::TRegistrationHost host{std::u16string(Placeholder.begin(), Placeholder.end()),
                                         {2, 10}};
  if (peekwell::UpdateRegistry(Register, registry, host) != S_OK)
    throw std::runtime_error("the registration failed in memory");
  return Written(registry);
}

bool Shared(const TRow &Row) { return peekwell::platform::SharedBetweenViews(Row.Root, Row.Key); }

// A value of ours in a key that is not (written by reg.exe, not the table).
bool InWindowsKey(const TRow &Row) {
  return Row.Root == TRegistryRoot::LocalMachine && Row.Key == peekwell::ApprovedKey;
}

std::string KeyArgument(const TRow &Row) {
  return std::string("\"") + (Row.Root == TRegistryRoot::ClassesRoot ? "HKCR\\" : "HKLM\\") +
         Row.Key + "\" " + (Row.Name.empty() ? "/ve" : "/v \"" + Row.Name + "\"");
}
std::string AddCommand(const TRow &Row, int View) {
  return "add " + KeyArgument(Row) + " /d \"" + Row.Data +
         "\" /f /reg:" + (View == 0 ? "64" : "32");
}
std::string DeleteCommand(const TRow &Row, int View) {
  return "delete " + KeyArgument(Row) + " /f /reg:" + (View == 0 ? "64" : "32");
}

void PrintComponent(int View) {
  std::printf("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n");
  for (const auto &row : Rows(View, true)) {
    if (View == 1 && Shared(row)) continue;  // the x64 component writes it
    if (InWindowsKey(row)) continue;         // a custom action writes it
    const std::string data = row.Data == Placeholder ? FileReference[View] : row.Data;
    std::printf("  <RegistryValue Root=\"%s\" Key=\"%s\"%s%s%s Value=\"%s\" Type=\"string\"/>\n",
                row.Root == TRegistryRoot::ClassesRoot ? "HKCR" : "HKLM", Xml(row.Key).c_str(),
                row.Name.empty() ? "" : " Name=\"", Xml(row.Name).c_str(),
                row.Name.empty() ? "" : "\"", Xml(data).c_str());
  }
  std::printf("</Include>\n");
}

// Uninstall only, not the old product's removal in a major upgrade (whose
// successor writes the keys again), and only when the x64 component is
// really removed (not while another product still holds it).
constexpr const char *Uninstall = "REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE AND $PeekwellX64=2";
// Install, repair and the new product of an upgrade.
constexpr const char *Install = "NOT REMOVE~=\"ALL\"";

// One custom action running reg.exe: deferred (or rollback), elevated.
// Return "ignore" where the value may not be there to delete.
struct TAction {
  std::string Id, Command, Condition;
  bool Rollback;
  bool Check;
};

// The handler keys whose earlier value registration records (all but
// .lnk's), in registration order.
std::vector<std::string> RecordedHandlerKeys() {
  std::vector<std::string> keys;
  for (const auto &row : peekwell::RegistryRows(true))
    if (row.Action == peekwell::TRegistryAction::SetHandler) keys.push_back(row.Key);
  return keys;
}

std::string Was(std::size_t I) { return "PEEKWELLWAS" + std::to_string(I + 1); }
std::string Recorded(std::size_t I) { return "PEEKWELLREC" + std::to_string(I + 1); }

// Per handler key another class may hold, as the library does: on install,
// the class found there is recorded; on uninstall, a class that took the
// key since is put back (the Registry table removes the value whatever it
// holds), and a key still naming ours gets the recorded class; last, the
// record goes.
void AddHandlerActions(std::vector<TAction> &Actions) {
  const auto keys = RecordedHandlerKeys();
  std::string ours = "\"";  // (built in steps: GCC 12 warns of a + here wrongly)
  ours += peekwell::GuidText(peekwell::PeekwellClassId);
  ours += '"';
  const std::string record = std::string(peekwell::PreviousHandlersKey);
  const std::string install = Install, uninstall = Uninstall;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string handler = "\"HKCR\\" + keys[i] + "\" /ve";
    const std::string foreign = Was(i) + " AND " + Was(i) + " <> " + ours;
    Actions.push_back(
        {"PeekwellRecord" + n,
         "add \"HKLM\\" + record + "\" /v \"" + keys[i] + "\" /d \"[" + Was(i) + "]\" /f /reg:64",
         install + " AND " + foreign, false, true});
    Actions.push_back({"PeekwellPutBack" + n,
                       "add " + handler + " /d \"[" + Was(i) + "]\" /f /reg:64",
                       uninstall + " AND " + foreign, false, true});
    Actions.push_back(
        {"PeekwellGiveBack" + n, "add " + handler + " /d \"[" + Recorded(i) + "]\" /f /reg:64",
         uninstall + " AND " + Recorded(i) + " AND " + Was(i) + " = " + ours, false, true});
  }
  Actions.push_back(
      {"PeekwellForget", "delete \"HKLM\\" + record + "\" /f /reg:64", uninstall, false, false});
}

// Text for wixl, whose preprocessor reads $ as the start of a variable.
std::string Wix(const std::string &Text) {
  std::string out;
  for (const char c : Xml(Text)) {
    if (c == '$') out.push_back('$');
    out.push_back(c);
  }
  return out;
}

std::vector<TAction> Actions() {
  std::vector<TAction> actions;
  int n = 0;
  // Each view's Approved value: written on install, deleted on uninstall;
  // each rollback (sequenced before what it undoes) puts the value back as
  // it was.
  for (int view = 0; view < 2; ++view) {
    for (const auto &row : Rows(view, true)) {
      if (!InWindowsKey(row)) continue;
      ++n;
      const auto add = AddCommand(row, view), remove = DeleteCommand(row, view);
      actions.push_back({"PeekwellApproveUndo" + std::to_string(n), remove, Install, true, false});
      actions.push_back({"PeekwellApprove" + std::to_string(n), add, Install, false, true});
      actions.push_back({"PeekwellUnapproveUndo" + std::to_string(n), add, Uninstall, true, false});
      actions.push_back({"PeekwellUnapprove" + std::to_string(n), remove, Uninstall, false, false});
    }
  }
  // The unregistration writes, each as a reg.exe command line of its view.
  n = 0;
  for (int view = 0; view < 2; ++view) {
    for (const auto &row : Rows(view, false)) {
      if (view == 1 && Shared(row)) continue;
      if (row.Data == Placeholder) throw std::runtime_error("unregistration names the library");
      actions.push_back(
          {"PeekwellRestore" + std::to_string(++n), AddCommand(row, view), Uninstall, false, true});
    }
  }
  AddHandlerActions(actions);
  return actions;
}

void PrintActions() {
  std::printf("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n");
  // What each handler key and its record hold when the installer starts.
  const auto keys = RecordedHandlerKeys();
  const std::string record = std::string(peekwell::PreviousHandlersKey);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::printf(
        "  <Property Id=\"%s\"><RegistrySearch Id=\"PeekwellWas%zu\" Root=\"HKCR\" Key=\"%s\" "
        "Name=\"\" Type=\"raw\" Win64=\"yes\"/></Property>\n",
        Was(i).c_str(), i + 1, Wix(keys[i]).c_str());
    std::printf(
        "  <Property Id=\"%s\"><RegistrySearch Id=\"PeekwellRec%zu\" Root=\"HKLM\" Key=\"%s\" "
        "Name=\"%s\" Type=\"raw\" Win64=\"yes\"/></Property>\n",
        Recorded(i).c_str(), i + 1, Wix(record).c_str(), Wix(keys[i]).c_str());
  }
  std::printf(
      "  <CustomAction Id=\"PeekwellFindReg\" Property=\"PeekwellReg\" "
      "Value=\"[System64Folder]reg.exe\"/>\n");
  for (const auto &a : Actions())
    std::printf(
        "  <CustomAction Id=\"%s\" Property=\"PeekwellReg\" ExeCommand=\"%s\" "
        "Execute=\"%s\" Impersonate=\"no\" Return=\"%s\"/>\n",
        a.Id.c_str(), Wix(a.Command).c_str(), a.Rollback ? "rollback" : "deferred",
        a.Check ? "check" : "ignore");
  std::printf("</Include>\n");
}

void PrintSequence() {
  std::printf("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n");
  // The property every action runs: set on install and uninstall alike.
  std::printf("  <Custom Action=\"PeekwellFindReg\" Sequence=\"%d\"/>\n", FirstSequence);
  int sequence = FirstSequence;
  for (const auto &a : Actions())
    std::printf("  <Custom Action=\"%s\" Sequence=\"%d\">%s</Custom>\n", a.Id.c_str(), ++sequence,
                Wix(a.Condition).c_str());
  std::printf("</Include>\n");
}

}  // namespace

int main(int argc, char **argv) {
  const std::string what = argc == 2 ? argv[1] : "";
  try {
    if (what == "x64") {
      PrintComponent(0);
    } else if (what == "x86") {
      PrintComponent(1);
    } else if (what == "actions") {
      PrintActions();
    } else if (what == "sequence") {
      PrintSequence();
    } else {
      std::fprintf(stderr, "usage: peekwell_msi_rows x64|x86|actions|sequence\n");
      return 2;
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "peekwell_msi_rows: %s\n", e.what());
    return 1;
  }
  return 0;
}
