// A COM client of Peekwell.dll, run under Wine by tests/wine/run after the
// library has been registered (built for both architectures; each finds
// the class in its own view of the registry). It finds the class through a
// handler key, creates objects with CoCreateInstance, and checks every tip
// of the fixture table (tests/fixtures/*.tsv) as UTF-16 against the
// expected bytes. Then it asks for every tip again the way the file browser
// does, through the shell's own lookup: the file's parent folder's
// IShellFolder::GetUIObjectOf, and IShellItem::BindToHandler with
// BHID_SFUIObject. Then one file of every served kind (compose's table) is
// copied to a path of 300 characters and more, and asked for by that path.
// Last come the object's and the factory's COM behaviour and the library's
// unload answer, and the cloud-file rule, checked on the object built into
// this client (its attribute source replaced: Wine keeps no placeholder
// attributes) with the file counters. Prints one line per failure and a
// summary.
//
//   peekwell_com_client SOURCE_DIR [--tips]
//   peekwell_com_client --each DLL LIST FIRST
//   peekwell_com_client --loop DLL FILE COUNT
//   peekwell_com_client --rewrite FILE STOP A B
//
// --tips: the tips only, by CoCreateInstance and by both shell routes.
// The other modes take the class straight from DLL (no registration) and
// serve tests/wine/extra/hostile.sh: --each makes the tip of every file
// named in LIST (UTF-8, one Windows path a line) from line FIRST (counted
// from 0), printing "tip N RESULT TEXT" after each, so that a run that dies
// shows which file it died on; --loop makes COUNT tips of FILE and prints
// how many of each text it got; --rewrite writes the bytes of A, then of B,
// over FILE in place (opened sharing read, write and delete, written in
// small pieces, then cut to length) until STOP exists, and prints the count.
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "compose/Compose.h"
#include "platform/File.h"
#include "platform/win32/LongPath.h"
#include "shellext/Peekwell_impl.h"
#include "tests/FileAttributeSource.h"
#include "tests/FileCounters.h"
#include "tests/FixtureTable.h"

namespace {

using peekwell::fixtures::TFixture;

int Passed = 0;
int Failed = 0;

void Check(bool Ok, const std::string &What, const std::string &Detail = {}) {
  if (Ok) {
    ++Passed;
    return;
  }
  ++Failed;
  std::printf("FAIL %s%s%s\n", What.c_str(), Detail.empty() ? "" : ": ", Detail.c_str());
  std::fflush(stdout);
}

std::string HexResult(HRESULT Result) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(Result));
  return text;
}

// A COM reference, released at the end of its scope.
template <typename T>
class TRef {
 public:
  TRef() = default;
  ~TRef() { Reset(); }
  TRef(const TRef &) = delete;
  TRef &operator=(const TRef &) = delete;

  void Reset() {
    if (FPointer != nullptr) FPointer->Release();
    FPointer = nullptr;
  }
  void **Out() {
    Reset();
    return reinterpret_cast<void **>(&FPointer);
  }
  T *operator->() const { return FPointer; }
  T *Get() const { return FPointer; }

 private:
  T *FPointer = nullptr;
};

std::wstring Widen(const std::string &Text, UINT CodePage) {
  if (Text.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CodePage, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    ::MultiByteToWideChar(CodePage, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n);
  return out;
}

// A UTF-16 tip shown as escaped Windows-1252 bytes, for messages.
std::string Shown(const std::wstring &Text) {
  std::string bytes;
  for (const wchar_t c : Text) {
    char b = '?';
    BOOL lost = FALSE;
    if (::WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &c, 1, &b, 1, nullptr, &lost) != 1 ||
        lost)
      b = '?';
    bytes.push_back(b);
  }
  std::string shown(1, '"');
  shown += peekwell::fixtures::Escape(bytes);
  shown += '"';
  return shown;
}

struct TTip {
  HRESULT Result = E_UNEXPECTED;
  bool Null = true;
  std::wstring Text;
  SIZE_T BlockSize = 0;

  bool operator==(const TTip &Other) const {
    return Result == Other.Result && Null == Other.Null && Text == Other.Text &&
           BlockSize == Other.BlockSize;
  }
};

// Takes the tip block out of GetInfoTip's result, then frees it.
TTip TakeTip(HRESULT Result, LPWSTR Block) {
  TTip tip;
  tip.Result = Result;
  tip.Null = Block == nullptr;
  if (Block != nullptr) {
    tip.Text = Block;
    TRef<IMalloc> malloc;
    if (SUCCEEDED(::CoGetMalloc(1, reinterpret_cast<IMalloc **>(malloc.Out()))))
      tip.BlockSize = malloc->GetSize(Block);
    ::CoTaskMemFree(Block);
  }
  return tip;
}

// GetInfoTip on an object, with the block taken and freed.
TTip AskTip(IQueryInfo *Info) {
  LPWSTR block = nullptr;
  const HRESULT hr = Info->GetInfoTip(0, &block);
  return TakeTip(hr, block);
}

