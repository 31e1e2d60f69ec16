// Registration and unregistration, written into an in-memory registry: the
// exact keys, value names and REG_SZ bytes, their order, the .lnk rule, the
// failures, the notice to the shell, and both architectures registered side
// by side in the two views of a 64-bit system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/MemoryRegistry.h"
#include "platform/Unicode.h"
#include "shellext/PeekwellFactory.h"
#include "shellext/PeekwellRegistration.h"
#include "shellext/Peekwell_impl.h"

namespace peekwell {
namespace {

using platform::TMemoryRegistry;
using platform::TRegistryRoot;
using TOp = TMemoryRegistry::TOperation;

constexpr const char *ClassKey = "{DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}";
constexpr const char *Approved =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
constexpr const char *ShellLinkClass = "{00021401-0000-0000-C000-000000000046}";
const std::vector<std::string> Extensions = {".mp3", ".wav", ".wma", ".ogg", ".ape", ".txt",
                                             ".ini", ".log", ".diz", ".exe", ".dll", ".ocx",
                                             ".bak", ".que", ".lnk", ".bat"};

std::string Handler(const std::string &Extension) {
  return Extension + "\\shellex\\{00021500-0000-0000-C000-000000000046}";
}

std::string Class(const std::string &Tail = "") { return std::string("CLSID\\") + ClassKey + Tail; }

const TRegistrationHost Host{u"C:\\PROGRA~1\\PEEKWE~1\\Peekwell.dll", {2, 6}};

// One journal entry, written out for comparison: operation, root, key,
// value name and, for writes, the bytes with the NUL shown as \0.
std::string Line(const TMemoryRegistry::TRecord &R) {
  static const char *const ops[] = {"create", "set", "delete-key", "delete-value", "notify"};
  if (R.Operation == TOp::NotifyAssociations) return "notify";
  std::string line = ops[static_cast<int>(R.Operation)];
  line += R.Root == TRegistryRoot::ClassesRoot ? " HKCR\\" : " HKLM\\";
  line += R.Key;
  if (R.Operation == TOp::SetValue || R.Operation == TOp::DeleteValue) line += " [" + R.Name + "]";
  if (R.Operation == TOp::SetValue && R.Value.Wide) {
    // Written in UTF-16: shown in UTF-8, each zero unit as \0.
    line += R.Value.Type == platform::TRegistryType::String ? " REG_SZ(UTF-16) " : " ? ";
    std::u16string units;
    for (std::size_t i = 0; i + 1 < R.Value.Data.size(); i += 2)
      units.push_back(static_cast<char16_t>(R.Value.Data[i] | R.Value.Data[i + 1] << 8));
    std::size_t from = 0;
    for (std::size_t zero; (zero = units.find(u'\0', from)) != std::u16string::npos;
         from = zero + 1)
      line += platform::WideToUtf8(units.substr(from, zero - from)) + "\\0";
    line += platform::WideToUtf8(units.substr(from));
  } else if (R.Operation == TOp::SetValue) {
    line += R.Value.Type == platform::TRegistryType::String ? " REG_SZ " : " ? ";
    for (const auto b : R.Value.Data) {
      if (b == 0)
        line += "\\0";
      else
        line.push_back(static_cast<char>(b));
    }
  }
  if (!R.Succeeded) line += " (refused)";
  return line;
}

std::vector<std::string> Lines(const TMemoryRegistry &Registry) {
  std::vector<std::string> lines;
  for (const auto &r : Registry.Journal()) lines.push_back(Line(r));
  return lines;
}

std::string Default(TMemoryRegistry &Registry, const std::string &Key) {
  const auto value = Registry.QueryValue(TRegistryRoot::ClassesRoot, Key, "");
  if (!value) return "(none)";
  return std::string(value->Data.begin(), value->Data.end());
}

TEST(Registration, WritesTheClassApprovedValueAndSixteenHandlersInOrder) {
  TMemoryRegistry registry;
  EXPECT_EQ(UpdateRegistry(true, registry, Host), S_OK);

  std::vector<std::string> expected = {
      std::string("set HKCR\\") + Class() + " [] REG_SZ Peekwell Shell Extension\\0",
      "set HKCR\\" + Class("\\InprocServer32") +
          " [] REG_SZ(UTF-16) C:\\PROGRA~1\\PEEKWE~1\\Peekwell.dll\\0",
      "set HKCR\\" + Class("\\InprocServer32") + " [ThreadingModel] REG_SZ Apartment\\0",
      std::string("create HKLM\\") + Approved,
      std::string("set HKLM\\") + Approved + " [" + ClassKey +
          "] REG_SZ Peekwell Shell Extension\\0",
  };
  for (const auto &ext : Extensions)
    expected.push_back("set HKCR\\" + Handler(ext) + " [] REG_SZ " + ClassKey + "\\0");
  // The shell hears of it once, after the last write.
  expected.push_back("notify");
  EXPECT_EQ(Lines(registry), expected);

  // No programmatic identifier anywhere.
  for (const auto &key : registry.Keys(TRegistryRoot::ClassesRoot)) {
    EXPECT_EQ(key.find("ProgID"), std::string::npos) << key;
    EXPECT_EQ(key.find("Peekwell Extension"), std::string::npos) << key;
  }
}

// regsvr32 from a folder the ANSI code page cannot hold used to write '?'
// for each such character: a class that reported success and never loaded.
TEST(Registration, TheLibraryPathIsWrittenInUtf16WhateverItsFolderIsNamed) {
  const std::u16string folders[] = {
      u"C:\\Users\\\u0414\u043C\u0438\u0442\u0440\u0438\u0439\\Peekwell\\Peekwell.dll",
      u"C:\\\u30D4\u30FC\u30AF \u30A6\u30A7\u30EB\\x64\\Peekwell.dll",
      u"C:\\Peekwell\\Peekwell.dll",
  };
  for (const auto &path : folders) {
    SCOPED_TRACE(platform::WideToUtf8(path));
    TMemoryRegistry registry;
    ASSERT_EQ(UpdateRegistry(true, registry, TRegistrationHost{path, {2, 10}}), S_OK);
    const auto server =
        registry.QueryWideString(TRegistryRoot::ClassesRoot, Class("\\InprocServer32"), "");
    ASSERT_TRUE(server);
    EXPECT_EQ(*server, path);
    // The UTF-16 bytes themselves, with a zero unit at the end.
    const auto written = std::find_if(
        registry.Journal().begin(), registry.Journal().end(),
        [](const auto &r) { return r.Key == Class("\\InprocServer32") && r.Name.empty(); });
    ASSERT_NE(written, registry.Journal().end());
    EXPECT_TRUE(written->Value.Wide);
    EXPECT_EQ(written->Value.Data, platform::WideStringValueData(path));
    // Every other value stays ANSI text.
    for (const auto &r : registry.Journal()) {
      if (r.Operation == TOp::SetValue && &r != &*written) {
        EXPECT_FALSE(r.Value.Wide) << r.Key;
      }
    }
  }
}

TEST(Registration, UnregistersInOrderAndGivesShortcutsBackTheirOwnTip) {
  TMemoryRegistry registry;
  ASSERT_EQ(UpdateRegistry(true, registry, Host), S_OK);
  registry.ClearJournal();
  EXPECT_EQ(UpdateRegistry(false, registry, Host), S_OK);

  std::vector<std::string> expected = {
      "delete-key HKCR\\" + Class("\\InprocServer32"),
      "delete-key HKCR\\" + Class(),
      std::string("create HKLM\\") + Approved,
      std::string("delete-value HKLM\\") + Approved + " [" + ClassKey + "]",
  };
  for (const auto &ext : Extensions)
    if (ext != ".lnk") expected.push_back("delete-key HKCR\\" + Handler(ext));
  expected.push_back("set HKCR\\" + Handler(".lnk") + " [] REG_SZ " + ShellLinkClass + "\\0");
  expected.push_back("notify");
  EXPECT_EQ(Lines(registry), expected);

  EXPECT_FALSE(registry.KeyExists(TRegistryRoot::ClassesRoot, Class()));
  EXPECT_FALSE(registry.QueryValue(TRegistryRoot::LocalMachine, Approved, ClassKey));
  for (const auto &ext : Extensions) {
    SCOPED_TRACE(ext);
    // Only the leaf goes; the shellex key above it stays.
    EXPECT_TRUE(registry.KeyExists(TRegistryRoot::ClassesRoot, ext + "\\shellex"));
    EXPECT_EQ(registry.KeyExists(TRegistryRoot::ClassesRoot, Handler(ext)), ext == ".lnk");
  }
  EXPECT_EQ(Default(registry, Handler(".lnk")), std::string(ShellLinkClass) + '\0');
}

TEST(Registration, TheShortcutKeyIsGivenBackOnWindowsNt5AndLater) {
  struct Case {
    const char *Name;
    platform::TSystemVersion Version;
    bool Restored;
  };
  const Case cases[] = {
      {"Windows 2000", {2, 5}, true},
      {"Windows 10", {2, 10}, true},
      {"Windows NT 4.0", {2, 4}, false},
      {"Windows 98", {1, 4}, false},
      {"Windows 9x reporting 5", {1, 5}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryRegistry registry;
    const TRegistrationHost host{Host.LibraryPath, c.Version};
    ASSERT_EQ(UpdateRegistry(true, registry, host), S_OK);
    EXPECT_EQ(UpdateRegistry(false, registry, host), S_OK);
    EXPECT_EQ(Default(registry, Handler(".lnk")),
              std::string(c.Restored ? ShellLinkClass : ClassKey) + '\0');
  }
}

TEST(Registration, UnregisteringWhatIsNotRegisteredSucceeds) {
  TMemoryRegistry registry;
  EXPECT_EQ(UpdateRegistry(false, registry, Host), S_OK);
  EXPECT_EQ(UpdateRegistry(false, registry, Host), S_OK);
  EXPECT_FALSE(registry.KeyExists(TRegistryRoot::ClassesRoot, Class()));
  EXPECT_EQ(Default(registry, Handler(".lnk")), std::string(ShellLinkClass) + '\0');
}

TEST(Registration, WithoutAccessToTheMachineKeyTheApprovedValueIsSkipped) {
  TMemoryRegistry registry;
  registry.RefuseWhen([](const auto &r) { return r.Root == TRegistryRoot::LocalMachine; });
  EXPECT_EQ(UpdateRegistry(true, registry, Host), S_OK);
  EXPECT_FALSE(registry.KeyExists(TRegistryRoot::LocalMachine, Approved));
  for (const auto &ext : Extensions)
    EXPECT_EQ(Default(registry, Handler(ext)), std::string(ClassKey) + '\0') << ext;
  EXPECT_EQ(UpdateRegistry(false, registry, Host), S_OK);
}

TEST(Registration, AFailedWriteIsAFailureAndKeepsWhatWasWritten) {
  struct Case {
    const char *Name;
    bool Register;
    std::string RefusedKey;               // SetValue on this key is refused
    std::string RefusedName;              // ... with this value name
    std::vector<std::string> StillThere;  // default values of these keys are set
    std::vector<std::string> NotWritten;
  };
  const Case cases[] = {
      {"fifth handler",
       true,
       Handler(".ape"),
       "",
       {Class(), Handler(".mp3"), Handler(".ogg")},
       {Handler(".ape"), Handler(".txt"), Handler(".bat")}},
      {"server path", true, Class("\\InprocServer32"), "", {Class()}, {Handler(".mp3")}},
      {"approved value", true, Approved, ClassKey, {Class("\\InprocServer32")}, {Handler(".mp3")}},
      {"shortcut key on unregistration", false, Handler(".lnk"), "", {}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryRegistry registry;
    registry.RefuseWhen([&](const TMemoryRegistry::TRecord &r) {
      return r.Operation == TOp::SetValue && r.Key == c.RefusedKey && r.Name == c.RefusedName;
    });
    EXPECT_EQ(UpdateRegistry(c.Register, registry, Host), E_FAIL);
    // What was written is announced all the same.
    ASSERT_FALSE(registry.Journal().empty());
    EXPECT_EQ(registry.Journal().back().Operation, TOp::NotifyAssociations);
    for (const auto &key : c.StillThere) EXPECT_NE(Default(registry, key), "(none)") << key;
    for (const auto &key : c.NotWritten)
      EXPECT_FALSE(registry.KeyExists(TRegistryRoot::ClassesRoot, key)) << key;
  }
}

TEST(Registration, RefusedDeletionsAreNoError) {
  TMemoryRegistry registry;
  ASSERT_EQ(UpdateRegistry(true, registry, Host), S_OK);
  registry.RefuseWhen([](const TMemoryRegistry::TRecord &r) {
    return r.Operation == TOp::DeleteKey || r.Operation == TOp::DeleteValue;
  });
  EXPECT_EQ(UpdateRegistry(false, registry, Host), S_OK);
}

TEST(Registration, WithoutALibraryPathNothingIsWritten) {
  TMemoryRegistry registry;
  EXPECT_EQ(UpdateRegistry(true, registry, TRegistrationHost{u"", {2, 10}}), E_FAIL);
  EXPECT_TRUE(registry.Journal().empty());
}

TEST(Registration, TheExportsUseTheSystemRegistry) {
  EXPECT_EQ(ServerRegister(), S_OK);
  auto &system = platform::SystemRegistry();
  const auto value = system.QueryValue(TRegistryRoot::ClassesRoot, Handler(".que"), "");
  ASSERT_TRUE(value);
  EXPECT_EQ(std::string(value->Data.begin(), value->Data.end()), std::string(ClassKey) + '\0');
  const auto path =
      system.QueryWideString(TRegistryRoot::ClassesRoot, Class("\\InprocServer32"), "");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, platform::LibraryPath());
  EXPECT_EQ(ServerUnregister(), S_OK);
  EXPECT_FALSE(system.KeyExists(TRegistryRoot::ClassesRoot, Handler(".que")));
}

// Both DLLs on 64-bit Windows: each registers its class in its own view, and
// the handler keys, one set for both views, stay until the last one is
// unregistered.
TEST(Registration, BothArchitecturesShareTheHandlerKeysUntilTheLastIsUnregistered) {
  enum TView { X64, X86 };
  struct TStep {
    TView View;
    bool Register;
  };
  struct Case {
    const char *Name;
    std::vector<TStep> Steps;
    bool Class64, Class86;  // each view's class key is there
    bool Handlers;          // the handler keys name the class (.lnk included)
  };
  const Case cases[] = {
      {"both registered", {{X64, true}, {X86, true}}, true, true, true},
      {"x64 out, x86 stays", {{X64, true}, {X86, true}, {X64, false}}, false, true, true},
      {"x86 out, x64 stays", {{X64, true}, {X86, true}, {X86, false}}, true, false, true},
      {"x64 out twice", {{X64, true}, {X86, true}, {X64, false}, {X64, false}}, false, true, true},
      {"x64 out, then x86",
       {{X64, true}, {X86, true}, {X64, false}, {X86, false}},
       false,
       false,
       false},
      {"x86 out, then x64",
       {{X86, true}, {X64, true}, {X86, false}, {X64, false}},
       false,
       false,
       false},
      {"x64 alone", {{X64, true}, {X64, false}}, false, false, false},
      {"x86 alone", {{X86, true}, {X86, false}}, false, false, false},
      {"x86 out before it was in", {{X64, true}, {X86, false}}, true, false, true},
  };
  const std::string path64 = "C:\\PROGRA~1\\Peekwell\\x64\\Peekwell.dll";
  const std::string path86 = "C:\\PROGRA~1\\Peekwell\\x86\\Peekwell.dll";
  const TRegistrationHost host64{platform::Utf8ToWide(path64), {2, 10}};
  const TRegistrationHost host86{platform::Utf8ToWide(path86), {2, 10}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryRegistry view64;
    TMemoryRegistry view86(view64);
    for (const auto &step : c.Steps)
      ASSERT_EQ(UpdateRegistry(step.Register, step.View == X64 ? view64 : view86,
                               step.View == X64 ? host64 : host86),
                S_OK);
    const std::string server = Class("\\InprocServer32");
    EXPECT_EQ(Default(view64, server), c.Class64 ? path64 + '\0' : "(none)");
    EXPECT_EQ(Default(view86, server), c.Class86 ? path86 + '\0' : "(none)");
    EXPECT_EQ(view64.QueryValue(TRegistryRoot::LocalMachine, Approved, ClassKey).has_value(),
              c.Class64);
    EXPECT_EQ(view86.QueryValue(TRegistryRoot::LocalMachine, Approved, ClassKey).has_value(),
              c.Class86);
    for (const auto &ext : Extensions) {
      SCOPED_TRACE(ext);
      const std::string none = ext == ".lnk" ? std::string(ShellLinkClass) + '\0' : "(none)";
      const std::string want = c.Handlers ? std::string(ClassKey) + '\0' : none;
      // One key, whichever view asks.
      EXPECT_EQ(Default(view64, Handler(ext)), want);
      EXPECT_EQ(Default(view86, Handler(ext)), want);
    }
  }
}

// Another program's handler: recorded when registration takes its key over,
// given back on unregistration; a key another class has taken since stays
// as it is. Steps run in order on a 64-bit system's two views.
TEST(Registration, OtherProgramsHandlersAreRecordedAndGivenBack) {
  constexpr const char *Foreign = "{11111111-2222-3333-4444-555555555555}";
  constexpr const char *Later = "{66666666-7777-8888-9999-AAAAAAAAAAAA}";
  enum TStep { Reg64, Reg86, Unreg64, Unreg86, ForeignTakesMp3, ForeignTakesLnk };
  struct Case {
    const char *Name;
    const char *Mp3Before;  // the .mp3 handler before the first step; null: none
    std::vector<TStep> Steps;
    std::string Mp3After;  // the .mp3 handler's value at the end
    std::string LnkAfter;
  };
  const std::string ours = std::string(ClassKey) + '\0';
  const std::string shell = std::string(ShellLinkClass) + '\0';
  const Case cases[] = {
      {"foreign before, given back", Foreign, {Reg64, Unreg64}, std::string(Foreign) + '\0', shell},
      {"none before, deleted", nullptr, {Reg64, Unreg64}, "(none)", shell},
      {"taken after registration, left",
       nullptr,
       {Reg64, ForeignTakesMp3, Unreg64},
       std::string(Later) + '\0',
       shell},
      {"foreign before and another after, the later stays",
       Foreign,
       {Reg64, ForeignTakesMp3, Unreg64},
       std::string(Later) + '\0',
       shell},
      {"registered twice, the first record kept",
       Foreign,
       {Reg64, Reg64, Unreg64},
       std::string(Foreign) + '\0',
       shell},
      {"both views, x64 out first",
       Foreign,
       {Reg64, Reg86, Unreg64, Unreg86},
       std::string(Foreign) + '\0',
       shell},
      {"both views, x86 out first",
       Foreign,
       {Reg64, Reg86, Unreg86, Unreg64},
       std::string(Foreign) + '\0',
       shell},
      {"x86 registered first",
       Foreign,
       {Reg86, Reg64, Unreg86, Unreg64},
       std::string(Foreign) + '\0',
       shell},
      {"both views, still one registered", Foreign, {Reg64, Reg86, Unreg64}, ours, ours},
      {"shortcuts taken by another class, left",
       nullptr,
       {Reg64, ForeignTakesLnk, Unreg64},
       "(none)",
       std::string(Later) + '\0'},
  };
  const TRegistrationHost host86{u"C:\\PROGRA~1\\Peekwell\\x86\\Peekwell.dll", {2, 10}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryRegistry view64;
    TMemoryRegistry view86(view64);
    if (c.Mp3Before) {
      ASSERT_TRUE(view64.SetValue(TRegistryRoot::ClassesRoot, Handler(".mp3"), "",
                                  platform::TRegistryType::String,
                                  platform::StringValueData(c.Mp3Before)));
    }
    for (const TStep step : c.Steps) {
      switch (step) {
        case Reg64:
        case Unreg64:
          ASSERT_EQ(UpdateRegistry(step == Reg64, view64, Host), S_OK);
          break;
        case Reg86:
        case Unreg86:
          ASSERT_EQ(UpdateRegistry(step == Reg86, view86, host86), S_OK);
          break;
        case ForeignTakesMp3:
        case ForeignTakesLnk:
          ASSERT_TRUE(view64.SetValue(
              TRegistryRoot::ClassesRoot, Handler(step == ForeignTakesMp3 ? ".mp3" : ".lnk"), "",
              platform::TRegistryType::String, platform::StringValueData(Later)));
          break;
      }
      // While registered, the record holds the class found before, and only that.
      if (step == Reg64 || step == Reg86) {
        TMemoryRegistry &view = step == Reg64 ? view64 : view86;
        const auto recorded =
            view.QueryValue(TRegistryRoot::LocalMachine, "SOFTWARE\\Peekwell", Handler(".mp3"));
        if (c.Mp3Before && (step == c.Steps.front() || recorded)) {
          EXPECT_EQ(recorded ? std::string(recorded->Data.begin(), recorded->Data.end()) : "",
                    std::string(c.Mp3Before) + '\0');
        }
        EXPECT_FALSE(
            view.QueryValue(TRegistryRoot::LocalMachine, "SOFTWARE\\Peekwell", Handler(".lnk")));
      }
    }
    EXPECT_EQ(Default(view64, Handler(".mp3")), c.Mp3After);
    EXPECT_EQ(Default(view64, Handler(".lnk")), c.LnkAfter);
    EXPECT_EQ(Default(view64, Handler(".txt")), c.LnkAfter == ours ? ours : "(none)");
    // The last one out leaves no record behind.
    if (c.LnkAfter != ours) {
      EXPECT_FALSE(view64.KeyExists(TRegistryRoot::LocalMachine, "SOFTWARE\\Peekwell"));
      EXPECT_FALSE(view86.KeyExists(TRegistryRoot::LocalMachine, "SOFTWARE\\Peekwell"));
    }
  }
}

TEST(Registration, AHandlerThatCannotBeRecordedIsNotOverwritten) {
  TMemoryRegistry registry;
  ASSERT_TRUE(registry.SetValue(
      TRegistryRoot::ClassesRoot, Handler(".ogg"), "", platform::TRegistryType::String,
      platform::StringValueData("{ABCDEF00-0000-0000-0000-000000000000}")));
  registry.RefuseWhen([](const TMemoryRegistry::TRecord &r) {
    return r.Operation == TOp::SetValue && r.Key == "SOFTWARE\\Peekwell";
  });
  EXPECT_EQ(UpdateRegistry(true, registry, Host), E_FAIL);
  EXPECT_EQ(Default(registry, Handler(".ogg")),
            std::string("{ABCDEF00-0000-0000-0000-000000000000}") + '\0');
  EXPECT_EQ(Default(registry, Handler(".wma")), std::string(ClassKey) + '\0');
}

TEST(Registration, OnASystemWithOneViewThereIsNoOtherLibraryToWaitFor) {
  TMemoryRegistry registry;
  EXPECT_EQ(registry.OtherView(), nullptr);
  ASSERT_EQ(UpdateRegistry(true, registry, Host), S_OK);
  ASSERT_EQ(UpdateRegistry(false, registry, Host), S_OK);
  EXPECT_EQ(Default(registry, Handler(".txt")), "(none)");
  EXPECT_EQ(Default(registry, Handler(".lnk")), std::string(ShellLinkClass) + '\0');
}

TEST(MemoryRegistry, BehavesAsTheRegistryDoes) {
  TMemoryRegistry registry;
  const auto data = platform::StringValueData("x");
  EXPECT_EQ(data, (std::vector<std::uint8_t>{'x', 0}));
  ASSERT_TRUE(registry.SetValue(TRegistryRoot::ClassesRoot, "A\\B\\C", "N",
                                platform::TRegistryType::String, data));
  // Names compare without regard to case; keys above are created.
  EXPECT_TRUE(registry.KeyExists(TRegistryRoot::ClassesRoot, "a\\b"));
  EXPECT_TRUE(registry.QueryValue(TRegistryRoot::ClassesRoot, "a\\B\\c", "n"));
  EXPECT_FALSE(registry.KeyExists(TRegistryRoot::LocalMachine, "A"));
  // A key with subkeys stays; a missing key or value cannot be deleted.
  EXPECT_FALSE(registry.DeleteKey(TRegistryRoot::ClassesRoot, "A\\B"));
  EXPECT_TRUE(registry.SetValue(TRegistryRoot::ClassesRoot, "A\\B-x", "",
                                platform::TRegistryType::String, data));
  EXPECT_FALSE(registry.DeleteKey(TRegistryRoot::ClassesRoot, "A\\B"));
  EXPECT_FALSE(registry.DeleteKey(TRegistryRoot::ClassesRoot, "A\\Z"));
  EXPECT_FALSE(registry.DeleteValue(TRegistryRoot::ClassesRoot, "A\\B\\C", "other"));
  EXPECT_TRUE(registry.DeleteValue(TRegistryRoot::ClassesRoot, "A\\B\\C", "N"));
  EXPECT_TRUE(registry.DeleteKey(TRegistryRoot::ClassesRoot, "A\\B\\C"));
  EXPECT_TRUE(registry.DeleteKey(TRegistryRoot::ClassesRoot, "A\\B"));
  EXPECT_FALSE(registry.CreateKey(TRegistryRoot::ClassesRoot, "A\\\\B"));
  // A text written in UTF-16 reads back whole in UTF-16, and in the code
  // page (characters it lacks as '?') by the ANSI read; an ANSI text reads
  // in UTF-16 too.
  const std::u16string wide = u"C:\\\u0414\u0430 \u00E9.dll";
  ASSERT_TRUE(registry.SetWideString(TRegistryRoot::ClassesRoot, "W", "", wide));
  EXPECT_EQ(registry.QueryWideString(TRegistryRoot::ClassesRoot, "w", ""), wide);
  const auto ansi = registry.QueryValue(TRegistryRoot::ClassesRoot, "W", "");
  ASSERT_TRUE(ansi);
  EXPECT_FALSE(ansi->Wide);
  EXPECT_EQ(ansi->Data, platform::StringValueData("C:\\?? \xE9.dll"));
  ASSERT_TRUE(registry.SetValue(TRegistryRoot::ClassesRoot, "W", "n",
                                platform::TRegistryType::String, data));
  EXPECT_EQ(registry.QueryWideString(TRegistryRoot::ClassesRoot, "W", "n"), u"x");
  EXPECT_FALSE(registry.QueryWideString(TRegistryRoot::ClassesRoot, "W", "none"));
}

TEST(MemoryRegistry, TwoViewsShareAllButTheRedirectedKeys) {
  TMemoryRegistry view64;
  TMemoryRegistry view86(view64);
  EXPECT_EQ(view64.OtherView(), &view86);
  EXPECT_EQ(view86.OtherView(), &view64);
  const auto data = platform::StringValueData("x");
  struct Case {
    TRegistryRoot Root;
    const char *Key;
    bool Shared;
  };
  const Case cases[] = {
      {TRegistryRoot::ClassesRoot, ".txt\\shellex\\{X}", true},
      {TRegistryRoot::ClassesRoot, "txtfile\\shell", true},
      {TRegistryRoot::ClassesRoot, "CLSID\\{X}\\InprocServer32", false},
      {TRegistryRoot::ClassesRoot, "clsid\\{Y}", false},
      {TRegistryRoot::ClassesRoot, "Interface\\{X}", false},
      {TRegistryRoot::ClassesRoot, "CLSIDs\\{X}", true},
      {TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Approved", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(platform::SharedBetweenViews(c.Root, c.Key), c.Shared);
    ASSERT_TRUE(view86.SetValue(c.Root, c.Key, "", platform::TRegistryType::String, data));
    EXPECT_TRUE(view86.KeyExists(c.Root, c.Key));
    EXPECT_EQ(view64.KeyExists(c.Root, c.Key), c.Shared);
    const auto keys = view64.Keys(c.Root);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), c.Key) != keys.end(), c.Shared);
    // A key written in one view and deleted from the other.
    EXPECT_EQ(view64.DeleteKey(c.Root, c.Key), c.Shared);
    EXPECT_EQ(view86.KeyExists(c.Root, c.Key), !c.Shared);
  }
  // The views' own trees are apart: the same class key holds two values.
  const auto a = platform::StringValueData("a");
  const auto b = platform::StringValueData("b");
  ASSERT_TRUE(view64.SetValue(TRegistryRoot::ClassesRoot, "CLSID\\{Z}", "",
                              platform::TRegistryType::String, a));
  ASSERT_TRUE(view86.SetValue(TRegistryRoot::ClassesRoot, "CLSID\\{Z}", "",
                              platform::TRegistryType::String, b));
  EXPECT_EQ(view64.QueryValue(TRegistryRoot::ClassesRoot, "CLSID\\{Z}", "")->Data, a);
  EXPECT_EQ(view86.QueryValue(TRegistryRoot::ClassesRoot, "CLSID\\{Z}", "")->Data, b);
}

}  // namespace
}  // namespace peekwell
