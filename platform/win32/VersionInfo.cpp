// The version library's VerQueryValueA and VerLanguageNameA, over version
// data of our own making: GetFileVersionInfo reads the file by name, after
// any check of ours and apart from it, so a file rewritten in between (or
// one whose resources the library picks differently) would reach the library
// unchecked. Instead our PE walk reads the version resource once, checks its
// block tree whole (PeResource.h), and the data handed to VerQueryValueA is
// built from those very bytes, laid out as GetFileVersionInfo lays out a
// 32-bit resource: the block, the signature "FE2X", then spare room where
// VerQueryValueA converts text values to the ANSI code page (each at its
// UTF-16 original's distance from the start of the block, so within the
// block's own length; twice that is given here, zero-filled). A file our
// walk cannot read or check, for whatever reason, is never handed to the
// library: it has no version information.
#include "platform/VersionInfo.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "platform/PeResource.h"

namespace peekwell::platform {

namespace {

constexpr std::array<std::uint8_t, 4> Signature{'F', 'E', '2', 'X'};

// The size of the version data built from a block of Length bytes.
std::size_t DataSize(std::size_t Length) { return Length + Signature.size() + 2 * Length; }

}  // namespace

std::uint32_t VersionInfoSize(const TFilePath &FileName, std::uint32_t &Handle) {
  Handle = 0;
  std::size_t length = 0;
  std::uint32_t error = 0;
  if (!pe::KeepVersionBlock(FileName, length, error)) {
    ::SetLastError(error);
    return 0;
  }
  return static_cast<std::uint32_t>(DataSize(length));
}

bool VersionInfoData(const TFilePath &FileName, std::uint32_t /*Handle*/,
                     std::span<std::uint8_t> Data) {
  std::vector<std::uint8_t> block;
  std::uint32_t error = 0;
  if (!pe::TakeVersionBlock(FileName, block, error)) {
    ::SetLastError(error);
    return false;
  }
  // A cut tree is never handed on: the buffer must hold the whole layout.
  if (Data.size() < DataSize(block.size())) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  const auto spare = std::copy(block.begin(), block.end(), Data.begin());
  std::fill(std::copy(Signature.begin(), Signature.end(), spare), Data.end(), std::uint8_t{0});
  return true;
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
