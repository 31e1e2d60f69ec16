// The fixture table: files with the exact tip and result each must give.
// Shared by the native tests and by the COM client run under Wine.
//
// The table is every tests/fixtures/*.tsv file. One row a line:
//   PATH <TAB> RESULT <TAB> TIP [<TAB> WINE-TIP]
// PATH is relative to the source tree, in UTF-8, with "/" separators. RESULT is S_OK
// or E_NOTIMPL. TIP is the tip's bytes in the ANSI code page (Windows-1252),
// escaped: \r \n \t \\ and \xHH; every other byte stands for itself.
// WINE-TIP, when present, is what the DLL gives under Wine where the system
// itself words a part of the tip differently (language names, say).
// Empty lines and lines starting with # are ignored.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace peekwell::fixtures {

struct TFixture {
  std::string Table;  // the .tsv file it came from
  int Line = 0;
  std::string Path;  // relative to the source tree
  bool Completed = true;
  std::string Tip;
  std::optional<std::string> WineTip;
};

inline std::string Unescape(const std::string &Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\\' || i + 1 >= Text.size()) {
      out.push_back(Text[i]);
      continue;
    }
    const char c = Text[++i];
    switch (c) {
      case 'r':
        out.push_back('\r');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case 'x':
        if (i + 2 < Text.size()) {
          out.push_back(static_cast<char>(std::stoi(Text.substr(i + 1, 2), nullptr, 16)));
          i += 2;
          break;
        }
        [[fallthrough]];
      default:
        throw std::runtime_error("bad escape in fixture table: \\" + std::string(1, c));
    }
  }
  return out;
}

inline std::string Escape(const std::string &Bytes) {
  std::string out;
  for (const char ch : Bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\\')
      out += "\\\\";
    else if (c < 0x20 || c >= 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else
      out.push_back(ch);
  }
  return out;
}

inline std::vector<std::string> SplitTabs(const std::string &Line) {
  std::vector<std::string> cols;
  std::size_t start = 0;
  for (;;) {
    const auto tab = Line.find('\t', start);
    cols.push_back(Line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cols;
}

// Reads every table under SourceDir/tests/fixtures, in file-name order.
inline std::vector<TFixture> LoadFixtureTable(const std::filesystem::path &SourceDir) {
  std::vector<std::filesystem::path> tables;
  for (const auto &e : std::filesystem::directory_iterator(SourceDir / "tests" / "fixtures"))
    if (e.path().extension() == ".tsv") tables.push_back(e.path());
  std::sort(tables.begin(), tables.end());
  std::vector<TFixture> rows;
  for (const auto &t : tables) {
    std::ifstream in(t, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const auto cols = SplitTabs(line);
      if (cols.size() < 3 || cols.size() > 4 || (cols[1] != "S_OK" && cols[1] != "E_NOTIMPL"))
        throw std::runtime_error(t.string() + ":" + std::to_string(number) + ": bad row");
      TFixture f;
      f.Table = t.filename().string();
      f.Line = number;
      f.Path = cols[0];
      f.Completed = cols[1] == "S_OK";
      f.Tip = Unescape(cols[2]);
      if (cols.size() == 4) f.WineTip = Unescape(cols[3]);
      rows.push_back(std::move(f));
    }
  }
  return rows;
}

}  // namespace peekwell::fixtures