// The rest of a browser request once the object is made (Created is the
// result of making it): Load, GetInfoTip.
TTip LoadAndAsk(HRESULT Created, IPersistFile *File, const std::wstring &Path) {
  HRESULT hr = Created;
  if (FAILED(hr)) return TTip{hr, true, {}, 0};
  hr = File->Load(Path.c_str(), STGM_READ);
  if (FAILED(hr)) return TTip{hr, true, {}, 0};
  TRef<IQueryInfo> info;
  hr = File->QueryInterface(IID_IQueryInfo, info.Out());
  if (FAILED(hr)) return TTip{hr, true, {}, 0};
  return AskTip(info.Get());
}

// One browser request: create, Load, GetInfoTip, release.
TTip TipOf(const CLSID &Class, const std::wstring &Path) {
  TRef<IPersistFile> file;
  const HRESULT hr =
      ::CoCreateInstance(Class, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, file.Out());
  return LoadAndAsk(hr, file.Get(), Path);
}

struct TRow {
  TFixture Fixture;
  std::wstring Path;  // the file's Windows path
  TTip Expected;
};

std::string Where(const TRow &Row) {
  return Row.Fixture.Table + ":" + std::to_string(Row.Fixture.Line) + " " + Row.Fixture.Path;
}

std::string Describe(const TTip &Tip) {
  std::string text = HexResult(Tip.Result);
  if (Tip.Null) {
    text += " null";
    return text;
  }
  text += ' ';
  text += Shown(Tip.Text);
  text += " in ";
  text += std::to_string(Tip.BlockSize);
  text += " bytes";
  return text;
}

std::wstring HandlerValue(const std::wstring &Extension) {
  const std::wstring key = Extension + L"\\shellex\\{00021500-0000-0000-C000-000000000046}";
  wchar_t data[256] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS)
    return {};
  return data;
}

// The class named by the handler keys; false when they do not all name it.
bool FindClass(CLSID &Class) {
  const std::wstring text = HandlerValue(L".txt");
  Check(!text.empty(), "the .txt handler key names a class");
  // Every served extension's.
  for (const auto &kind : peekwell::ServedKinds) {
    const std::string ext(kind.Extension);
    Check(HandlerValue(std::wstring(ext.begin(), ext.end())) == text,
          "every handler key names the same class", ext);
  }
  return !text.empty() && SUCCEEDED(::CLSIDFromString(const_cast<LPOLESTR>(text.c_str()), &Class));
}

using TCanUnloadNow = HRESULT(STDAPICALLTYPE *)();
using TGetClassObject = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, LPVOID *);

template <typename T>
T Export(const char *Name) {
  const HMODULE library = ::GetModuleHandleW(L"Peekwell.dll");
  if (library == nullptr) return nullptr;
  return reinterpret_cast<T>(reinterpret_cast<void *>(::GetProcAddress(library, Name)));
}

void CheckFixtureTable(const CLSID &Class, std::vector<TRow> &Rows) {
  for (auto &row : Rows) {
    const TTip tip = TipOf(Class, row.Path);
    Check(tip == row.Expected, "tip of " + Where(row),
          "got " + Describe(tip) + ", expected " + Describe(row.Expected));
  }
  std::printf("client: replayed %zu fixture rows\n", Rows.size());
}

// The tip the shell's own lookup gives for one file, by either route: the
// shell reads the extension's handler key, creates the class, loads the
// file with IPersistFile::Load and hands over the object's IQueryInfo.
enum class TRoute { FolderUIObject, ItemHandler };

TTip ShellTipOf(TRoute Route, const std::wstring &Path) {
  TRef<IQueryInfo> info;
  HRESULT hr = E_FAIL;
  if (Route == TRoute::FolderUIObject) {
    PIDLIST_ABSOLUTE absolute = nullptr;
    hr = ::SHParseDisplayName(Path.c_str(), nullptr, &absolute, 0, nullptr);
    if (FAILED(hr)) return TTip{hr, true, {}, 0};
    TRef<IShellFolder> folder;
    PCUITEMID_CHILD child = nullptr;
    hr = ::SHBindToParent(absolute, IID_IShellFolder, folder.Out(), &child);
    if (SUCCEEDED(hr))
      hr = folder->GetUIObjectOf(nullptr, 1, &child, IID_IQueryInfo, nullptr, info.Out());
    ::CoTaskMemFree(absolute);
  } else {
    TRef<IShellItem> item;
    hr = ::SHCreateItemFromParsingName(Path.c_str(), nullptr, IID_IShellItem, item.Out());
    if (SUCCEEDED(hr))
      hr = item->BindToHandler(nullptr, BHID_SFUIObject, IID_IQueryInfo, info.Out());
  }
  if (FAILED(hr) || info.Get() == nullptr) return TTip{FAILED(hr) ? hr : E_POINTER, true, {}, 0};
  return AskTip(info.Get());
}

