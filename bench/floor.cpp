// floor: the I/O floor of an info tip. For each file it does only the opens,
// size queries and reads that the tip of the file's kind needs, and nothing
// else: no tip text, no decoding, no output but one checksum at the end.
//
//   floor [--strict | --replay PLAN | --blocks | --checked] FILE...
//
// --strict (the reference of the benchmark): for every file of a served
// kind the same five calls, written as plain C: open, fstat, one 8 KiB read
// at the start, one 128-byte pread at the end, close. No tip can be made
// with less: the kind is known from the name, but the bytes at both ends
// of the file are needed to tell what it holds.
// --replay PLAN: open, fstat, then exactly the preads of PLAN (offsets and
// sizes, as recorded from the tool), close, for each file of PLAN in order;
// FILE arguments are ignored. The strict floor plus the reads a format
// needs beyond it is this run on the tool's own reads.
// Default ("pattern" floor): one open per file, one fstat where the kind
// needs the file size, and one pread per block at the places the formats
// put them (a record header and the part of its body that is kept are one
// read); skipping costs no call. Only as much parsing is done as is needed
// to know where the next read goes.
// --checked: the pattern floor with the check the tool makes on every open
// (one fstat: a regular file, and its size, which is then not asked again).
// --blocks: the two blocks the tool reads most (for information): one read of the head of the
// file (8 KiB, which holds the tag and first frames of nearly every file)
// and, for kinds read from the end, one of the tail; PE files as in the
// pattern floor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::uint64_t Sum = 0;  // keeps the reads from being optimised away

bool Checked = false;  // --checked: every open makes the tool's regular-file check

