// The COM object and its factory, driven through their interfaces as the
// file browser drives them: QueryInterface, reference counts, the methods
// and their results, the tip block handed over, and the counts behind
// DllCanUnloadNow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compose/Compose.h"
#include "platform/CodePage.h"
#include "platform/Unicode.h"
#include "shellext/PeekwellFactory.h"
#include "shellext/PeekwellRegistration.h"
#include "shellext/Peekwell_impl.h"
#include "tests/FileAttributeSource.h"
#include "tests/FileCounters.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

// An allocator that records what it was asked for, and can refuse.
class TRecordingMalloc final : public IMalloc {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
  ULONG STDMETHODCALLTYPE Release() override { return --References; }
  void *STDMETHODCALLTYPE Alloc(SIZE_T cb) override {
    Requests.push_back(cb);
    return Refuse ? nullptr : CoTaskMemAlloc(cb);
  }
  void *STDMETHODCALLTYPE Realloc(void *, SIZE_T) override { return nullptr; }
  void STDMETHODCALLTYPE Free(void *pv) override { CoTaskMemFree(pv); }
  SIZE_T STDMETHODCALLTYPE GetSize(void *) override { return 0; }
  int STDMETHODCALLTYPE DidAlloc(void *) override { return -1; }
  void STDMETHODCALLTYPE HeapMinimize() override {}

  ULONG References = 1;
  bool Refuse = false;
  std::vector<SIZE_T> Requests;
};

// A COM reference, released at the end of its scope.
template <typename T>
class TRef {
 public:
  TRef() = default;
  explicit TRef(T *Pointer) : FPointer(Pointer) {}
  ~TRef() {
    if (FPointer != nullptr) FPointer->Release();
  }
  TRef(const TRef &) = delete;
  TRef &operator=(const TRef &) = delete;
  void **Out() { return reinterpret_cast<void **>(&FPointer); }
  T *operator->() const { return FPointer; }
  T *Get() const { return FPointer; }

 private:
  T *FPointer = nullptr;
};

// A new object, as the factory makes it, seen through IPersistFile.
IPersistFile *NewObject() {
  void *object = nullptr;
  EXPECT_EQ(PeekwellFactory().CreateInstance(nullptr, IID_IPersistFile, &object), S_OK);
  return static_cast<IPersistFile *>(object);
}

IQueryInfo *QueryInfoOf(IUnknown *Object) {
  void *info = nullptr;
  EXPECT_EQ(Object->QueryInterface(IID_IQueryInfo, &info), S_OK);
  return static_cast<IQueryInfo *>(info);
}

std::u16string Wide(const std::string &Utf8) {
  return std::u16string(Utf8.begin(), Utf8.end());  // ASCII only
}

TEST(Peekwell, GuidTextIsTheRegistryForm) {
  EXPECT_EQ(GuidText(PeekwellClassId), "{DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}");
  // Leading zeros kept, digits upper-case.
  EXPECT_EQ(GuidText(IID_IQueryInfo), "{00021500-0000-0000-C000-000000000046}");
  EXPECT_EQ(GuidText(IID_ISupportErrorInfo), "{DF0B3D60-548F-101B-8E65-08002B2BD119}");
}