void CheckShellRoutes(std::vector<TRow> &Rows) {
  const struct {
    TRoute Route;
    const char *Name;
  } routes[] = {{TRoute::FolderUIObject, "IShellFolder::GetUIObjectOf"},
                {TRoute::ItemHandler, "IShellItem::BindToHandler"}};
  for (const auto &route : routes) {
    for (auto &row : Rows) {
      const TTip tip = ShellTipOf(route.Route, row.Path);
      Check(tip == row.Expected, std::string(route.Name) + ": tip of " + Where(row),
            "got " + Describe(tip) + ", expected " + Describe(row.Expected));
    }
    std::printf("client: replayed %zu fixture rows through %s\n", Rows.size(), route.Name);
    std::fflush(stdout);
  }
}

// The first fixture row of each served kind; a kind without one is a failure.
std::vector<const TRow *> OneRowPerKind(const std::vector<TRow> &Rows) {
  std::vector<const TRow *> picked;
  for (const auto &kind : peekwell::ServedKinds) {
    const std::string ext(kind.Extension);
    const auto row = std::find_if(Rows.begin(), Rows.end(), [&](const TRow &R) {
      std::string rowExt = std::filesystem::path(R.Fixture.Path).extension().string();
      for (auto &c : rowExt) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return rowExt == ext;
    });
    Check(row != Rows.end(), "the fixture table has a " + ext + " file");
    if (row != Rows.end()) picked.push_back(&*row);
  }
  return picked;
}

// A path beyond MAX_PATH, given to Load as the browser gives it (and in the
// extended-length form): every kind opens and gives its usual tip.
void CheckLongPaths(const CLSID &Class, const std::vector<TRow> &Rows) {
  constexpr std::size_t LongPath = 300;
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD n = ::GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n > MAX_PATH) return Check(false, "a temporary folder for the long paths");
  const std::wstring top = std::wstring(temp) + L"peekwell-long-" +
                           std::to_wstring(::GetCurrentProcessId()) + L"-" +
                           std::to_wstring(sizeof(void *) * 8);
  std::wstring dir = top;
  ::CreateDirectoryW((L"\\\\?\\" + dir).c_str(), nullptr);
  // Folders of 60 characters until a file name makes the path long enough.
  while (dir.size() + 1 + 20 < LongPath) {
    dir += L"\\" + std::wstring(56, L'd') + std::to_wstring(dir.size() % 10000);
    ::CreateDirectoryW((L"\\\\?\\" + dir).c_str(), nullptr);
  }
  int checked = 0;
  for (const TRow *row : OneRowPerKind(Rows)) {
    const std::wstring name = std::filesystem::path(row->Path).filename().wstring();
    const std::wstring path = dir + L"\\" + name;
    if (!::CopyFileW(row->Path.c_str(), (L"\\\\?\\" + path).c_str(), FALSE)) {
      Check(false, "copy to a long path: " + Where(*row), std::to_string(::GetLastError()));
      continue;
    }
    Check(path.size() >= LongPath, "the long path is long", std::to_string(path.size()));
    for (const std::wstring &given : {path, L"\\\\?\\" + path}) {
      const TTip tip = TipOf(Class, given);
      Check(tip == row->Expected,
            "tip by a path of " + std::to_string(given.size()) + " characters: " + Where(*row),
            "got " + Describe(tip) + ", expected " + Describe(row->Expected));
    }
    ++checked;
  }
  std::error_code ec;
  std::filesystem::remove_all(L"\\\\?\\" + top, ec);

  // Wine opens long plain paths as well, so the forms handed to the system
  // are checked as such: Windows refuses a path of MAX_PATH characters or
  // more unless it has the extended-length prefix.
  const std::wstring tail = L"\\" + std::wstring(280, L'x') + L".txt";
  const struct {
    std::wstring Given, System;
  } forms[] = {
      {L"C:\\Music" + tail, L"\\\\?\\C:\\Music" + tail},
      {L"\\\\server\\share" + tail, L"\\\\?\\UNC\\server\\share" + tail},
      {L"C:\\Music\\.\\a\\..\\b" + tail, L"\\\\?\\C:\\Music\\b" + tail},
      {L"\\\\?\\C:\\Music" + tail, L"\\\\?\\C:\\Music" + tail},
      {L"C:\\Music\\Song.mp3", L"C:\\Music\\Song.mp3"},
  };
  for (const auto &form : forms) {
    const std::u16string given(form.Given.begin(), form.Given.end());
    Check(peekwell::platform::SystemPath(peekwell::platform::TFilePath(given)) == form.System,
          "the system's form of a path of " + std::to_string(form.Given.size()) + " characters");
  }
  std::printf("client: %d kinds by paths of %zu characters and more\n", checked, LongPath);
  std::fflush(stdout);
}