struct TFd {
  int Fd = -1;
  std::int64_t Known = -1;  // the size the check found
  explicit TFd(const char *Path) : Fd(::open(Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (!Checked || Fd < 0) return;
    struct stat st {};
    if (::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(Fd);
      Fd = -1;
      return;
    }
    Known = st.st_size;
  }
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  std::int64_t Size() const {
    if (Known >= 0) return Known;
    struct stat st {};
    return ::fstat(Fd, &st) == 0 ? st.st_size : -1;
  }
  // One pread; returns the count read (0 at or past the end), -1 on error.
  long Read(std::int64_t At, void *Buf, std::size_t N) const {
    if (At < 0) return -1;
    const long n = static_cast<long>(::pread(Fd, Buf, N, static_cast<off_t>(At)));
    if (n > 0) Sum += static_cast<const unsigned char *>(Buf)[0] + static_cast<std::uint64_t>(n);
    return n;
  }
};

std::uint32_t Be32(const std::uint8_t *p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t Le32(const std::uint8_t *p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t *p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Safe(const std::uint8_t *p) {
  return std::uint32_t(p[0] & 0x7F) << 21 | std::uint32_t(p[1] & 0x7F) << 14 |
         std::uint32_t(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

constexpr int MaxRecords = 4096;  // cap on frames, items, comments, objects per file

// ID3v2: the 10-byte header and, per frame, its header and up to 250 body bytes.
// Returns the tag size (0 without a usable tag).
std::int64_t Id3v2(const TFd &F, std::int64_t Size) {
  std::uint8_t h[10];
  if (F.Read(0, h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0) return 0;
  const std::int64_t tag = std::int64_t(h[6]) * 2097152 + h[7] * 16384 + h[8] * 128 + h[9] + 10 +
                           ((h[5] & 0x10) ? 10 : 0);
  if (tag > Size || h[3] < 2 || h[3] > 4) return tag > Size ? 0 : tag;
  const int hdr = h[3] == 2 ? 6 : 10;
  std::uint8_t b[10 + 250];
  std::int64_t pos = 10;
  for (int i = 0; i < MaxRecords && pos < tag && pos < Size; ++i) {
    const long n = F.Read(pos, b, sizeof b);
    if (n < hdr || b[0] < 'A' || b[0] > 'Z') break;
    const std::int64_t body = h[3] == 2   ? (b[3] << 16 | b[4] << 8 | b[5])
                              : h[3] == 3 ? Be32(b + 4)
                                          : Safe(b + 4);
    pos += hdr + body;
  }
  return tag;
}

bool Plausible(const std::uint8_t *p) {
  return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && ((p[1] >> 3) & 3) != 1 &&
         ((p[1] >> 1) & 3) != 0 && (p[2] >> 4) != 15 && (p[2] >> 4) != 0 &&
         ((p[2] >> 2) & 3) != 3 && (p[3] & 3) != 2;
}

int FrameLength(const std::uint8_t *p) {
  static const int Rates[2][4][16] = {
      {{0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
      {{0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}}};
  static const int Hz[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  const int v = (p[1] >> 3) & 3, l = (p[1] >> 1) & 3, mpeg1 = v == 3;
  const int coef = l == 3 ? (mpeg1 ? 48 : 24) : (mpeg1 ? 144 : 72);
  const int hz = Hz[v][(p[2] >> 2) & 3];
  const int pad = (p[2] & 2) ? (l == 3 ? 4 : 1) : 0;
  return hz ? coef * Rates[mpeg1][l][p[2] >> 4] * 1000 / hz + pad : 0;
}

bool FindFrame(const std::uint8_t *W, std::size_t N) {
  for (std::size_t p = 0; p + 4 <= N && p <= 1729; ++p) {
    if (!Plausible(W + p)) continue;
    const std::size_t q = p + static_cast<std::size_t>(FrameLength(W + p));
    if (q + 4 <= N && Plausible(W + q)) return true;
  }
  return false;
}

void Mpeg(const TFd &F) {
  const std::int64_t size = F.Size();
  const std::int64_t tag = Id3v2(F, size);
  std::uint8_t v1[128];
  if (F.Read(size - 128, v1, 128) != 128) return;
  static std::uint8_t w[3458];
  const long n = F.Read(tag, w, sizeof w);
  if (n == 3458 && !FindFrame(w, 3458)) F.Read((size - tag) / 2, w, sizeof w);
}

void Ape(const TFd &F) {
  const std::int64_t size = F.Size();
  std::uint8_t t[3], f[32];
  if (F.Read(size - 128, t, 3) != 3) return;
  const std::int64_t shift = std::memcmp(t, "TAG", 3) == 0 ? 128 : 0;
  if (F.Read(size - shift - 32, f, 32) != 32 || std::memcmp(f, "APETAGEX", 8) != 0) return;
  std::int64_t pos = size - shift - Le32(f + 12);
  const int count = static_cast<int>(Le32(f + 16));
  std::uint8_t b[8 + 256 + 250];  // size, flags, key (at most 255 + zero), kept value
  for (int i = 0; i < count && i < MaxRecords && pos >= 0; ++i) {
    const long n = F.Read(pos, b, sizeof b);
    if (n < 9) break;
    const auto *z = static_cast<const std::uint8_t *>(std::memchr(b + 8, 0, std::size_t(n) - 8));
    if (z == nullptr) break;
    pos += (z - b) + 1 + Le32(b);
  }
}

void Ogg(const TFd &F) {
  const std::int64_t size = F.Size();
  const std::int64_t s = Id3v2(F, size);
  std::uint8_t id[30];
  if (F.Read(s + 28, id, 30) != 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return;
  std::uint8_t b[4 + 250];
  if (F.Read(s, b, 250) == 250) {
    int at = -1;
    for (int i = 0; i <= 243 && at < 0; ++i)
      if (b[i] == 3 && std::memcmp(b + i + 1, "vorbis", 6) == 0) at = i + 7;
    if (at >= 0) {
      std::int64_t pos = s + at;
      std::int64_t count = 0;
      for (int n = 0; n <= count && n < MaxRecords; ++n) {
        if (F.Read(pos, b, sizeof b) < 4) break;
        const std::int64_t len = static_cast<std::int32_t>(Le32(b));
        if (len < 0) break;
        pos += 4 + len;
        if (n == 0) {
          std::uint8_t c[4];
          if (F.Read(pos, c, 4) != 4) break;
          count = static_cast<std::int32_t>(Le32(c));
          pos += 4;
        }
      }
    }
  }
  std::uint8_t e[250];
  for (int w = 1; w <= 50; ++w) {
    const std::int64_t p = size - 240 * w - 10;
    if (p < 0 || F.Read(p, e, 250) != 250) break;
    bool found = false;
    for (int j = 0; j <= 240 && !found; ++j) found = std::memcmp(e + j, "OggS", 4) == 0;
    if (found) break;
  }
}

void Wma(const TFd &F) {
  static const std::uint8_t Header[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  static const std::uint8_t FileProps[4] = {0xA1, 0xDC, 0xAB, 0x8C},
                            StreamProps[4] = {0x91, 0x07, 0xDC, 0xB7},
                            Content[4] = {0x33, 0x26, 0xB2, 0x75},
                            Extended[4] = {0x40, 0xA4, 0xD0, 0xD2};
  const std::int64_t size = F.Size();
  std::uint8_t h[30];
  if (F.Read(0, h, 30) != 30 || std::memcmp(h, Header, 16) != 0) return;
  const std::uint32_t count = Le32(h + 24);
  std::int64_t pos = 30;
  std::uint8_t o[24], b[10 + 5 * 500];
  for (std::uint32_t i = 0; i < count && i < MaxRecords && pos < size; ++i) {
    if (F.Read(pos, o, 24) != 24) return;
    const std::uint32_t z = Le32(o + 16);
    if (std::memcmp(o, FileProps, 4) == 0) {
      F.Read(pos + 100, b, 4);
    } else if (std::memcmp(o, StreamProps, 4) == 0) {
      F.Read(pos + 80, b, 10);
    } else if (std::memcmp(o, Content, 4) == 0) {
      // the five lengths and the strings behind them, each kept up to 500 bytes
      if (F.Read(pos + 24, b, 10) != 10) return;
      std::int64_t at = pos + 34;
      for (int k = 0; k < 5; ++k) {
        const std::uint16_t len = Le16(b + 2 * k);
        if (len > 0) F.Read(at, b + 10, std::min<std::size_t>(len, 500));
        at += len;
      }
    } else if (std::memcmp(o, Extended, 4) == 0) {
      std::uint8_t c[2];
      if (F.Read(pos + 24, c, 2) != 2) return;
      std::int64_t at = pos + 26;
      for (int d = 0; d < Le16(c) && d < MaxRecords; ++d) {
        // name length and name, then type and value length, then the value
        std::uint8_t l[4];
        if (F.Read(at, b, 2 + 500) < 2) return;
        const std::uint16_t nameLen = Le16(b);
        at += 2 + nameLen;
        if (F.Read(at, l, 4) != 4) return;
        at += 4;
        const std::uint16_t valueLen = Le16(l + 2);
        if (Le16(l) == 0 && valueLen > 0) F.Read(at, b, std::min<std::size_t>(valueLen, 500));
        at += valueLen;
      }
    }
    if (z == 0) return;
    pos += z;
  }
}

void Pe(const TFd &F) {
  std::uint8_t d[64];
  if (F.Read(0, d, 64) != 64 || d[0] != 'M' || d[1] != 'Z') return;
  const std::uint32_t pe = Le32(d + 60);
  std::uint8_t h[24 + 240];
  if (F.Read(pe, h, sizeof h) < 24 + 112 || std::memcmp(h, "PE\0\0", 4) != 0) return;
  const int sections = Le16(h + 6), optSize = Le16(h + 20);
  const bool plus = Le16(h + 24) == 0x20B;
  const int dirAt = 24 + (plus ? 112 : 96) + 2 * 8;  // the resource directory entry
  if (dirAt + 8 > 24 + optSize || dirAt + 8 > int(sizeof h)) return;
  const std::uint32_t rsrc = Le32(h + dirAt);
  static std::uint8_t sec[40 * 96];
  const std::size_t secBytes = 40 * std::size_t(std::min(sections, 96));
  if (F.Read(pe + 24 + optSize, sec, secBytes) != long(secBytes)) return;
  auto toFile = [&](std::uint32_t Rva) -> std::int64_t {
    for (std::size_t i = 0; i + 40 <= secBytes; i += 40) {
      const std::uint32_t va = Le32(&sec[i + 12]), raw = Le32(&sec[i + 16]),
                          ptr = Le32(&sec[i + 20]);
      if (Rva >= va && Rva < va + std::max(raw, Le32(&sec[i + 8])))
        return std::int64_t(ptr) + (Rva - va);
    }
    return -1;
  };
  const std::int64_t base = toFile(rsrc);
  if (base < 0) return;
  // Three directory levels (type, name, language), then the data entry and the data.
  std::uint8_t dir[16 + 8 * 64];
  std::int64_t at = base;
  for (int level = 0; level < 3; ++level) {
    const long n = F.Read(at, dir, sizeof dir);
    if (n < 16) return;
    const int entries = std::min<int>(Le16(dir + 12) + Le16(dir + 14), (int(n) - 16) / 8);
    std::int64_t next = -1;
    for (int e = 0; e < entries; ++e) {
      const std::uint8_t *x = dir + 16 + 8 * e;
      if (level == 0 && Le32(x) != 16) continue;  // RT_VERSION
      next = Le32(x + 4);
      break;
    }
    if (next < 0) return;
    at = base + (next & 0x7FFFFFFF);
    if (!(next & 0x80000000)) break;
  }
  std::uint8_t entry[16];
  if (F.Read(at, entry, 16) != 16) return;
  const std::int64_t data = toFile(Le32(entry));
  static std::uint8_t v[1 << 20];
  if (data >= 0) F.Read(data, v, std::min<std::uint32_t>(Le32(entry + 4), sizeof v));
}

void Lnk(const TFd &F) {
  const std::int64_t size = F.Size();
  static std::uint8_t b[1 << 20];
  F.Read(0, b, static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, sizeof b)));
}

void Text(const TFd &F) {
  std::uint8_t b[769];
  F.Read(0, b, sizeof b);
}

// --blocks: the head, and the tail where the kind is read from the end.
void Blocks(const TFd &F, char Kind) {
  static std::uint8_t b[8192], t[12010];
  if (Kind == 't') {
    F.Read(0, b, 769);
    return;
  }
  if (Kind == 'p') {
    Pe(F);
    return;
  }
  const std::int64_t size = F.Size();
  if (Kind != 'a') F.Read(0, b, sizeof b);
  const std::int64_t tail = Kind == 'o' ? 12010 : Kind == 'm' ? 128 : Kind == 'a' ? 8192 : 0;
  if (tail > 0)
    F.Read(std::max<std::int64_t>(0, size - tail), Kind == 'a' ? b : t,
           std::size_t(std::min(tail, size)));
}

char KindOf(std::string_view Path) {
  const auto dot = Path.find_last_of("./");
  if (dot == std::string_view::npos || Path[dot] != '.') return 0;
  if (Path.size() - dot > 4) return 0;
  char lower[5] = {};
  for (std::size_t i = dot; i < Path.size(); ++i)
    lower[i - dot] = static_cast<char>(Path[i] >= 'A' && Path[i] <= 'Z' ? Path[i] + 32 : Path[i]);
  const std::string_view ext(lower, Path.size() - dot);
  if (ext == ".mp3" || ext == ".wav") return 'm';
  if (ext == ".ogg") return 'o';
  if (ext == ".wma") return 'w';
  if (ext == ".ape") return 'a';
  if (ext == ".lnk") return 'l';
  if (ext == ".exe" || ext == ".dll" || ext == ".ocx") return 'p';
  for (const char *t : {".txt", ".ini", ".bat", ".log", ".diz", ".que", ".bak"})
    if (ext == t) return 't';
  return 0;
}

// The strict floor, in C: five calls per file.
void Strict(const char *Path) {
  static unsigned char head[8192], tail[128];
  const int fd = open(Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const long n = (long)read(fd, head, sizeof head);
    const off_t at = st.st_size > (off_t)sizeof tail ? st.st_size - (off_t)sizeof tail : 0;
    const long m = (long)pread(fd, tail, sizeof tail, at);
    Sum += (std::uint64_t)(n + m) + head[0] + tail[0];
  }
  close(fd);
}

// --replay: the plan is one file of records, each a 16-bit path length, the
// path, a 16-bit read count and per read a 64-bit offset and 32-bit size,
// little-endian. It is read in one piece before the first file, so the
// replay costs only its calls.
int Replay(const char *Plan) {
  const int pf = open(Plan, O_RDONLY | O_CLOEXEC);
  struct stat ps;
  if (pf < 0 || fstat(pf, &ps) != 0) return 1;
  auto *plan = static_cast<std::uint8_t *>(std::malloc(std::size_t(ps.st_size) + 1));
  std::size_t got = 0;
  while (plan && got < std::size_t(ps.st_size)) {
    const long n = (long)read(pf, plan + got, std::size_t(ps.st_size) - got);
    if (n <= 0) break;
    got += std::size_t(n);
  }
  close(pf);
  if (!plan || got != std::size_t(ps.st_size)) return 1;
  static std::uint8_t buf[1 << 20];
  static char path[4097];
  const std::uint8_t *p = plan, *end = plan + got;
  while (p + 2 <= end) {
    const std::size_t len = Le16(p);
    p += 2;
    if (len > 4096 || p + len + 2 > end) return 1;
    std::memcpy(path, p, len);
    path[len] = 0;
    p += len;
    const int reads = Le16(p);
    p += 2;
    if (p + 12 * std::size_t(reads) > end) return 1;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0) {
      for (int r = 0; r < reads; ++r, p += 12) {
        const std::int64_t at = std::int64_t(Le32(p)) | std::int64_t(Le32(p + 4)) << 32;
        const std::size_t n = std::min<std::size_t>(Le32(p + 8), sizeof buf);
        const long m = (long)pread(fd, buf, n, (off_t)at);
        if (m > 0) Sum += buf[0] + std::uint64_t(m);
      }
    } else {
      p += 12 * std::size_t(reads);
    }
    if (fd >= 0) close(fd);
  }
  std::free(plan);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  bool blocks = false, strict = false;
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--replay") {
    const int r = Replay(argv[2]);
    std::printf("%llu\n", static_cast<unsigned long long>(Sum));
    return r;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--strict") strict = true, first = 2;
  if (argc > 1 && std::string_view(argv[1]) == "--blocks") blocks = true, first = 2;
  if (argc > 1 && std::string_view(argv[1]) == "--checked") Checked = true, first = 2;
  for (int i = first; i < argc; ++i) {
    const char kind = KindOf(argv[i]);
    if (kind == 0) continue;
    if (strict) {
      Strict(argv[i]);
      continue;
    }
    const TFd f(argv[i]);
    if (f.Fd < 0) continue;
    if (blocks) {
      Blocks(f, kind);
      continue;
    }
    switch (kind) {
      case 'm':
        Mpeg(f);
        break;
      case 'o':
        Ogg(f);
        break;
      case 'w':
        Wma(f);
        break;
      case 'a':
        Ape(f);
        break;
      case 'l':
        Lnk(f);
        break;
      case 'p':
        Pe(f);
        break;
      case 't':
        Text(f);
        break;
    }
  }
  std::printf("%llu\n", static_cast<unsigned long long>(Sum));
  return 0;
}