TEST(Peekwell, QueryInterfaceServesItsInterfacesOnly) {
  TRef<IPersistFile> file(NewObject());
  struct Case {
    const char *Name;
    const IID &Iid;
    HRESULT Result;
    void *Pointer;  // expected, for S_OK
  };
  void *asFile = static_cast<IPersistFile *>(file.Get());
  const Case cases[] = {
      {"IUnknown", IID_IUnknown, S_OK, asFile},
      {"IPersist", IID_IPersist, S_OK, asFile},
      {"IPersistFile", IID_IPersistFile, S_OK, asFile},
      {"IQueryInfo", IID_IQueryInfo, S_OK, nullptr},
      {"ISupportErrorInfo", IID_ISupportErrorInfo, S_OK, nullptr},
      {"IClassFactory", IID_IClassFactory, E_NOINTERFACE, nullptr},
      {"IMalloc", IID_IMalloc, E_NOINTERFACE, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    void *out = reinterpret_cast<void *>(1);
    EXPECT_EQ(file->QueryInterface(c.Iid, &out), c.Result);
    if (c.Result != S_OK) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    if (c.Pointer != nullptr) {
      EXPECT_EQ(out, c.Pointer);
    }
    // Every interface leads back to the one IUnknown.
    auto *unknown = static_cast<IUnknown *>(out);
    void *identity = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IUnknown, &identity), S_OK);
    EXPECT_EQ(identity, asFile);
    static_cast<IUnknown *>(identity)->Release();
    unknown->Release();
  }
  EXPECT_EQ(file->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(Peekwell, ReferenceCountsDecideTheObjectsLife) {
  const long before = ServerCounts().Objects;
  IPersistFile *file = NewObject();
  EXPECT_EQ(ServerCounts().Objects, before + 1);
  EXPECT_EQ(file->AddRef(), 2u);
  IQueryInfo *info = QueryInfoOf(file);  // 3
  EXPECT_EQ(file->Release(), 2u);
  EXPECT_EQ(info->Release(), 1u);
  EXPECT_EQ(ServerCounts().Objects, before + 1);
  EXPECT_EQ(file->Release(), 0u);
  EXPECT_EQ(ServerCounts().Objects, before);
}

TEST(Peekwell, MethodsThatDoNothingLeaveTheirOutParametersAlone) {
  TRef<IPersistFile> file(NewObject());
  TRef<IQueryInfo> info(QueryInfoOf(file.Get()));

  CLSID clsid = IID_IMalloc;
  EXPECT_EQ(file->GetClassID(&clsid), E_NOTIMPL);
  EXPECT_TRUE(clsid == IID_IMalloc);
  OLECHAR marker = u'x';
  LPOLESTR current = &marker;
  EXPECT_EQ(file->GetCurFile(&current), E_NOTIMPL);
  EXPECT_EQ(current, &marker);
  EXPECT_EQ(file->IsDirty(), E_NOTIMPL);
  EXPECT_EQ(file->Save(u"a.txt", TRUE), E_NOTIMPL);
  EXPECT_EQ(file->SaveCompleted(u"a.txt"), E_NOTIMPL);

  DWORD flags = 0xFFFFFFFF;
  EXPECT_EQ(info->GetInfoFlags(&flags), E_NOTIMPL);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(info->GetInfoFlags(nullptr), E_POINTER);
}

TEST(Peekwell, ErrorInfoIsAnsweredForItsOwnInterfaces) {
  TRef<IPersistFile> file(NewObject());
  TRef<ISupportErrorInfo> errors;
  ASSERT_EQ(file->QueryInterface(IID_ISupportErrorInfo, errors.Out()), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IQueryInfo), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IPersistFile), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IClassFactory), S_FALSE);
}

TEST(Peekwell, LoadStoresTheAnsiPathAndTheLastOneWins) {
  struct Case {
    const char *Name;
    const char16_t *Path;
    std::string Stored;
  };
  const Case cases[] = {
      {"plain", u"C:\\Music\\Song.MP3", "C:\\Music\\Song.MP3"},
      {"Latin-1 letter", u"C:\\caf\u00E9.txt", "C:\\caf\xE9.txt"},
      {"Windows-1252 only", u"C:\\\u20AC.txt", "C:\\\x80.txt"},
      {"not in the code page", u"C:\\\u4E2D.txt", "C:\\?.txt"},
      {"null", nullptr, ""},
  };
  auto *object = new TPeekwell(nullptr);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(object->Load(u"C:\\earlier.txt", 0), S_OK);
    EXPECT_EQ(object->Load(c.Path, 0x12345678), S_OK);
    EXPECT_EQ(object->FileName(), c.Stored);
  }
  object->Release();
}

// The stored name is the ANSI one, but the file opens by the path Load was
// given: a name the code page cannot hold still gives the file's tip.
TEST(Peekwell, AFileWhoseNameTheCodePageLacksGetsItsTip) {
  test::TTempDir dir;
  const std::string path = dir.Write("\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.txt", "line\n");
  auto *object = new TPeekwell();
  ASSERT_NE(object->ShellAllocator(), nullptr);
  EXPECT_EQ(object->Load(platform::Utf8ToWide(path).c_str(), 0), S_OK);
  const std::string ansi = object->FileName();
  EXPECT_EQ(ansi, dir.Path().string() + "/?????.txt");
  LPWSTR tip = nullptr;
  EXPECT_EQ(object->GetInfoTip(0, &tip), S_OK);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(std::u16string(platform::OleText(tip)), u"line\r\n\r\n(Provided by Peekwell)");
  object->ShellAllocator()->Free(tip);
  object->Release();
  // By its ANSI name alone the file cannot be found.
  EXPECT_FALSE(ComposeTip(ansi).Completed);
}

