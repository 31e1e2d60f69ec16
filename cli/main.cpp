// peekwell: prints the info tip of each file named on the command line,
// built exactly as the file browser gets it from the shell extension.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compose/Compose.h"
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/File.h"
#include "platform/Library.h"
#include "platform/Registry.h"
#include "platform/Unicode.h"
#include "shellext/PeekwellStatus.h"

#ifndef PEEKWELL_VERSION
#define PEEKWELL_VERSION "0.0.0"
#endif

namespace {

using namespace peekwell;

constexpr std::string_view Usage =
    "usage: peekwell [--raw] [--json] FILE...\n"
    "       peekwell --status\n"
    "Prints the info tip of each FILE.\n"
    "  --raw   the tip's exact bytes (ANSI code page, CR LF); with several files a NUL\n"
    "          after each (an empty tip gives the NUL alone; a tip may hold NUL bytes\n"
    "          itself, so use --json to split tips safely)\n"
    "  --json  one JSON object per line: {\"path\", \"result\", \"tip\"}\n"
    "  --status  (Windows) for each served extension, which info-tip handler the file\n"
    "          browser will ask and why, and Peekwell's class in each registry view;\n"
    "          exit status 0 when every kind reaches Peekwell's handler, else 1\n"
    "  --help, --version\n"
    "A FILE that cannot be opened is named on standard error; its tip is printed all the same.\n"
    "Exit status: 0 when every FILE opened and every tip was composed; 1 when a FILE could\n"
    "not be opened, a tip failed, or standard output could not be written; 2 on a usage error.\n";

enum class TMode { Text, Raw, Json };

// The block of each tip, as the shell allocator would hand it out. A tip's
// block is done with once the next one is asked for, so one buffer serves
// them all, taken anew only when a tip needs more room.
class TBlockAllocator final : public TTipAllocator {
 public:
  ~TBlockAllocator() { std::free(FBlock); }
  void *Alloc(std::size_t Bytes) override {
    if (FBlock == nullptr || Bytes > FCapacity) {
      std::free(FBlock);
      FBlock = std::malloc(Bytes);
      FCapacity = FBlock != nullptr ? Bytes : 0;
    }
    return FBlock;
  }

 private:
  void *FBlock = nullptr;
  std::size_t FCapacity = 0;
};

void AppendJsonString(std::string &Out, std::string_view Utf8) {
  Out.push_back('"');
  for (const char ch : Utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        Out += "\\\"";
        break;
      case '\\':
        Out += "\\\\";
        break;
      case '\n':
        Out += "\\n";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\t':
        Out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          Out += buf;
        } else {
          Out.push_back(ch);
        }
    }
  }
  Out.push_back('"');
}

std::string WithLf(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') continue;
    out.push_back(Text[i]);
  }
  return out;
}

// Standard output, written through one buffer; the first write error is
// kept, and further writes are skipped.
class TOutput {
 public:
  void Write(const std::string &Bytes) {
    if (FError != 0 || Bytes.empty()) return;
    errno = 0;
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size())
      FError = errno != 0 ? errno : EIO;
  }
  void Finish() {
    errno = 0;
    if (FError == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
      FError = errno != 0 ? errno : EIO;
  }
  // 0 when everything was written.
  int Error() const { return FError; }

 private:
  int FError = 0;
};

int UsageError(std::string_view Message) {
  std::fprintf(stderr, "peekwell: %.*s (try --help)\n", static_cast<int>(Message.size()),
               Message.data());
  return 2;
}

