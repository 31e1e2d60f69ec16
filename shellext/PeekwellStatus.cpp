#include "shellext/PeekwellStatus.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "compose/Compose.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/Unicode.h"
#include "shellext/PeekwellRegistration.h"
#include "shellext/Peekwell_impl.h"

namespace peekwell {

namespace {

using platform::TRegistryRoot;

// The user's choice of program for an extension, kept by the file browser.
constexpr std::string_view FileExtsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// PE machine values (PE/COFF "Machine Types").
constexpr std::uint16_t MachineX86 = 0x014C;
constexpr std::uint16_t MachineX64 = 0x8664;
constexpr std::uint16_t MachineArm64 = 0xAA64;

// The DOS header's pointer to the PE signature, and how far into the file it
// may point: the signature and the machine field follow it.
constexpr std::size_t DosHeaderSize = 0x40;
constexpr std::size_t PeOffsetField = 0x3C;
constexpr std::uint32_t MaxPeOffset = 1u << 24;

// The PE machine of the file at Path, 0 when it is no PE file.
std::uint16_t MachineOf(const platform::TFilePath &Path) {
  platform::TFile file;
  if (!file.Open(Path)) return 0;
  std::array<std::uint8_t, DosHeaderSize> dos{};
  if (file.ReadAt(0, dos) != static_cast<std::int64_t>(dos.size())) return 0;
  TByteReader header(dos);
  if (header.U16LE() != 0x5A4D) return 0;  // "MZ"
  header.Seek(PeOffsetField);
  const std::uint32_t peOffset = header.U32LE();
  if (!header.Ok() || peOffset > MaxPeOffset) return 0;
  std::array<std::uint8_t, 6> signature{};
  if (file.ReadAt(peOffset, signature) != static_cast<std::int64_t>(signature.size())) return 0;
  TByteReader pe(signature);
  if (pe.U32LE() != 0x00004550) return 0;  // "PE\0\0"
  return pe.U16LE();
}

// The machine whose programs use a view: the browser's for its own view,
// x86 for the 32-bit view beside it.
std::uint16_t MachineOfView(const TStatus &Status, const TViewStatus &View) {
  return &View == &Status.Views.front() ? Status.BrowserMachine : MachineX86;
}

// Whether the programs of View load its library.
bool Loads(const TStatus &Status, const TViewStatus &View) {
  return View.Registered && View.LibraryExists && View.Machine == MachineOfView(Status, View);
}

TKindStatus KindStatus(platform::TRegistry &Registry, std::string_view Extension,
                       const std::string &ClassKey) {
  TKindStatus kind;
  kind.Extension = std::string(Extension);
  kind.ProgId = platform::StringValueText(
      Registry, TRegistryRoot::CurrentUser,
      std::string(FileExtsKey) + kind.Extension + "\\UserChoice", "ProgId");
  kind.UserChoice = !kind.ProgId.empty();
  if (!kind.UserChoice)
    kind.ProgId =
        platform::StringValueText(Registry, TRegistryRoot::ClassesRoot, kind.Extension, "");
  if (!kind.ProgId.empty()) {
    const std::string progIdKey = InfoTipHandlerKey(kind.ProgId);
    kind.ProgIdHandler = Registry.KeyExists(TRegistryRoot::ClassesRoot, progIdKey);
    if (kind.ProgIdHandler) kind.HandlerKey = progIdKey;
  }
  if (kind.HandlerKey.empty()) kind.HandlerKey = InfoTipHandlerKey(kind.Extension);
  kind.Handler =
      platform::StringValueText(Registry, TRegistryRoot::ClassesRoot, kind.HandlerKey, "");
  kind.Ours = platform::SameRegistryName(kind.Handler, ClassKey);
  return kind;
}

TViewStatus ViewStatus(platform::TRegistry &Registry, int Bits, const std::string &ClassKey) {
  TViewStatus view;
  view.Bits = Bits;
  const auto path = Registry.QueryWideString(TRegistryRoot::ClassesRoot,
                                             "CLSID\\" + ClassKey + "\\InprocServer32", "");
  view.Registered = path.has_value() && !path->empty();
  if (view.Registered) {
    view.LibraryPath = *path;
    const platform::TFilePath file(view.LibraryPath);
    view.LibraryExists = platform::OpenFailure(file).empty();
    if (view.LibraryExists) view.Machine = MachineOf(file);
  }
  view.Approved =
      Registry.QueryValue(TRegistryRoot::LocalMachine, std::string(ApprovedKey), ClassKey)
          .has_value();
  return view;
}

}  // namespace

std::string MachineName(std::uint16_t Machine) {
  switch (Machine) {
    case MachineX86:
      return "x86";
    case MachineX64:
      return "x64";
    case MachineArm64:
      return "ARM64";
    default: {
      char text[16];
      std::snprintf(text, sizeof(text), "machine 0x%04X", static_cast<unsigned>(Machine));
      return text;
    }
  }
}

TStatus ReadStatus(platform::TRegistry &Registry, bool OwnViewIs64, std::uint16_t BrowserMachine) {
  const std::string classKey = GuidText(PeekwellClassId);
  TStatus status;
  status.BrowserMachine = BrowserMachine;
  for (const auto &served : ServedKinds)
    status.Kinds.push_back(KindStatus(Registry, served.Extension, classKey));
  // The file browser is a 64-bit program wherever there is a 64-bit view.
  platform::TRegistry *other = Registry.OtherView();
  if (other == nullptr) {
    status.Views.push_back(ViewStatus(Registry, OwnViewIs64 ? 64 : 32, classKey));
  } else {
    platform::TRegistry &view64 = OwnViewIs64 ? Registry : *other;
    platform::TRegistry &view32 = OwnViewIs64 ? *other : Registry;
    status.Views.push_back(ViewStatus(view64, 64, classKey));
    status.Views.push_back(ViewStatus(view32, 32, classKey));
  }
  const TViewStatus &browser = status.Views.front();
  bool allOurs = true;
  for (const auto &kind : status.Kinds) allOurs = allOurs && kind.Ours;
  status.Reaches = allOurs && Loads(status, browser);
  return status;
}

std::string FormatStatus(const TStatus &Status) {
  std::string out;
  const std::string classKey = GuidText(PeekwellClassId);
  int notOurs = 0;
  for (const auto &kind : Status.Kinds) {
    out += kind.Extension + ": ";
    if (kind.Handler.empty()) {
      out += "no info-tip handler: HKCR\\" + kind.HandlerKey + " names none";
    } else {
      out += kind.Ours ? "Peekwell's handler " : "another program's handler ";
      out += kind.Handler + ", from HKCR\\" + kind.HandlerKey;
    }
    if (kind.ProgId.empty()) {
      out += " (no ProgID)";
    } else {
      out += " (ProgID " + kind.ProgId + ", " +
             (kind.UserChoice ? "the user's choice" : "the extension's default value") +
             (kind.ProgIdHandler ? ", carries its own handler key, which comes first)"
                                 : ", carries no handler key of its own)");
    }
    out += '\n';
    if (!kind.Ours) ++notOurs;
  }
  for (const auto &view : Status.Views) {
    out += std::to_string(view.Bits) + "-bit view: " + classKey;
    if (!view.Registered) {
      out += " is not registered";
    } else {
      out += " is " + platform::WideToUtf8(view.LibraryPath) + " (";
      out += view.LibraryExists
                 ? (view.Machine != 0 ? MachineName(view.Machine) : "no program file")
                 : "missing";
      const std::uint16_t machine = MachineOfView(Status, view);
      if (view.LibraryExists && view.Machine != 0 && view.Machine != machine)
        out += ", which " + MachineName(machine) + " programs cannot load";
      out += ")";
    }
    out += view.Approved ? ", on the Approved list\n" : ", not on the Approved list\n";
  }
  if (Status.Reaches) {
    out += "Every kind reaches Peekwell's handler.\n";
  } else {
    const TViewStatus &browser = Status.Views.front();
    if (notOurs > 0)
      out += std::to_string(notOurs) + " of " + std::to_string(Status.Kinds.size()) +
             " kinds do not name Peekwell's handler.\n";
    if (!Loads(Status, browser))
      out += "The file browser (" + MachineName(Status.BrowserMachine) +
             ") cannot load Peekwell's handler from its view.\n";
  }
  return out;
}

}  // namespace peekwell
