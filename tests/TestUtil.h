// Small helpers for the unit tests: scratch files and byte building.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace peekwell::test {

using TByteVec = std::vector<std::uint8_t>;

// A fresh directory, removed with everything in it at the end of the test.
class TTempDir {
 public:
  TTempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      FPath = base / ("peekwell-test-" + std::to_string(rd()));
      if (std::filesystem::create_directory(FPath)) break;
    }
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;

  const std::filesystem::path &Path() const { return FPath; }

  // Writes Bytes to Name inside the directory; returns the full path.
  std::string Write(const std::string &Name, const TByteVec &Bytes) const {
    const auto p = FPath / Name;
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char *>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
    return p.string();
  }
  std::string Write(const std::string &Name, std::string_view Text) const {
    return Write(Name, TByteVec(Text.begin(), Text.end()));
  }

 private:
  std::filesystem::path FPath;
};

// Byte builders: fixtures are written out field by field.
inline TByteVec Bytes(std::string_view Text) { return TByteVec(Text.begin(), Text.end()); }
inline void Put(TByteVec &Out, std::string_view Text) {
  Out.insert(Out.end(), Text.begin(), Text.end());
}
inline void Put(TByteVec &Out, const TByteVec &More) {
  Out.insert(Out.end(), More.begin(), More.end());
}
inline void PutZeros(TByteVec &Out, std::size_t Count) { Out.insert(Out.end(), Count, 0); }
inline void PutU8(TByteVec &Out, unsigned Value) {
  Out.push_back(static_cast<std::uint8_t>(Value));
}
inline void PutU16LE(TByteVec &Out, unsigned Value) {
  for (int i = 0; i < 2; ++i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}
inline void PutU32LE(TByteVec &Out, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}
inline void PutU64LE(TByteVec &Out, std::uint64_t Value) {
  for (int i = 0; i < 8; ++i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}
inline void PutU16BE(TByteVec &Out, unsigned Value) {
  for (int i = 1; i >= 0; --i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}
inline void PutU24BE(TByteVec &Out, std::uint32_t Value) {
  for (int i = 2; i >= 0; --i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}
inline void PutU32BE(TByteVec &Out, std::uint32_t Value) {
  for (int i = 3; i >= 0; --i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}

// UTF-16 code units as little-endian or big-endian bytes.
inline std::string Utf16LE(std::u16string_view Units) {
  std::string out;
  for (const char16_t u : Units) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return out;
}
inline std::string Utf16BE(std::u16string_view Units) {
  std::string out;
  for (const char16_t u : Units) out += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
  return out;
}

// A shell-quoted argument.
inline std::string ShellQuote(const std::string &Arg) {
  std::string q = "'";
  for (const char c : Arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct TCommandResult {
  int Status = -1;  // exit status, -1 when it did not exit normally
  std::string Out;  // standard output, bytes as written
};

// Runs a shell command line, collecting its standard output.
inline TCommandResult RunCommand(const std::string &CommandLine) {
  TCommandResult r;
  FILE *p = ::popen(CommandLine.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Out.append(buf, n);
  const int st = ::pclose(p);
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Runs the peekwell tool with the given (already quoted) arguments.
inline TCommandResult RunPeekwell(const std::string &Args) {
  return RunCommand(ShellQuote(PEEKWELL_CLI) + " " + Args + " 2>/dev/null");
}

// Where the sources are (fixture files live under it).
inline std::filesystem::path SourceDir() { return PEEKWELL_SOURCE_DIR; }

}  // namespace peekwell::test
