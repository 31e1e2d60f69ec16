// The COM basics the shell extension is written against: HRESULT and its
// codes, GUIDs, IUnknown, IPersist, IPersistFile, IQueryInfo, ISupportErrorInfo,
// IMalloc, IClassFactory and SHGetMalloc. On Windows these are the system's
// own declarations; elsewhere small stand-ins with the same names, layouts
// and slot orders, so the same object and factory sources build and are
// tested on both.
//
// Besides those names this header gives two helpers for the one place where
// the platforms differ in a type: OLECHAR is wchar_t on Windows and char16_t
// in the stand-ins.
#pragma once

#if defined(_WIN32)
#include "platform/win32/Com.h"
#else
#include "platform/linux/Com.h"
#endif

#include <string_view>

namespace peekwell::platform {

// The zero-terminated text at Text (empty for a null pointer).
inline std::u16string_view OleText(const OLECHAR *Text) {
  if (Text == nullptr) return {};
  const auto *units = reinterpret_cast<const char16_t *>(Text);
  return std::u16string_view(units);
}

// A UTF-16 block handed back to a COM caller as an OLECHAR string.
inline OLECHAR *AsOleText(char16_t *Text) { return reinterpret_cast<OLECHAR *>(Text); }

}  // namespace peekwell::platform
