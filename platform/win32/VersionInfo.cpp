// The version library's ANSI functions, as they stand, behind one check. A
// file whose name the code page cannot hold, or whose path is too long for
// the ANSI functions, is read with the wide ones (by the extended-length
// form of a long path); the data is the same block either way, and
// VerQueryValueA converts its texts to the code page as it always does.
#include "platform/VersionInfo.h"

#include <windows.h>

#include <climits>
#include <vector>

#include "platform/CodePage.h"
#include "platform/PeResource.h"
#include "platform/win32/LongPath.h"

namespace peekwell::platform {

std::uint32_t VersionInfoSize(const TFilePath &FileName, std::uint32_t &Handle) {
  // A PE image whose version resource, or the block in it, does not lie
  // inside the file is refused before the library reads it: some versions
  // of the library copy such a block from past the end of the mapped file,
  // inside the process that asked for the tip. Other files (16-bit
  // programs, images our walk cannot place) go to the library as they are.
  std::vector<std::uint8_t> block;
  std::uint32_t error = 0;
  if (!pe::ReadVersionBlock(FileName, block, error) && error == oserror::ResourceDataNotFound) {
    Handle = 0;
    ::SetLastError(error);
    return 0;
  }
  DWORD handle = 0;
  const DWORD size = NeedsWidePath(FileName)
                         ? ::GetFileVersionInfoSizeW(SystemPath(FileName).c_str(), &handle)
                         : ::GetFileVersionInfoSizeA(FileName.Ansi().c_str(), &handle);
  Handle = handle;
  return size;
}

bool VersionInfoData(const TFilePath &FileName, std::uint32_t Handle,
                     std::span<std::uint8_t> Data) {
  if (Data.size() > UINT_MAX) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const auto size = static_cast<DWORD>(Data.size());
  const BOOL done =
      NeedsWidePath(FileName)
          ? ::GetFileVersionInfoW(SystemPath(FileName).c_str(), Handle, size, Data.data())
          : ::GetFileVersionInfoA(FileName.Ansi().c_str(), Handle, size, Data.data());
  return done != FALSE;
}

bool VersionQueryValue(std::span<std::uint8_t> Data, const std::string &SubBlock,
                       TVersionValue &Value) {
  Value = {};
  void *found = nullptr;
  UINT length = 0;
  if (Data.empty() || ::VerQueryValueA(Data.data(), SubBlock.c_str(), &found, &length) == FALSE ||
      found == nullptr)
    return false;
  // The answer points into the data; anything else is not trusted.
  const auto *p = static_cast<const std::uint8_t *>(found);
  if (p < Data.data() || p >= Data.data() + Data.size()) return false;
  Value.Offset = static_cast<std::size_t>(p - Data.data());
  Value.Length = length;
  return true;
}

void VersionQueryTexts(std::span<std::uint8_t> Data, std::string_view Table,
                       std::span<const char *const> Keys, std::span<TVersionValue> Values) {
  std::string path;
  for (std::size_t i = 0; i < Keys.size() && i < Values.size(); ++i) {
    path.assign("\\StringFileInfo\\").append(Table).append("\\").append(Keys[i]);
    if (!VersionQueryValue(Data, path, Values[i])) Values[i] = {};
  }
}

std::uint32_t VersionLanguageName(std::uint32_t Language, std::span<char> Buffer) {
  if (Buffer.empty() || Buffer.size() > UINT_MAX) return 0;
  const DWORD n = ::VerLanguageNameA(Language, Buffer.data(), static_cast<DWORD>(Buffer.size()));
  return n < Buffer.size() ? n : static_cast<std::uint32_t>(Buffer.size() - 1);
}

std::uint32_t LastErrorCode() { return ::GetLastError(); }

}  // namespace peekwell::platform
