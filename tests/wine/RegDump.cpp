// Writes registry keys, with every key and value below them, in the format
// of reg export (UTF-8, REG_SZ values quoted, others as hex), as this
// program's architecture sees them: the Wine tests' snapshot of what
// registration wrote, taken by one process instead of one reg.exe per key.
// Built for both architectures, each for its own view (Wine's HKCR does not
// open shared keys through a KEY_WOW64_32KEY flag). A key that does not
// exist is left out.
//
//   peekwell_regdump OUT KEY...     (KEY: HKCR\... or HKLM\...)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring &Text) {
  if (Text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n,
                          nullptr, nullptr);
  return out;
}

std::string Quoted(const std::wstring &Text) {
  std::string out = "\"";
  for (const char c : Utf8(Text)) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + '"';
}

void Dump(std::FILE *Out, HKEY Parent, const std::wstring &Path, const std::wstring &Shown) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(Parent, Path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::fprintf(Out, "[%s]\n", Utf8(Shown).c_str());
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLength = 16384;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      break;
    std::vector<BYTE> data(size + 2, 0);
    nameLength = 16384;
    if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS)
      break;
    const std::wstring valueName(name, nameLength);
    std::string line = valueName.empty() ? "@" : Quoted(valueName);
    if (type == REG_SZ) {
      std::wstring text(reinterpret_cast<const wchar_t *>(data.data()), size / 2);
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      line += '=';
      line += Quoted(text);
    } else {
      char hex[24];
      std::snprintf(hex, sizeof hex, "=hex(%lx):", static_cast<unsigned long>(type));
      line += hex;
      for (DWORD b = 0; b < size; ++b) {
        std::snprintf(hex, sizeof hex, b == 0 ? "%02x" : ",%02x", data[b]);
        line += hex;
      }
    }
    std::fprintf(Out, "%s\n", line.c_str());
  }
  std::fprintf(Out, "\n");
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    if (::RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    subkeys.emplace_back(name, nameLength);
  }
  ::RegCloseKey(key);
  for (const auto &sub : subkeys) {
    std::wstring path = Path;
    path += L'\\';
    path += sub;
    std::wstring shown = Shown;
    shown += L'\\';
    shown += sub;
    Dump(Out, Parent, path, shown);
  }
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peekwell_regdump OUT KEY...\n");
    return 2;
  }
  std::FILE *out = _wfopen(argv[1], L"wb");
  if (out == nullptr) {
    std::fprintf(stderr, "peekwell_regdump: cannot write %ls\n", argv[1]);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const std::size_t slash = arg.find(L'\\');
    const std::wstring root = arg.substr(0, slash);
    const std::wstring path = slash == std::wstring::npos ? L"" : arg.substr(slash + 1);
    const bool classes = root == L"HKCR";
    if (!classes && root != L"HKLM") continue;
    std::wstring shown = classes ? L"HKEY_CLASSES_ROOT" : L"HKEY_LOCAL_MACHINE";
    if (!path.empty()) {
      shown += L'\\';
      shown.append(path);
    }
    Dump(out, classes ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE, path, shown);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
