// The status report of peekwell --status, read from an in-memory registry
// as registration writes it: which handler the shell will ask for each
// served kind and why, and our class in each view, with its library file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/Compose.h"
#include "platform/MemoryRegistry.h"
#include "platform/Unicode.h"
#include "shellext/PeekwellRegistration.h"
#include "shellext/PeekwellStatus.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using platform::TMemoryRegistry;
using platform::TRegistryRoot;

constexpr const char *ClassKey = "{DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}";
constexpr const char *Foreign = "{11111111-2222-3333-4444-555555555555}";
constexpr std::uint16_t X64 = 0x8664, X86 = 0x014C;

// The start of a PE file: the DOS header pointing at the signature and the
// machine field.
test::TByteVec PeStart(std::uint16_t Machine) {
  test::TByteVec bytes(0x80, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = 0x40;
  bytes[0x40] = 'P';
  bytes[0x41] = 'E';
  bytes[0x44] = static_cast<std::uint8_t>(Machine & 0xFF);
  bytes[0x45] = static_cast<std::uint8_t>(Machine >> 8);
  return bytes;
}

void SetString(TMemoryRegistry &Registry, TRegistryRoot Root, const std::string &Key,
               const std::string &Name, const std::string &Text) {
  ASSERT_TRUE(Registry.SetValue(Root, Key, Name, platform::TRegistryType::String,
                                platform::StringValueData(Text)));
}

const TKindStatus &Kind(const TStatus &Status, const std::string &Extension) {
  for (const auto &kind : Status.Kinds)
    if (kind.Extension == Extension) return kind;
  throw std::runtime_error("no kind " + Extension);
}

struct TSystem {
  test::TTempDir Dir;
  TMemoryRegistry View64;
  TMemoryRegistry View86{View64};
  std::string Dll64 = Dir.Write("x64.dll", PeStart(X64));
  std::string Dll86 = Dir.Write("x86.dll", PeStart(X86));

  void Register(TMemoryRegistry &View, const std::string &Path) {
    ASSERT_EQ(UpdateRegistry(true, View, TRegistrationHost{platform::Utf8ToWide(Path), {2, 10}}),
              S_OK);
  }
  void RegisterBoth() {
    Register(View64, Dll64);
    Register(View86, Dll86);
  }
};

TEST(Status, BothViewsRegisteredReachEveryKind) {
  TSystem system;
  system.RegisterBoth();
  // A ProgID without a handler key of its own leaves the extension's key in force.
  SetString(system.View64, TRegistryRoot::ClassesRoot, ".txt", "", "txtfile");
  const TStatus status = ReadStatus(system.View64, true, X64);
  ASSERT_EQ(status.Kinds.size(), ServedKinds.size());
  for (const auto &kind : status.Kinds) {
    SCOPED_TRACE(kind.Extension);
    EXPECT_TRUE(kind.Ours);
    EXPECT_EQ(kind.HandlerKey, InfoTipHandlerKey(kind.Extension));
  }
  EXPECT_EQ(Kind(status, ".txt").ProgId, "txtfile");
  EXPECT_FALSE(Kind(status, ".txt").ProgIdHandler);
  ASSERT_EQ(status.Views.size(), 2u);
  EXPECT_EQ(status.Views[0].Bits, 64);
  EXPECT_EQ(platform::WideToUtf8(status.Views[0].LibraryPath), system.Dll64);
  EXPECT_TRUE(status.Views[0].LibraryExists);
  EXPECT_EQ(status.Views[0].Machine, X64);
  EXPECT_TRUE(status.Views[0].Approved);
  EXPECT_EQ(status.Views[1].Machine, X86);
  EXPECT_TRUE(status.Reaches);
  // The same from the 32-bit side: the browser's view still comes first.
  const TStatus from86 = ReadStatus(system.View86, false, X64);
  EXPECT_EQ(from86.Views[0].Bits, 64);
  EXPECT_EQ(from86.Views[0].Machine, X64);
  EXPECT_TRUE(from86.Reaches);

  const std::string report = FormatStatus(status);
  EXPECT_NE(report.find(".txt: Peekwell's handler " + std::string(ClassKey) + ", from HKCR\\" +
                        InfoTipHandlerKey(".txt") +
                        " (ProgID txtfile, the extension's default value, carries no handler key "
                        "of its own)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("64-bit view: " + std::string(ClassKey) + " is " + system.Dll64 +
                        " (x64), on the Approved list\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Every kind reaches Peekwell's handler.\n"), std::string::npos);
}

// What keeps a tip from showing, one fault at a time.
TEST(Status, EachFaultIsNamedAndFails) {
  struct Case {
    const char *Name;
    void (*Break)(TSystem &);
    std::string Line;  // a line of the report that says why
  };
  const Case cases[] = {
      {"the user's ProgID carries a foreign handler",
       [](TSystem &S) {
         SetString(S.View64, TRegistryRoot::CurrentUser,
                   "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3\\"
                   "UserChoice",
                   "ProgId", "Player.mp3");
         SetString(S.View64, TRegistryRoot::ClassesRoot, InfoTipHandlerKey("Player.mp3"), "",
                   Foreign);
       },
       ".mp3: another program's handler " + std::string(Foreign) + ", from HKCR\\" +
           InfoTipHandlerKey("Player.mp3") +
           " (ProgID Player.mp3, the user's choice, carries its own handler key, which comes "
           "first)\n"},
      {"the default ProgID carries a foreign handler",
       [](TSystem &S) {
         SetString(S.View64, TRegistryRoot::ClassesRoot, ".ogg", "", "oggfile");
         SetString(S.View64, TRegistryRoot::ClassesRoot, InfoTipHandlerKey("oggfile"), "", Foreign);
       },
       "1 of 16 kinds do not name Peekwell's handler.\n"},
      {"an extension without a handler key",
       [](TSystem &S) {
         S.View64.DeleteKey(TRegistryRoot::ClassesRoot, InfoTipHandlerKey(".ini"));
       },
       ".ini: no info-tip handler: HKCR\\" + InfoTipHandlerKey(".ini") +
           " names none (no ProgID)\n"},
      {"the 64-bit library is missing", [](TSystem &S) { std::filesystem::remove(S.Dll64); },
       "The file browser (x64) cannot load Peekwell's handler from its view.\n"},
      {"the 64-bit view is unregistered",
       [](TSystem &S) {
         ASSERT_EQ(UpdateRegistry(false, S.View64,
                                  TRegistrationHost{platform::Utf8ToWide(S.Dll64), {2, 10}}),
                   S_OK);
       },
       "64-bit view: " + std::string(ClassKey) + " is not registered, not on the Approved list\n"},
      {"the 64-bit view names the x86 library",
       [](TSystem &S) {
         S.View64.SetWideString(TRegistryRoot::ClassesRoot,
                                "CLSID\\" + std::string(ClassKey) + "\\InprocServer32", "",
                                platform::Utf8ToWide(S.Dll86));
       },
       "(x86, which x64 programs cannot load)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TSystem system;
    system.RegisterBoth();
    c.Break(system);
    const TStatus status = ReadStatus(system.View64, true, X64);
    EXPECT_FALSE(status.Reaches);
    const std::string report = FormatStatus(status);
    EXPECT_NE(report.find(c.Line), std::string::npos) << report;
  }
}

// On an ARM64 PC the browser is an ARM64 program: the x64 library that
// installs there without complaint never gives a tip.
TEST(Status, AnX64LibraryDoesNotReachAnArm64Browser) {
  constexpr std::uint16_t Arm64 = 0xAA64;
  TSystem system;
  system.RegisterBoth();
  const TStatus status = ReadStatus(system.View64, true, Arm64);
  EXPECT_FALSE(status.Reaches);
  const std::string report = FormatStatus(status);
  EXPECT_NE(report.find(" (x64, which ARM64 programs cannot load)"), std::string::npos) << report;
  EXPECT_NE(report.find("The file browser (ARM64) cannot load"), std::string::npos) << report;
  const std::string arm64 = system.Dir.Write("arm64.dll", PeStart(Arm64));
  system.Register(system.View64, arm64);
  EXPECT_TRUE(ReadStatus(system.View64, true, Arm64).Reaches);
}

// The 32-bit view alone unregistered: the browser (64-bit) still gets its
// tips; the report says what 32-bit programs' dialogs miss.
TEST(Status, AnUnregistered32BitViewStillReaches) {
  TSystem system;
  system.Register(system.View64, system.Dll64);
  const TStatus status = ReadStatus(system.View64, true, X64);
  EXPECT_TRUE(status.Reaches);
  EXPECT_FALSE(status.Views[1].Registered);
  EXPECT_NE(FormatStatus(status).find("32-bit view: " + std::string(ClassKey) +
                                      " is not registered, not on the Approved list\n"),
            std::string::npos);
}

}  // namespace
}  // namespace peekwell