// The cloud-file rule, on the object built into this client: a placeholder
// of every kind gives S_OK and no tip without a single open; the same file
// with its data here gives its tip.
void CheckPlaceholders(const std::vector<TRow> &Rows) {
  struct Case {
    const char *Name;
    DWORD Attributes;
    bool Placeholder;
  };
  const Case cases[] = {
      {"offline", FILE_ATTRIBUTE_OFFLINE, true},
      {"recall on open", 0x40000, true},          // FILE_ATTRIBUTE_RECALL_ON_OPEN
      {"recall on data access", 0x400000, true},  // FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
      {"pinned", 0x80000 | FILE_ATTRIBUTE_ARCHIVE, false},
  };
  IMalloc *malloc = nullptr;
  if (FAILED(::CoGetMalloc(1, &malloc))) return Check(false, "CoGetMalloc");
  int checked = 0;
  for (const TRow *row : OneRowPerKind(Rows)) {
    for (const auto &c : cases) {
      const std::wstring path = row->Path;
      std::vector<std::wstring> asked;
      peekwell::platform::TFileAttributeScope attributes(
          [&](const peekwell::platform::TFilePath &P) -> std::uint32_t {
            const std::u16string wide = P.Wide();
            asked.emplace_back(wide.begin(), wide.end());
            // The system's own answer, with the case's attributes added.
            const DWORD real = ::GetFileAttributesW(path.c_str());
            return real == INVALID_FILE_ATTRIBUTES ? real : real | c.Attributes;
          });
      auto *object = new peekwell::TPeekwell(malloc);
      peekwell::platform::ResetFileCounters();
      object->Load(path.c_str(), STGM_READ);
      LPWSTR block = nullptr;
      const HRESULT hr = object->GetInfoTip(0, &block);
      const auto counters = peekwell::platform::FileCounters();
      const TTip tip = TakeTip(hr, block);
      object->Release();
      const std::string what = std::string(c.Name) + ": " + Where(*row);
      Check(asked.size() == 1 && asked[0] == path, "the attributes are asked once: " + what);
      if (c.Placeholder) {
        Check(tip.Result == S_OK && tip.Null, "a placeholder gets S_OK and no tip: " + what,
              Describe(tip));
        Check(counters.Opens == 0 && counters.ReadCalls == 0,
              "a placeholder is not opened: " + what,
              std::to_string(counters.Opens) + " opens, " + std::to_string(counters.ReadCalls) +
                  " reads");
      } else {
        Check(tip == row->Expected, "a file whose data is here gets its tip: " + what,
              Describe(tip));
        Check(counters.Opens > 0, "a file whose data is here is opened: " + what);
      }
    }
    ++checked;
  }
  malloc->Release();
  std::printf("client: the cloud-file rule on %d kinds\n", checked);
  std::fflush(stdout);
}

void CheckObject(const CLSID &Class, const std::vector<TRow> &Rows) {
  TRef<IPersistFile> file;
  Check(SUCCEEDED(
            ::CoCreateInstance(Class, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, file.Out())),
        "CoCreateInstance gives IPersistFile");
  if (file.Get() == nullptr) return;

  // One identity; IPersist is the IPersistFile pointer.
  TRef<IPersist> persist;
  TRef<IUnknown> unknown1, unknown2;
  TRef<IQueryInfo> info;
  TRef<ISupportErrorInfo> errorInfo;
  Check(file->QueryInterface(IID_IPersist, persist.Out()) == S_OK &&
            static_cast<void *>(persist.Get()) == static_cast<void *>(file.Get()),
        "IPersist is the IPersistFile pointer");
  Check(file->QueryInterface(IID_IQueryInfo, info.Out()) == S_OK, "QueryInterface IQueryInfo");
  Check(file->QueryInterface(IID_ISupportErrorInfo, errorInfo.Out()) == S_OK,
        "QueryInterface ISupportErrorInfo");
  if (info.Get() == nullptr) return;
  Check(file->QueryInterface(IID_IUnknown, unknown1.Out()) == S_OK &&
            info->QueryInterface(IID_IUnknown, unknown2.Out()) == S_OK &&
            unknown1.Get() == unknown2.Get(),
        "IUnknown is the same from every interface");

  // An interface it does not have.
  void *none = reinterpret_cast<void *>(1);
  Check(file->QueryInterface(IID_IShellLinkW, &none) == E_NOINTERFACE && none == nullptr,
        "QueryInterface for an unknown interface gives E_NOINTERFACE and null");

  // GetInfoTip before any Load: an empty tip.
  const TTip first = AskTip(info.Get());
  Check(first.Result == S_OK && !first.Null && first.Text.empty() && first.BlockSize == 2,
        "GetInfoTip before Load", Describe(first));
  Check(info->GetInfoTip(0, nullptr) == E_POINTER, "GetInfoTip with no out-pointer");

  // The methods that do nothing leave their out-parameters alone.
  DWORD flags = 0xFFFFFFFF;
  Check(info->GetInfoFlags(&flags) == E_NOTIMPL && flags == 0, "GetInfoFlags sets 0, E_NOTIMPL");
  CLSID untouched = IID_IQueryInfo;
  Check(file->GetClassID(&untouched) == E_NOTIMPL && IsEqualGUID(untouched, IID_IQueryInfo),
        "GetClassID is E_NOTIMPL and writes nothing");
  LPOLESTR curFile = reinterpret_cast<LPOLESTR>(1);
  Check(file->GetCurFile(&curFile) == E_NOTIMPL && curFile == reinterpret_cast<LPOLESTR>(1),
        "GetCurFile is E_NOTIMPL and writes nothing");
  Check(file->IsDirty() == E_NOTIMPL && file->Save(L"x.txt", TRUE) == E_NOTIMPL &&
            file->SaveCompleted(L"x.txt") == E_NOTIMPL,
        "IsDirty, Save and SaveCompleted are E_NOTIMPL");

  // Repeated Load: the last path wins, and every GetInfoTip composes afresh.
  const TRow *a = nullptr;
  const TRow *b = nullptr;
  for (const auto &row : Rows) {
    if (a == nullptr) {
      a = &row;
    } else if (row.Expected.Text != a->Expected.Text) {
      b = &row;
      break;
    }
  }
  if (a != nullptr && b != nullptr) {
    Check(file->Load(a->Path.c_str(), STGM_READ) == S_OK, "Load " + Where(*a));
    const TTip tipA = AskTip(info.Get());
    Check(file->Load(b->Path.c_str(), STGM_READ) == S_OK, "Load " + Where(*b));
    const TTip tipB = AskTip(info.Get());
    const TTip tipB2 = AskTip(info.Get());
    Check(tipA == a->Expected && tipB == b->Expected && tipB2 == b->Expected,
          "repeated Load: the last path wins", Describe(tipA) + " / " + Describe(tipB));
    Check(file->Load(nullptr, STGM_READ) == S_OK, "Load of a null path");
    const TTip empty = AskTip(info.Get());
    Check(empty.Result == S_OK && empty.Text.empty(), "a null path gives an empty tip",
          Describe(empty));
  } else {
    Check(false, "the fixture table has two rows with different tips");
  }
}

