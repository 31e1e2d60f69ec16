// wine-links: writes shortcuts with the system's own shell-link object, for
// the benchmark's second corpus (run under Wine by bench/make-other-corpus).
//
//   wine-links.exe LIST
//
// LIST is UTF-8 text, one shortcut a line, fields separated by tabs: the
// .lnk path to write, the target, the arguments, the start-in folder, the
// comment, the icon path (empty fields are left unset). Prints how many
// were written; a line that fails is named on standard error.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string &Utf8) {
  if (Utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), nullptr, 0);
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), w.data(), n);
  return w;
}

std::vector<std::string> Split(const std::string &Line) {
  std::vector<std::string> fields(1);
  for (const char c : Line) {
    if (c == '\t')
      fields.emplace_back();
    else if (c != '\r')
      fields.back() += c;
  }
  fields.resize(6);
  return fields;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 2) {
    std::fputs("usage: wine-links LIST\n", stderr);
    return 2;
  }
  if (FAILED(CoInitialize(nullptr))) return 1;
  std::ifstream list(argv[1]);
  std::string line;
  int written = 0;
  while (std::getline(list, line)) {
    const auto f = Split(line);
    IShellLinkW *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
      return 1;
    link->SetPath(Wide(f[1]).c_str());
    if (!f[2].empty()) link->SetArguments(Wide(f[2]).c_str());
    if (!f[3].empty()) link->SetWorkingDirectory(Wide(f[3]).c_str());
    if (!f[4].empty()) link->SetDescription(Wide(f[4]).c_str());
    if (!f[5].empty()) link->SetIconLocation(Wide(f[5]).c_str(), 0);
    IPersistFile *file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
              SUCCEEDED(file->Save(Wide(f[0]).c_str(), TRUE));
    if (file) file->Release();
    link->Release();
    if (ok)
      ++written;
    else
      std::fprintf(stderr, "wine-links: %s: not written\n", f[0].c_str());
  }
  CoUninitialize();
  std::printf("%d\n", written);
  return 0;
}