class PeekwellTip : public ::testing::Test {
 protected:
  // GetInfoTip on an object with Allocator, after loading Path (if any).
  HRESULT Ask(IMalloc *Allocator, const char16_t *Path, LPWSTR *Tip) {
    auto *object = new TPeekwell(Allocator);
    if (Path != nullptr) {
      EXPECT_EQ(object->Load(Path, 0), S_OK);
    }
    const HRESULT result = object->GetInfoTip(0, Tip);
    object->Release();
    return result;
  }

  test::TTempDir Dir;
};

TEST_F(PeekwellTip, TheTipComesInABlockOfTwiceTheLengthPlusOne) {
  const std::string path = Dir.Write("notes.txt", "first line\r\nsecond \xE9 line\r\n");
  const auto composed = ComposeTip(path);
  ASSERT_TRUE(composed.Completed);
  const std::u16string expected = platform::AnsiToWide(composed.Text);

  TRecordingMalloc malloc;
  LPWSTR tip = nullptr;
  EXPECT_EQ(Ask(&malloc, Wide(path).c_str(), &tip), S_OK);
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(malloc.Requests.size(), 1u);
  EXPECT_EQ(malloc.Requests[0], 2 * (composed.Text.size() + 1));
  EXPECT_EQ(std::u16string(tip), expected);
  EXPECT_EQ(tip[expected.size()], u'\0');
  CoTaskMemFree(tip);
  // Released with the object.
  EXPECT_EQ(malloc.References, 1u);
}

TEST_F(PeekwellTip, TheShellAllocatorIsTheOneOfSHGetMalloc) {
  const std::string path = Dir.Write("a.log", "one\r\n");
  const auto composed = ComposeTip(path);
  auto *object = new TPeekwell();
  ASSERT_NE(object->ShellAllocator(), nullptr);
  EXPECT_EQ(object->Load(Wide(path).c_str(), 0), S_OK);
  LPWSTR tip = nullptr;
  EXPECT_EQ(object->GetInfoTip(0, &tip), S_OK);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(object->ShellAllocator()->GetSize(tip), 2 * (composed.Text.size() + 1));
  object->ShellAllocator()->Free(tip);
  object->Release();
}

TEST_F(PeekwellTip, ResultsAndBlocks) {
  const std::string missing = (Dir.Path() / "gone.txt").string();
  const std::string other = Dir.Write("song.mp3 ", "not a dispatched kind");
  struct Case {
    const char *Name;
    std::u16string Path;
    bool Load;
    HRESULT Result;
  };
  const Case cases[] = {
      {"before any Load", u"", false, S_OK},
      {"empty extension", u"C:\\dir.d\\readme", true, S_OK},
      {"lone dot", u"notes.", true, S_OK},
      {"blank after the extension", Wide(other), true, S_OK},
      {"text file that cannot be opened", Wide(missing), true, E_NOTIMPL},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto composed = ComposeTip(c.Load ? platform::WideToAnsi(c.Path) : std::string());
    TRecordingMalloc malloc;
    LPWSTR tip = nullptr;
    EXPECT_EQ(Ask(&malloc, c.Load ? c.Path.c_str() : nullptr, &tip), c.Result);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(std::u16string(tip), platform::AnsiToWide(composed.Text));
    ASSERT_EQ(malloc.Requests.size(), 1u);
    EXPECT_EQ(malloc.Requests[0], 2 * (composed.Text.size() + 1));
    CoTaskMemFree(tip);
  }
}

TEST_F(PeekwellTip, AFailedAllocationGivesANullTipAndTheCompositionsResult) {
  const std::string path = Dir.Write("a.txt", "x\r\n");
  TRecordingMalloc malloc;
  malloc.Refuse = true;
  auto *tip = reinterpret_cast<LPWSTR>(&malloc);
  EXPECT_EQ(Ask(&malloc, Wide(path).c_str(), &tip), S_OK);
  EXPECT_EQ(tip, nullptr);
}