void CheckFactoryAndUnload(const CLSID &Class) {
  const auto canUnloadNow = Export<TCanUnloadNow>("DllCanUnloadNow");
  const auto getClassObject = Export<TGetClassObject>("DllGetClassObject");
  Check(canUnloadNow != nullptr && getClassObject != nullptr,
        "the library exports DllCanUnloadNow and DllGetClassObject");
  if (canUnloadNow == nullptr || getClassObject == nullptr) return;

  Check(canUnloadNow() == S_OK, "DllCanUnloadNow is S_OK with nothing alive");
  {
    TRef<IQueryInfo> info;
    Check(::CoCreateInstance(Class, nullptr, CLSCTX_INPROC_SERVER, IID_IQueryInfo, info.Out()) ==
              S_OK,
          "CoCreateInstance gives IQueryInfo");
    Check(canUnloadNow() == S_FALSE, "DllCanUnloadNow is S_FALSE while an object lives");
  }
  Check(canUnloadNow() == S_OK, "DllCanUnloadNow is S_OK after the last release");

  {
    TRef<IClassFactory> factory;
    Check(::CoGetClassObject(Class, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             factory.Out()) == S_OK,
          "CoGetClassObject gives the factory");
    if (factory.Get() == nullptr) return;
    Check(canUnloadNow() == S_FALSE, "DllCanUnloadNow is S_FALSE while the factory is held");

    void *object = reinterpret_cast<void *>(1);
    Check(factory->CreateInstance(factory.Get(), IID_IUnknown, &object) == CLASS_E_NOAGGREGATION &&
              object == nullptr,
          "CreateInstance refuses aggregation");
    object = reinterpret_cast<void *>(1);
    Check(factory->CreateInstance(nullptr, IID_IShellLinkW, &object) == E_NOINTERFACE &&
              object == nullptr,
          "CreateInstance for an unknown interface");

    Check(factory->LockServer(TRUE) == S_OK, "LockServer(TRUE)");
    factory.Reset();
    Check(canUnloadNow() == S_FALSE, "DllCanUnloadNow is S_FALSE while locked");
    Check(::CoGetClassObject(Class, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             factory.Out()) == S_OK &&
              factory->LockServer(FALSE) == S_OK,
          "LockServer(FALSE)");
  }
  Check(canUnloadNow() == S_OK, "DllCanUnloadNow is S_OK when unlocked and released");

  // {6F1D73B2-6C0B-4B8E-9C1A-2B8E6A0D5E11}: no class of this library.
  const CLSID other = {
      0x6F1D73B2, 0x6C0B, 0x4B8E, {0x9C, 0x1A, 0x2B, 0x8E, 0x6A, 0x0D, 0x5E, 0x11}};
  void *factory = reinterpret_cast<void *>(1);
  Check(getClassObject(other, IID_IClassFactory, &factory) == CLASS_E_CLASSNOTAVAILABLE &&
            factory == nullptr,
        "DllGetClassObject for another class");
}