// peekwell --status: what the registry makes of the handler.
int Status() {
  if (!platform::HasSystemRegistry()) {
    std::fprintf(stderr, "peekwell: --status: this system has no registry to look at\n");
    return 2;
  }
  const TStatus status =
      ReadStatus(platform::SystemRegistry(), sizeof(void *) == 8, platform::NativeMachine());
  const std::string report = FormatStatus(status);
  platform::SetBinaryStdout();
  std::fwrite(report.data(), 1, report.size(), stdout);
  if (std::fflush(stdout) != 0) return 1;
  return status.Reaches ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  const platform::TComApartment apartment;
  TMode mode = TMode::Text;
  bool raw = false, json = false, status = false, optionsDone = false;
  const platform::TCommandLine arguments(argc, argv);
  // The arguments that name files, by position: none is copied.
  std::vector<std::size_t> files;
  for (std::size_t k = 0; k < arguments.Size(); ++k) {
    if (!optionsDone && arguments.IsOption(k)) {
      if (arguments.Is(k, "--"))
        optionsDone = true;
      else if (arguments.Is(k, "--raw"))
        raw = true;
      else if (arguments.Is(k, "--json"))
        json = true;
      else if (arguments.Is(k, "--status"))
        status = true;
      else if (arguments.Is(k, "--help") || arguments.Is(k, "-h")) {
        std::fwrite(Usage.data(), 1, Usage.size(), stdout);
        return 0;
      } else if (arguments.Is(k, "--version")) {
        std::printf("peekwell %s\n", PEEKWELL_VERSION);
        return 0;
      } else if (arguments.Is(k, "--list-kinds")) {
        // Not in the usage text: the served extensions, one a line, for the
        // scripts that test and measure every kind.
        for (const auto &kind : ServedKinds)
          std::printf("%.*s\n", static_cast<int>(kind.Extension.size()), kind.Extension.data());
        return 0;
      } else {
        return UsageError("unknown option " + arguments.Utf8(k));
      }
      continue;
    }
    files.push_back(k);
  }
  if (status) {
    if (raw || json || !files.empty()) return UsageError("--status takes nothing else");
    return Status();
  }
  if (raw && json) return UsageError("--raw and --json exclude each other");
  if (files.empty()) return UsageError("no file given");
  if (raw) mode = TMode::Raw;
  if (json) mode = TMode::Json;

  platform::SetBinaryStdout();
  TBlockAllocator allocator;
  TOutput output;
  std::string out;
  bool allCompleted = true, allOpened = true;
  // One path and one tip serve every file in turn, their buffers kept.
  platform::TFilePath fileName;
  TComposedTip tip;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // As the browser does: the path is known in the ANSI code page and the
    // file opens by the path as given; the tip comes back as a UTF-16 block.
    arguments.PathInto(files[i], fileName);
    platform::ForgetLastOpen();
    ComposeTipInto(fileName, tip);
    // A file the composition opened is no failure to report, and one whose
    // open failed has its reason kept; only where it tried no open (a kind
    // not served, or one the system's own object opens) is the path tried
    // once more, on that path alone, not on every tip.
    std::string why;
    switch (platform::LastOpenOutcome()) {
      case platform::TOpenOutcome::Opened:
        break;
      case platform::TOpenOutcome::Failed:
        why = platform::LastOpenFailure(fileName);
        break;
      case platform::TOpenOutcome::NotTried:
        why = platform::OpenFailure(fileName);
        break;
    }
    if (!why.empty()) {
      allOpened = false;
      // The tips written so far go first, so the two streams stay in order.
      output.Write(out);
      out.clear();
      std::fflush(stdout);
      const std::string name = arguments.Utf8(files[i]);
      std::fprintf(stderr, "peekwell: %s: %s\n", name.c_str(), why.c_str());
    }
    char16_t *block = nullptr;
    std::size_t units = 0;
    const std::int32_t result = HandOverTip(tip, &allocator, &block, &units);
    if (result != hr::Ok) allCompleted = false;
    // The UTF-8 forms of path and tip are only needed by the text and JSON
    // outputs; --raw prints the tip's own bytes.
    std::string path, utf8;
    if (mode != TMode::Raw) {
      path = arguments.Utf8(files[i]);
      // Every unit of the tip, zeros included: JSON writes them as \u0000,
      // the text output as they are.
      if (block != nullptr) utf8 = platform::WideToUtf8(std::u16string_view(block, units));
    }

    switch (mode) {
      case TMode::Raw:
        out += tip.Text;
        if (files.size() > 1) out.push_back('\0');
        break;
      case TMode::Json:
        out += "{\"path\": ";
        AppendJsonString(out, path);
        out += ", \"result\": ";
        out += result == hr::Ok ? "\"S_OK\"" : "\"E_NOTIMPL\"";
        out += ", \"tip\": ";
        AppendJsonString(out, utf8);
        out += "}\n";
        break;
      case TMode::Text:
        if (files.size() > 1) {
          if (i > 0) out.push_back('\n');
          out += "==> " + path + " <==\n";
        }
        out += WithLf(utf8);
        out.push_back('\n');
        break;
    }
    if (out.size() >= (1u << 16)) {
      output.Write(out);
      out.clear();
    }
  }
  output.Write(out);
  output.Finish();
  // A reader that went away (a closed pipe) is no error to report: the
  // tool ends quietly, as it does when the signal ends it.
  if (output.Error() != 0 && output.Error() != EPIPE) {
    std::fprintf(stderr, "peekwell: write error: %s\n", std::strerror(output.Error()));
    return 1;
  }
  return allCompleted && allOpened ? 0 : 1;
}
