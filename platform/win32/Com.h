// COM on Windows: the system headers.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <objbase.h>
#include <shlobj.h>

static_assert(sizeof(OLECHAR) == sizeof(char16_t), "OLECHAR is a UTF-16 unit");