// Eight apartment threads at once, each asking for every tip a few times;
// all must give what the main thread got.
void CheckThreads(const CLSID &Class, const std::vector<TRow> &Rows) {
  constexpr int ThreadCount = 8;
  constexpr int Rounds = 3;
  std::vector<std::vector<TTip>> results(ThreadCount);
  std::vector<HRESULT> started(ThreadCount, E_UNEXPECTED);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < ThreadCount; ++t) {
    threads.emplace_back([&, k = static_cast<std::size_t>(t)] {
      started[k] = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      ++ready;
      while (ready < ThreadCount) std::this_thread::yield();
      for (int round = 0; round < Rounds; ++round)
        for (const auto &row : Rows) results[k].push_back(TipOf(Class, row.Path));
      if (SUCCEEDED(started[k])) ::CoUninitialize();
    });
  }
  for (auto &thread : threads) thread.join();
  int mismatches = 0;
  for (std::size_t t = 0; t < results.size(); ++t) {
    Check(SUCCEEDED(started[t]), "thread " + std::to_string(t) + " enters an apartment");
    for (std::size_t i = 0; i < results[t].size(); ++i) {
      const TRow &row = Rows[i % Rows.size()];
      if (!(results[t][i] == row.Expected)) {
        ++mismatches;
        Check(false, "thread " + std::to_string(t) + ": tip of " + Where(row),
              Describe(results[t][i]));
      }
    }
  }
  Check(mismatches == 0, "eight apartment threads give identical tips");
}

// The process's handle use and memory, for the leak checks. Where the system
// does not count them (Wine reports 0 handles and fixed memory figures), the
// handle value of a new object stands in for the count, since freed handle
// slots are reused lowest first, and the bytes in use in the process's heaps
// for the memory.
struct TUsage {
  DWORD Handles = 0;
  SIZE_T Memory = 0;
};

DWORD HandleUse() {
  DWORD count = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count > 0) return count;
  HANDLE probe = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const auto value = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(probe) / 4);
  ::CloseHandle(probe);
  return value;
}

SIZE_T MemoryUse() {
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  if (::K32GetProcessMemoryInfo(::GetCurrentProcess(),
                                reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&pmc), sizeof pmc) &&
      pmc.PrivateUsage > 0)
    return pmc.PrivateUsage;
  HANDLE heaps[64];
  const DWORD count = ::GetProcessHeaps(64, heaps);
  SIZE_T busy = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!::HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    ::HeapUnlock(heaps[i]);
  }
  return busy;
}

TUsage Usage() { return {HandleUse(), MemoryUse()}; }

// Thousands of browser requests (create, Load, GetInfoTip, release) on
// several apartment threads: no handle or memory growth once warmed up, and
// the library can unload at the end.
void CheckStress(const CLSID &Class, const std::vector<TRow> &Rows) {
  constexpr int ThreadCount = 4;
  constexpr int WarmUpCycles = 200;   // per thread: heaps and caches settle
  constexpr int StressCycles = 2500;  // per thread
  constexpr DWORD HandleSlack = 16;
  constexpr SIZE_T MemorySlack = 1u << 20;
  auto run = [&](int Cycles) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t)
      threads.emplace_back([&, t] {
        if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
          ++wrong;
          return;
        }
        for (int i = 0; i < Cycles; ++i) {
          const TRow &row =
              Rows[(static_cast<std::size_t>(i) * 7 + static_cast<std::size_t>(t)) % Rows.size()];
          if (!(TipOf(Class, row.Path) == row.Expected)) ++wrong;
        }
        ::CoUninitialize();
      });
    for (auto &thread : threads) thread.join();
    return wrong.load();
  };
  if (Rows.empty()) return;
  const int warmWrong = run(WarmUpCycles);
  const TUsage before = Usage();
  const int wrong = run(StressCycles);
  const TUsage after = Usage();
  Check(warmWrong == 0 && wrong == 0,
        std::to_string(ThreadCount * (WarmUpCycles + StressCycles)) +
            " create/Load/GetInfoTip/release cycles give the expected tips",
        std::to_string(warmWrong + wrong) + " wrong");
  Check(after.Handles <= before.Handles + HandleSlack, "no growth in handles",
        std::to_string(before.Handles) + " -> " + std::to_string(after.Handles));
  Check(after.Memory <= before.Memory + MemorySlack, "no growth in memory",
        std::to_string(before.Memory) + " -> " + std::to_string(after.Memory));
  std::printf("client: stress: %d cycles on %d threads; handles %lu -> %lu; memory %lu -> %lu\n",
              ThreadCount * StressCycles, ThreadCount, static_cast<unsigned long>(before.Handles),
              static_cast<unsigned long>(after.Handles), static_cast<unsigned long>(before.Memory),
              static_cast<unsigned long>(after.Memory));
  const auto canUnloadNow = Export<TCanUnloadNow>("DllCanUnloadNow");
  Check(canUnloadNow != nullptr && canUnloadNow() == S_OK,
        "DllCanUnloadNow is S_OK after the stress");
}

