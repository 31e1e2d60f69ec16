// wine-tips: times Peekwell.dll where it runs, in a Windows process (under
// Wine here), the way the file browser drives it. Built with mingw-w64 and
// run by bench/wine-run; a benchmark, nothing passes or fails on a time.
//
//   wine-tips DLL MANIFEST ROUNDS LOADS
//
// DLL: the registered Peekwell.dll. MANIFEST: the corpus list of
// bench/make-corpus (Unix path, kind, size per line; Unix paths are read
// through Wine's Z: drive). Prints, one line per figure:
//
//   load first WALL_US CPU_US           the first load of the library up to the
//   load median WALL_US CPU_US NOISE    first DllGetClassObject, then the median
//                                       of LOADS more loads (each freed again;
//                                       CPU: their mean)
//   tip KIND FILES VIA WALL_US CPU_US NOISE_WALL NOISE_CPU
//
// and, as VIA, three bare floors of the same files in the same rounds, no
// COM and no tip. Each opens the file (CreateFileW, shared for read, write
// and delete), asks its size, reads 8 KiB at the start and 128 bytes at the
// end, and closes it: "bare" as the DLL reads (a plain ReadFile where the
// file pointer stands, the one after the open; the offset in an OVERLAPPED
// for the other), "bare-overlapped" with the offset in an OVERLAPPED for
// both, "bare-pointer" with SetFilePointerEx before each plain ReadFile.
//
// A tip is the whole COM path of one request: create the object (VIA
// "cocreate": CoCreateInstance, as the browser; "factory": the class
// factory's CreateInstance, the class looked up once), Load, QueryInterface
// for IQueryInfo, GetInfoTip, free the block, release both references.
// Each round asks every file of the kind once; the wall figure is the median
// over ROUNDS rounds divided by the number of files. CPU is the thread's
// user + kernel time, which Wine counts in ticks of 10 ms: its figure is the
// mean over all rounds. The work that Wine's server does for the process is
// not in it; the wall time includes it.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const CLSID ClassId = {
    0xDFE8E747, 0xF90A, 0x4F74, {0xA8, 0xB2, 0xAB, 0xFA, 0xED, 0x3B, 0x36, 0x29}};

double Now() {
  static const double Frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / Frequency;
}

double ThreadCpu() {
  FILETIME created, ended, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user);
  auto seconds = [](const FILETIME &t) {
    return static_cast<double>(static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) *
           1e-7;
  };
  return seconds(kernel) + seconds(user);
}

struct TSample {
  double Wall = 0;
  double Cpu = 0;
};

double Median(std::vector<double> Xs) {
  if (Xs.empty()) return 0;
  std::sort(Xs.begin(), Xs.end());
  const std::size_t n = Xs.size();
  return n % 2 ? Xs[n / 2] : (Xs[n / 2 - 1] + Xs[n / 2]) / 2;
}

double Noise(const std::vector<double> &Xs) {
  const double m = Median(Xs);
  return m > 0
             ? (*std::max_element(Xs.begin(), Xs.end()) - *std::min_element(Xs.begin(), Xs.end())) /
                   m
             : 0;
}

std::vector<double> Walls(const std::vector<TSample> &Samples) {
  std::vector<double> out;
  for (const auto &s : Samples) out.push_back(s.Wall);
  return out;
}

std::vector<double> Cpus(const std::vector<TSample> &Samples) {
  std::vector<double> out;
  for (const auto &s : Samples) out.push_back(s.Cpu);
  return out;
}

// The strict floor through the Win32 calls: open, size, two reads, close.
enum class TReads { AsTheDll, Overlapped, Pointer };

void Bare(const std::wstring &Path, TReads Reads, std::size_t &Sum) {
  static unsigned char head[8192], tail[128];
  const HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  ::GetFileSizeEx(h, &size);
  const LONGLONG end = size.QuadPart > 128 ? size.QuadPart - 128 : 0;
  DWORD got = 0;
  for (int i = 0; i < 2; ++i) {
    const LONGLONG at = i == 0 ? 0 : end;
    unsigned char *buf = i == 0 ? head : tail;
    const DWORD want = i == 0 ? sizeof head : sizeof tail;
    if (Reads == TReads::AsTheDll && i == 0) {
      ::ReadFile(h, buf, want, &got, nullptr);
    } else if (Reads != TReads::Pointer) {
      OVERLAPPED ov{};
      ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      ::ReadFile(h, buf, want, &got, &ov);
    } else {
      LARGE_INTEGER to;
      to.QuadPart = at;
      ::SetFilePointerEx(h, to, nullptr, FILE_BEGIN);
      ::ReadFile(h, buf, want, &got, nullptr);
    }
    Sum += got + buf[0];
  }
  ::CloseHandle(h);
}

using TGetClassObject = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, LPVOID *);

// Loads the library, asks it for its class factory once, frees both.
TSample LoadOnce(const std::wstring &Dll) {
  TSample s;
  const double w = Now(), c = ThreadCpu();
  const HMODULE library = ::LoadLibraryW(Dll.c_str());
  IClassFactory *factory = nullptr;
  if (library != nullptr) {
    const auto get = reinterpret_cast<TGetClassObject>(
        reinterpret_cast<void *>(::GetProcAddress(library, "DllGetClassObject")));
    if (get != nullptr) get(ClassId, IID_IClassFactory, reinterpret_cast<void **>(&factory));
  }
  s.Wall = Now() - w;
  s.Cpu = ThreadCpu() - c;
  if (factory != nullptr) factory->Release();
  if (library != nullptr) ::FreeLibrary(library);
  if (factory == nullptr) s.Wall = s.Cpu = -1;
  return s;
}

