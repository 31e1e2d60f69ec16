// The version resource of a program or library (VS_VERSIONINFO, as the
// Windows version-information functions give it): the predefined string
// values of the first translation, the translations with their language
// names, and the file flags of the fixed file information.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/File.h"

namespace peekwell {

// Raised by the constructor of TkyrFileVersionInfo when the file has no
// version information.
class EkyrFileVersionInfo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TkyrFileFlag : std::uint8_t {
  ffDebug,
  ffInfoInferred,
  ffPatched,
  ffPreRelease,
  ffPrivateBuild,
  ffSpecialBuild,
};

// A set of TkyrFileFlag.
class TkyrFileFlags {
 public:
  bool Contains(TkyrFileFlag Flag) const { return (FBits & Bit(Flag)) != 0; }
  void Include(TkyrFileFlag Flag) { FBits = static_cast<std::uint8_t>(FBits | Bit(Flag)); }
  bool Empty() const { return FBits == 0; }
  friend bool operator==(TkyrFileFlags, TkyrFileFlags) = default;

 private:
  static std::uint8_t Bit(TkyrFileFlag Flag) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Flag));
  }
  std::uint8_t FBits = 0;
};

// VS_FIXEDFILEINFO, the 52 bytes of the root block's value.
struct FixedFileInfoRecord {
  std::uint32_t dwSignature = 0;
  std::uint32_t dwStrucVersion = 0;
  std::uint32_t dwFileVersionMS = 0;
  std::uint32_t dwFileVersionLS = 0;
  std::uint32_t dwProductVersionMS = 0;
  std::uint32_t dwProductVersionLS = 0;
  std::uint32_t dwFileFlagsMask = 0;
  std::uint32_t dwFileFlags = 0;
  std::uint32_t dwFileOS = 0;
  std::uint32_t dwFileType = 0;
  std::uint32_t dwFileSubtype = 0;
  std::uint32_t dwFileDateMS = 0;
  std::uint32_t dwFileDateLS = 0;
};

// The keys of the string table that PredefinedValue numbers, 1 to 12, and
// their names in that order.
enum TPredefinedKey : std::int32_t {
  KeyComments = 1,
  KeyCompanyName,
  KeyFileDescription,
  KeyFileVersion,
  KeyInternalName,
  KeyLegalCopyright,
  KeyLegalTradeMarks,
  KeyOriginalFilename,
  KeyProductName,
  KeyProductVersion,
  KeySpecialBuild,
  KeyPrivateBuild,
};
inline constexpr std::array<const char *, KeyPrivateBuild> PredefinedKeys{
    "Comments",     "CompanyName",    "FileDescription", "FileVersion",
    "InternalName", "LegalCopyright", "LegalTradeMarks", "OriginalFilename",
    "ProductName",  "ProductVersion", "SpecialBuild",    "PrivateBuild",
};

class TkyrFileVersionInfo {
 public:
  // Reads the version resource of FileName at once. Throws
  // EkyrFileVersionInfo when there is none, platform::EOSError when the data
  // read or the query for the fixed file information fails.
  explicit TkyrFileVersionInfo(const platform::TFilePath &FileName);
  // The same reading without exceptions: where the constructor above would
  // throw, Found() is false and the object holds nothing (not IsValid, no
  // translations). For callers to which a file without version information
  // is a common case, not a failure.
  TkyrFileVersionInfo(const platform::TFilePath &FileName, std::nothrow_t);

  bool Found() const { return FFound; }

  bool IsValid() const { return FIsValid; }
  TkyrFileFlags FileFlags() const { return FFileFlags; }
  const std::string &FileName() const { return FFileName; }
  // Meaningful only when IsValid.
  const FixedFileInfoRecord &FixedFileInfo() const { return FFixedFileInfo; }

  // 0 when not IsValid; otherwise at least 1.
  std::int32_t TranslationCount() const { return static_cast<std::int32_t>(FTranslations.size()); }
  // The entry Index as "%.4x%.4x" of language and code page (uppercase
  // digits); throws std::out_of_range for an Index not in the list.
  const std::string &Translation(std::int32_t Index) const;
  // The display name of the language of translation Index (from 0); throws
  // std::out_of_range for an Index not in the list.
  std::string LanguageName(std::int32_t Index) const;
  // The value of key KeyIndex (a TPredefinedKey) for the first
  // translation; a key absent there (not one with a blank value) is taken
  // from the first translation with language 0, when the table has one.
  // Empty when absent (or KeyIndex out of range). A key not looked up yet is
  // looked up on its own.
  const std::string &PredefinedValue(std::int32_t KeyIndex) const;
  // Looks up the values of several keys (as PredefinedValue numbers them)
  // in one walk over the string table, for the PredefinedValue calls that
  // follow; keys looked up before, or out of range, are left as they are.
  void LookUpPredefinedValues(std::span<const std::int32_t> KeyIndexes) const;

 private:
  struct TTranslation {
    std::string Text;
    std::uint32_t Code = 0;  // language identifier in the low 16 bits
  };

  enum class TOutcome { Read, NoVersionInfo, OSError };
  TOutcome Read(const platform::TFilePath &FileName);
  TOutcome ReadVersionInfo(const platform::TFilePath &FileName);
  void ReadTranslations();
  void ReadFileFlags();

  bool FFound = false;
  bool FIsValid = false;
  std::uint32_t FErrorCode = 0;  // of the call that failed, for EOSError
  // mutable: the platform converts text values into the data's spare area.
  mutable std::vector<std::uint8_t> FVersionData;
  TkyrFileFlags FFileFlags;
  std::string FFileName;
  FixedFileInfoRecord FFixedFileInfo;
  std::vector<TTranslation> FTranslations;
  // The first translation with language 0, formatted like the entries
  // ("000004B0"); empty when there is none. Not in the list: its strings
  // answer only the keys the first entry lacks.
  std::string FNeutralTranslation;
  mutable std::uint16_t FPredefinedLooked = 0;  // bit KeyIndex - 1: looked up
  static_assert(PredefinedKeys.size() <= 16, "a bit of FPredefinedLooked for every key");
  mutable std::array<std::string, PredefinedKeys.size()> FPredefined;
};

}  // namespace peekwell