// Null and garbage arguments wherever the interfaces allow them.
void CheckOddArguments(const CLSID &Class, const std::vector<TRow> &Rows) {
  TRef<IPersistFile> file;
  if (FAILED(
          ::CoCreateInstance(Class, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, file.Out())))
    return Check(false, "CoCreateInstance for the odd-argument checks");
  TRef<IQueryInfo> info;
  file->QueryInterface(IID_IQueryInfo, info.Out());
  if (info.Get() == nullptr) return Check(false, "IQueryInfo for the odd-argument checks");

  Check(file->QueryInterface(IID_IQueryInfo, nullptr) == E_POINTER,
        "QueryInterface with no out-pointer");
  Check(info->GetInfoFlags(nullptr) == E_POINTER, "GetInfoFlags with no out-pointer");
  Check(file->GetClassID(nullptr) == E_NOTIMPL && file->GetCurFile(nullptr) == E_NOTIMPL &&
            file->Save(nullptr, FALSE) == E_NOTIMPL && file->SaveCompleted(nullptr) == E_NOTIMPL,
        "the methods that do nothing take null arguments");

  // Any mode and any flags are ignored.
  if (!Rows.empty()) {
    Check(file->Load(Rows[0].Path.c_str(), 0xFFFFFFFF) == S_OK, "Load with a garbage mode");
    LPWSTR block = nullptr;
    const HRESULT hr = info->GetInfoTip(0xFFFFFFFF, &block);
    const TTip tip = TakeTip(hr, block);
    Check(tip == Rows[0].Expected, "GetInfoTip with garbage flags", Describe(tip));
  }
  // Paths no file has: very long, lone surrogates, only separators.
  const std::wstring odd[] = {std::wstring(40000, L'a') + L".txt",
                              L"\xD800\xDC00\xDFFF.mp3",
                              L"\\\\\\.lnk",
                              L"C:",
                              L":.exe",
                              L".",
                              L""};
  for (const auto &path : odd) {
    const HRESULT load = file->Load(path.c_str(), STGM_READ);
    LPWSTR block = nullptr;
    const HRESULT hr = info->GetInfoTip(0, &block);
    const bool ok = load == S_OK && (hr == S_OK || hr == E_NOTIMPL) && block != nullptr;
    TakeTip(hr, block);
    Check(ok, "an odd path is loaded and gives a tip or E_NOTIMPL",
          std::to_string(path.size()) + " units");
  }

  // The factory and the export with null out-pointers.
  TRef<IClassFactory> factory;
  if (SUCCEEDED(::CoGetClassObject(Class, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   factory.Out()))) {
    Check(factory->CreateInstance(nullptr, IID_IQueryInfo, nullptr) == E_POINTER,
          "CreateInstance with no out-pointer");
  }
  const auto getClassObject = Export<TGetClassObject>("DllGetClassObject");
  Check(getClassObject != nullptr && getClassObject(Class, IID_IClassFactory, nullptr) == E_POINTER,
        "DllGetClassObject with no out-pointer");
}

// ---- the modes of tests/wine/extra/hostile.sh ------------------------------

constexpr CLSID PeekwellClass = {
    0xDFE8E747, 0xF90A, 0x4F74, {0xA8, 0xB2, 0xAB, 0xFA, 0xED, 0x3B, 0x36, 0x29}};

// The class factory of the library at Path, loaded for the life of the
// process; null when it cannot be had.
IClassFactory *FactoryOf(const wchar_t *Path) {
  const HMODULE library = ::LoadLibraryW(Path);
  if (library == nullptr) return nullptr;
  const auto get = reinterpret_cast<TGetClassObject>(
      reinterpret_cast<void *>(::GetProcAddress(library, "DllGetClassObject")));
  IClassFactory *factory = nullptr;
  if (get == nullptr ||
      FAILED(get(PeekwellClass, IID_IClassFactory, reinterpret_cast<void **>(&factory))))
    return nullptr;
  return factory;
}

TTip TipFrom(IClassFactory *Factory, const std::wstring &Path) {
  TRef<IPersistFile> file;
  const HRESULT hr = Factory->CreateInstance(nullptr, IID_IPersistFile, file.Out());
  return LoadAndAsk(hr, file.Get(), Path);
}

std::string ReadAll(const std::wstring &Path) {
  std::string bytes;
  const HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  char block[65536];
  DWORD got = 0;
  while (::ReadFile(h, block, sizeof(block), &got, nullptr) && got > 0) bytes.append(block, got);
  ::CloseHandle(h);
  return bytes;
}

int RunEach(const wchar_t *Dll, const wchar_t *List, long First) {
  IClassFactory *factory = FactoryOf(Dll);
  if (factory == nullptr) {
    std::printf("no class factory in the library\n");
    return 1;
  }
  const std::string list = ReadAll(List);
  long index = 0;
  for (std::size_t at = 0; at < list.size(); ++index) {
    std::size_t end = list.find('\n', at);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (index < First || line.empty()) continue;
    const TTip tip = TipFrom(factory, Widen(line, CP_UTF8));
    std::printf("tip %ld %s %s\n", index, HexResult(tip.Result).c_str(),
                tip.Null ? "null" : Shown(tip.Text).c_str());
    std::fflush(stdout);
  }
  std::printf("done\n");
  return 0;
}