// One request on an object that CREATE makes; false when any step failed.
template <typename TCreate>
bool Tip(TCreate Create, const std::wstring &Path, std::size_t &Sum) {
  IPersistFile *file = nullptr;
  if (FAILED(Create(reinterpret_cast<void **>(&file))) || file == nullptr) return false;
  IQueryInfo *info = nullptr;
  bool ok = SUCCEEDED(file->Load(Path.c_str(), STGM_READ)) &&
            SUCCEEDED(file->QueryInterface(IID_IQueryInfo, reinterpret_cast<void **>(&info)));
  if (ok) {
    LPWSTR block = nullptr;
    info->GetInfoTip(0, &block);  // E_NOTIMPL is a tip too: the browser shows its own
    if (block != nullptr) {
      Sum += std::wcslen(block);
      ::CoTaskMemFree(block);
    }
    info->Release();
  }
  file->Release();
  return ok;
}

std::wstring Widen(const std::string &Text) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: wine-tips DLL MANIFEST ROUNDS LOADS\n");
    return 2;
  }
  const std::wstring dll = argv[1];
  const int rounds = std::max(1, _wtoi(argv[3]));
  const int loads = std::max(1, _wtoi(argv[4]));

  // The corpus by kind, in the manifest's order.
  std::map<std::string, std::vector<std::wstring>> byKind;
  std::vector<std::string> kinds;
  {
    std::ifstream manifest(argv[2]);
    std::string line;
    while (std::getline(manifest, line)) {
      const auto tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const auto tab2 = line.find('\t', tab + 1);
      const std::string kind = line.substr(tab + 1, tab2 - tab - 1);
      std::wstring path = L"Z:" + Widen(line.substr(0, tab));
      std::replace(path.begin(), path.end(), L'/', L'\\');
      if (!byKind.count(kind)) kinds.push_back(kind);
      byKind[kind].push_back(path);
    }
  }
  if (kinds.empty()) {
    std::fprintf(stderr, "wine-tips: no files in the manifest\n");
    return 1;
  }

  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;

  // The load cost, before anything else holds the library.
  const TSample first = LoadOnce(dll);
  if (first.Wall < 0) {
    std::fprintf(stderr, "wine-tips: the library did not load or gave no class factory\n");
    return 1;
  }
  // The thread's CPU time is counted in coarse ticks: the CPU figure of the
  // loads after the first is their total over their number.
  std::vector<TSample> more;
  const double cpu = ThreadCpu();
  for (int i = 0; i < loads; ++i) more.push_back(LoadOnce(dll));
  std::printf("load first %.1f %.1f\n", first.Wall * 1e6, first.Cpu * 1e6);
  std::printf("load median %.1f %.1f %.2f\n", Median(Walls(more)) * 1e6,
              (ThreadCpu() - cpu) / loads * 1e6, Noise(Walls(more)));

  IClassFactory *factory = nullptr;
  if (FAILED(::CoGetClassObject(ClassId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void **>(&factory)))) {
    std::fprintf(stderr, "wine-tips: the class is not registered\n");
    return 1;
  }
  auto coCreate = [](void **Out) {
    return ::CoCreateInstance(ClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, Out);
  };
  auto viaFactory = [factory](void **Out) {
    return factory->CreateInstance(nullptr, IID_IPersistFile, Out);
  };

  std::size_t sum = 0;
  int failed = 0;
  for (const auto &kind : kinds) {
    const auto &files = byKind[kind];
    // One warm-up round, then the rounds of both ways in turn.
    for (const auto &f : files) failed += !Tip(coCreate, f, sum);
    static const char *const Ways[] = {"cocreate", "factory", "bare", "bare-overlapped",
                                       "bare-pointer"};
    static const TReads Forms[] = {TReads::AsTheDll, TReads::Overlapped, TReads::Pointer};
    std::vector<TSample> by[5];
    for (int r = 0; r < rounds; ++r) {
      for (int way = 0; way < 5; ++way) {
        const double w = Now(), c = ThreadCpu();
        for (const auto &f : files) {
          if (way == 0)
            Tip(coCreate, f, sum);
          else if (way == 1)
            Tip(viaFactory, f, sum);
          else
            Bare(f, Forms[way - 2], sum);
        }
        TSample s{(Now() - w) / files.size(), (ThreadCpu() - c) / files.size()};
        by[way].push_back(s);
      }
    }
    for (int way = 0; way < 5; ++way) {
      const auto &s = by[way];
      const auto cpus = Cpus(s);
      double cpuSum = 0;
      for (const double x : cpus) cpuSum += x;
      std::printf("tip %s %zu %s %.2f %.2f %.2f %.2f\n", kind.c_str(), files.size(), Ways[way],
                  Median(Walls(s)) * 1e6, cpuSum / static_cast<double>(cpus.size()) * 1e6,
                  Noise(Walls(s)), Noise(cpus));
    }
    std::fflush(stdout);
  }
  factory->Release();
  ::CoUninitialize();
  std::printf("checksum %zu, %d requests failed\n", sum, failed);
  return 0;
}