TEST_F(PeekwellTip, WithoutAnAllocatorTheTipIsNullAndTheResultAFailure) {
  const std::string path = Dir.Write("a.txt", "x\r\n");
  char16_t marker = u'x';
  LPWSTR tip = &marker;
  EXPECT_EQ(Ask(nullptr, Wide(path).c_str(), &tip), E_FAIL);
  EXPECT_EQ(tip, nullptr);
}

// The browser's own route to a cloud file's placeholder: the path of Load
// is what the attributes are asked of, and the tip is S_OK with no block.
TEST_F(PeekwellTip, APlaceholderGetsNoTipAndIsNotOpened) {
  const std::string path = Dir.Write("online only.txt", "would be downloaded\r\n");
  std::vector<std::u16string> asked;
  platform::TFileAttributeScope attributes([&](const platform::TFilePath &P) -> std::uint32_t {
    asked.push_back(P.Wide());
    return 0x400000 | 0x20;  // recall on data access, archive
  });
  TRecordingMalloc malloc;
  auto *tip = reinterpret_cast<LPWSTR>(&malloc);
  platform::ResetFileCounters();
  EXPECT_EQ(Ask(&malloc, Wide(path).c_str(), &tip), S_OK);
  EXPECT_EQ(tip, nullptr);
  EXPECT_TRUE(malloc.Requests.empty());
  EXPECT_EQ(platform::FileCounters().Opens, 0u);
  EXPECT_EQ(asked, std::vector<std::u16string>{Wide(path)});
}

TEST_F(PeekwellTip, ANullOutPointerIsRefused) {
  TRecordingMalloc malloc;
  EXPECT_EQ(Ask(&malloc, u"C:\\a.txt", nullptr), E_POINTER);
  EXPECT_TRUE(malloc.Requests.empty());
}

TEST(PeekwellFactory, CreateInstanceRefusesAggregationAndUnknownInterfaces) {
  const long before = ServerCounts().Objects;
  TRef<IPersistFile> outer(NewObject());
  struct Case {
    const char *Name;
    IUnknown *Outer;
    const IID &Iid;
    HRESULT Result;
  };
  const Case cases[] = {
      {"aggregation", outer.Get(), IID_IUnknown, CLASS_E_NOAGGREGATION},
      {"unknown interface", nullptr, IID_IClassFactory, E_NOINTERFACE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(PeekwellFactory().CreateInstance(c.Outer, c.Iid, &object), c.Result);
    EXPECT_EQ(object, nullptr);
    // No object is left behind.
    EXPECT_EQ(ServerCounts().Objects, before + 1);
  }
  EXPECT_EQ(PeekwellFactory().CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
}

TEST(PeekwellFactory, GetClassObjectKnowsOnlyItsClass) {
  void *factory = reinterpret_cast<void *>(1);
  EXPECT_EQ(ServerGetClassObject(IID_IQueryInfo, IID_IClassFactory, &factory),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);

  factory = reinterpret_cast<void *>(1);
  EXPECT_EQ(ServerGetClassObject(PeekwellClassId, IID_IQueryInfo, &factory), E_NOINTERFACE);
  EXPECT_EQ(factory, nullptr);

  ASSERT_EQ(ServerGetClassObject(PeekwellClassId, IID_IClassFactory, &factory), S_OK);
  EXPECT_EQ(factory, static_cast<IClassFactory *>(&PeekwellFactory()));
  static_cast<IClassFactory *>(factory)->Release();

  EXPECT_EQ(ServerGetClassObject(PeekwellClassId, IID_IClassFactory, nullptr), E_POINTER);
}

TEST(PeekwellFactory, CanUnloadNowWhileNothingHoldsTheLibrary) {
  ASSERT_EQ(ServerCanUnloadNow(), S_OK);

  IPersistFile *file = NewObject();
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
  file->Release();
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);

  EXPECT_EQ(PeekwellFactory().LockServer(TRUE), S_OK);
  EXPECT_EQ(PeekwellFactory().LockServer(TRUE), S_OK);
  EXPECT_EQ(PeekwellFactory().LockServer(FALSE), S_OK);
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
  EXPECT_EQ(PeekwellFactory().LockServer(FALSE), S_OK);
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);

  void *factory = nullptr;
  ASSERT_EQ(ServerGetClassObject(PeekwellClassId, IID_IUnknown, &factory), S_OK);
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
  static_cast<IUnknown *>(factory)->Release();
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace peekwell