int RunLoop(const wchar_t *Dll, const wchar_t *File, long Count) {
  IClassFactory *factory = FactoryOf(Dll);
  if (factory == nullptr) {
    std::printf("no class factory in the library\n");
    return 1;
  }
  std::vector<std::pair<std::string, long>> seen;
  for (long i = 0; i < Count; ++i) {
    const TTip tip = TipFrom(factory, File);
    const std::string text = HexResult(tip.Result) + " " + (tip.Null ? "null" : Shown(tip.Text));
    auto found = std::find_if(seen.begin(), seen.end(), [&](auto &s) { return s.first == text; });
    if (found == seen.end())
      seen.emplace_back(text, 1);
    else
      ++found->second;
  }
  for (const auto &[text, count] : seen) std::printf("%ld %s\n", count, text.c_str());
  std::printf("done %ld\n", Count);
  return 0;
}

int RunRewrite(const wchar_t *File, const wchar_t *Stop, const wchar_t *A, const wchar_t *B) {
  const std::string contents[2] = {ReadAll(A), ReadAll(B)};
  const HANDLE h =
      ::CreateFileW(File, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE || contents[0].empty() || contents[1].empty()) {
    std::printf("cannot rewrite\n");
    return 1;
  }
  constexpr std::size_t Piece = 256;
  long rewrites = 0;
  while (::GetFileAttributesW(Stop) == INVALID_FILE_ATTRIBUTES) {
    const std::string &bytes = contents[rewrites % 2];
    ::SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
      DWORD put = 0;
      const std::size_t n = std::min(Piece, bytes.size() - at);
      ::WriteFile(h, bytes.data() + at, static_cast<DWORD>(n), &put, nullptr);
    }
    ::SetEndOfFile(h);
    ++rewrites;
  }
  ::CloseHandle(h);
  std::printf("rewrites %ld\n", rewrites);
  return 0;
}

// The mode named by argv, run; -1 when argv names none.
int RunMode(int argc, wchar_t **argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  int status = -1;
  if (mode == L"--rewrite" && argc == 6) return RunRewrite(argv[2], argv[3], argv[4], argv[5]);
  if ((mode != L"--each" && mode != L"--loop") || argc != 5) return -1;
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  const long number = std::wcstol(argv[4], nullptr, 10);
  status =
      mode == L"--each" ? RunEach(argv[2], argv[3], number) : RunLoop(argv[2], argv[3], number);
  ::CoUninitialize();
  return status;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (const int status = RunMode(argc, argv); status >= 0) return status;
  const bool tipsOnly = argc == 3 && std::wstring(argv[2]) == L"--tips";
  if (argc != 2 && !tipsOnly) {
    std::fprintf(stderr, "usage: peekwell_com_client SOURCE_DIR [--tips]\n");
    return 2;
  }
  std::printf("client: a %d-bit process\n", static_cast<int>(sizeof(void *) * 8));
  const std::filesystem::path source(argv[1]);
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("FAIL CoInitializeEx\nclient: 0 passed, 1 failed\n");
    return 1;
  }
  Check(::GetACP() == 1252, "the ANSI code page is 1252", std::to_string(::GetACP()));

  std::vector<TRow> rows;
  try {
    for (auto &f : peekwell::fixtures::LoadFixtureTable(source)) {
      TRow row;
      std::wstring relative = Widen(f.Path, CP_UTF8);
      for (auto &c : relative)
        if (c == L'/') c = L'\\';
      row.Path = source.wstring() + L"\\" + relative;
      const std::string &tip = f.WineTip ? *f.WineTip : f.Tip;
      row.Expected.Result = f.Completed ? S_OK : E_NOTIMPL;
      row.Expected.Null = false;
      row.Expected.Text = Widen(tip, 1252);
      row.Expected.BlockSize = 2 * (tip.size() + 1);
      row.Fixture = std::move(f);
      rows.push_back(std::move(row));
    }
  } catch (const std::exception &e) {
    Check(false, "reading the fixture table", e.what());
  }
  Check(!rows.empty(), "the fixture table has rows");

  CLSID clsid{};
  if (FindClass(clsid)) {
    CheckFixtureTable(clsid, rows);
    CheckShellRoutes(rows);
    CheckLongPaths(clsid, rows);
  }
  if (!tipsOnly && !IsEqualCLSID(clsid, CLSID_NULL)) {
    std::printf("client: the object's interfaces\n");
    std::fflush(stdout);
    CheckObject(clsid, rows);
    std::printf("client: eight apartment threads\n");
    std::fflush(stdout);
    CheckThreads(clsid, rows);
    std::printf("client: the factory and DllCanUnloadNow\n");
    std::fflush(stdout);
    CheckFactoryAndUnload(clsid);
    std::printf("client: null and garbage arguments\n");
    std::fflush(stdout);
    CheckOddArguments(clsid, rows);
    std::printf("client: the cloud-file rule\n");
    std::fflush(stdout);
    CheckPlaceholders(rows);
    std::printf("client: stress\n");
    std::fflush(stdout);
    CheckStress(clsid, rows);
  }
  ::CoUninitialize();
  std::printf("client: %d passed, %d failed\n", Passed, Failed);
  return Failed == 0 ? 0 : 1;
}
