// Why a tip does or does not show: for each served extension, the info-tip
// handler the shell will ask and where it found it, and our class as each
// view of the registry registers it. The report of peekwell --status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace peekwell {

// Where the shell looks for the info-tip handler of one extension, in its
// order: the ProgID in force (the user's choice, else the extension's
// default value), if that carries a handler key of its own; else the
// extension's own handler key.
struct TKindStatus {
  std::string Extension;       // ".mp3"
  std::string ProgId;          // empty when there is none
  bool UserChoice = false;     // the ProgID is the user's choice (else the default value)
  bool ProgIdHandler = false;  // the ProgID carries its own handler key
  std::string HandlerKey;      // the key the handler is read from, under HKEY_CLASSES_ROOT
  std::string Handler;         // the class it names; empty when the key is missing or empty
  bool Ours = false;           // Handler is Peekwell's class
};

// Our class as one view of the registry registers it.
struct TViewStatus {
  int Bits = 64;               // the view of 64-bit (or 32-bit) programs
  bool Registered = false;     // CLSID\{class}\InprocServer32 names a library
  std::u16string LibraryPath;  // as InprocServer32 names it
  bool LibraryExists = false;  // it opens as a file
  std::uint16_t Machine = 0;   // its PE machine; 0 when it is no PE file
  bool Approved = false;       // on the Approved list of that view
};

struct TStatus {
  std::vector<TKindStatus> Kinds;  // one per served kind, in the table's order
  std::vector<TViewStatus> Views;  // the file browser's view first
  std::uint16_t BrowserMachine = 0;
  // Every kind names our class, and the browser's view registers a library
  // that is there and of an architecture that view's programs load.
  bool Reaches = false;
};

// Reads the status from Registry (this program's view) and its other view.
// OwnViewIs64: this program's view is the 64-bit one (a 64-bit program);
// otherwise it is the 32-bit one, and the 64-bit one is the other view
// where there is one. BrowserMachine: the PE machine of the file browser
// (platform::NativeMachine), which loads only a library of its own machine.
TStatus ReadStatus(platform::TRegistry &Registry, bool OwnViewIs64, std::uint16_t BrowserMachine);

// The report: one line per kind, one per view, then a summary line; UTF-8,
// lines ending in LF.
std::string FormatStatus(const TStatus &Status);

// The name of a PE machine value ("x64", "x86", "ARM64"), or its number.
std::string MachineName(std::uint16_t Machine);

}  // namespace peekwell
