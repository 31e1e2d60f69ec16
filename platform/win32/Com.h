// COM on Windows: the system headers.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oaidl.h>
#include <shlobj.h>

static_assert(sizeof(OLECHAR) == sizeof(char16_t), "OLECHAR is a UTF-16 unit");
