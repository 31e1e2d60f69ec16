#include "platform/Registry.h"

#include <windows.h>
#include <shlobj.h>

#include <climits>
#include <string>

#include "platform/CodePage.h"

namespace peekwell::platform {

namespace {

HKEY RootKey(TRegistryRoot Root) {
  switch (Root) {
    case TRegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case TRegistryRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case TRegistryRoot::LocalMachine:
      break;
  }
  return HKEY_LOCAL_MACHINE;
}

// A value name in UTF-16; null for the default value.
std::wstring WideName(const std::string &Name) {
  const std::u16string wide = AnsiToWide(Name);
  return std::wstring(wide.begin(), wide.end());
}

// An open registry key, closed at the end of its scope.
class TKeyHandle {
 public:
  TKeyHandle() = default;
  ~TKeyHandle() {
    if (FKey != nullptr) ::RegCloseKey(FKey);
  }
  TKeyHandle(const TKeyHandle &) = delete;
  TKeyHandle &operator=(const TKeyHandle &) = delete;

  HKEY *Out() { return &FKey; }
  HKEY Get() const { return FKey; }

 private:
  HKEY FKey = nullptr;
};

// The view flag that opens the other architecture's view of the registry;
// 0 on 32-bit Windows, which has one view.
REGSAM OtherViewFlag() {
#ifdef _WIN64
  return KEY_WOW64_32KEY;
#else
  BOOL wow64 = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64 ? KEY_WOW64_64KEY : 0;
#endif
}

// The registry of one view: this program's own (View 0) or the other
// architecture's (View KEY_WOW64_32KEY or KEY_WOW64_64KEY).
class TWin32Registry final : public TRegistry {
 public:
  explicit TWin32Registry(REGSAM View) : FView(View) {}

  bool CreateKey(TRegistryRoot Root, const std::string &Key) override {
    TKeyHandle key;
    return ::RegCreateKeyExA(RootKey(Root), Key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS | FView, nullptr, key.Out(), nullptr) == ERROR_SUCCESS;
  }

  bool SetValue(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                TRegistryType Type, std::span<const std::uint8_t> Data) override {
    if (Data.size() > UINT_MAX) return false;
    TKeyHandle key;
    if (::RegCreateKeyExA(RootKey(Root), Key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE | FView, nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
      return false;
    return ::RegSetValueExA(key.Get(), Name.empty() ? nullptr : Name.c_str(), 0,
                            static_cast<DWORD>(Type), Data.data(),
                            static_cast<DWORD>(Data.size())) == ERROR_SUCCESS;
  }

  bool SetWideString(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                     std::u16string_view Text) override {
    const auto data = WideStringValueData(Text);
    if (data.size() > UINT_MAX) return false;
    TKeyHandle key;
    if (::RegCreateKeyExA(RootKey(Root), Key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE | FView, nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
      return false;
    const std::wstring name = WideName(Name);
    return ::RegSetValueExW(key.Get(), Name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                            data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
  }

  bool DeleteKey(TRegistryRoot Root, const std::string &Key) override {
    if (FView == 0) return ::RegDeleteKeyA(RootKey(Root), Key.c_str()) == ERROR_SUCCESS;
    return ::RegDeleteKeyExA(RootKey(Root), Key.c_str(), FView, 0) == ERROR_SUCCESS;
  }

  bool DeleteValue(TRegistryRoot Root, const std::string &Key, const std::string &Name) override {
    TKeyHandle key;
    if (::RegOpenKeyExA(RootKey(Root), Key.c_str(), 0, KEY_SET_VALUE | FView, key.Out()) !=
        ERROR_SUCCESS)
      return false;
    return ::RegDeleteValueA(key.Get(), Name.empty() ? nullptr : Name.c_str()) == ERROR_SUCCESS;
  }

  bool KeyExists(TRegistryRoot Root, const std::string &Key) override {
    TKeyHandle key;
    return ::RegOpenKeyExA(RootKey(Root), Key.c_str(), 0, KEY_QUERY_VALUE | FView, key.Out()) ==
           ERROR_SUCCESS;
  }

  std::optional<TRegistryValue> QueryValue(TRegistryRoot Root, const std::string &Key,
                                           const std::string &Name) override {
    TKeyHandle key;
    if (::RegOpenKeyExA(RootKey(Root), Key.c_str(), 0, KEY_QUERY_VALUE | FView, key.Out()) !=
        ERROR_SUCCESS)
      return std::nullopt;
    const char *name = Name.empty() ? nullptr : Name.c_str();
    // The value may change between the two calls; a few tries settle it.
    constexpr int MaxTries = 4;
    for (int attempt = 0; attempt < MaxTries; ++attempt) {
      DWORD type = 0;
      DWORD size = 0;
      if (::RegQueryValueExA(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
      TRegistryValue value;
      value.Type = static_cast<TRegistryType>(type);
      value.Data.resize(size);
      const LONG status =
          ::RegQueryValueExA(key.Get(), name, nullptr, &type, value.Data.data(), &size);
      if (status == ERROR_MORE_DATA) continue;
      if (status != ERROR_SUCCESS) return std::nullopt;
      value.Data.resize(size);
      return value;
    }
    return std::nullopt;
  }

  std::optional<std::u16string> QueryWideString(TRegistryRoot Root, const std::string &Key,
                                                const std::string &Name) override {
    TKeyHandle key;
    if (::RegOpenKeyExA(RootKey(Root), Key.c_str(), 0, KEY_QUERY_VALUE | FView, key.Out()) !=
        ERROR_SUCCESS)
      return std::nullopt;
    const std::wstring wideName = WideName(Name);
    const wchar_t *name = Name.empty() ? nullptr : wideName.c_str();
    constexpr int MaxTries = 4;
    for (int attempt = 0; attempt < MaxTries; ++attempt) {
      DWORD type = 0;
      DWORD size = 0;
      if (::RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
          type != REG_SZ)
        return std::nullopt;
      std::u16string text(size / sizeof(char16_t) + 1, u'\0');
      const LONG status = ::RegQueryValueExW(key.Get(), name, nullptr, &type,
                                             reinterpret_cast<BYTE *>(text.data()), &size);
      if (status == ERROR_MORE_DATA) continue;
      if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
      // The stored data need not end in a zero; the buffer's last unit does.
      text.resize(size / sizeof(char16_t));
      if (const auto end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
      return text;
    }
    return std::nullopt;
  }

  TRegistry *OtherView() override;

  void NotifyAssociationsChanged() override {
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  }

 private:
  REGSAM FView;
};

TWin32Registry &OwnView() {
  static TWin32Registry registry(0);
  return registry;
}

TRegistry *TWin32Registry::OtherView() {
  static const REGSAM otherFlag = OtherViewFlag();
  if (otherFlag == 0) return nullptr;
  static TWin32Registry others(otherFlag);
  return FView == 0 ? static_cast<TRegistry *>(&others) : &OwnView();
}

}  // namespace

TRegistry &SystemRegistry() { return OwnView(); }

bool HasSystemRegistry() { return true; }

}  // namespace peekwell::platform
