#!/usr/bin/env bash
# Real WMA files from ffmpeg's WMA encoder (wmav2), for the reader's tests
# and the fixture table. Run from anywhere; writes next to this script.
#
#   ffmpeg-default.wma  the usual metadata keys (title, artist, album, genre,
#                       date, comment, track): ffmpeg stores date, comment and
#                       track under its own descriptor names ("date",
#                       "Description", "WM/TrackNumber"), which the tip does
#                       not show; title and artist also go to the Content
#                       Description Object. 22050 Hz mono, 32 kbit/s.
#   ffmpeg-wm.wma       the WM/ names themselves (WM/Year, WM/Description,
#                       WM/Track), with Latin-1 letters and a Greek one that
#                       code page 1252 lacks. 44100 Hz stereo, 48 kbit/s.
set -euo pipefail
cd "$(dirname "$0")"
common=(-hide_banner -loglevel error -y)
# No encoder version text, so reruns give the same bytes.
exact=(-fflags +bitexact -flags:a +bitexact)

ffmpeg "${common[@]}" -f lavfi -i "sine=frequency=440:sample_rate=22050" -t 2 \
  "${exact[@]}" -c:a wmav2 -b:a 32k -ac 1 \
  -metadata title="Morning Tone" -metadata artist="Test Signal" \
  -metadata album="Calibration Tones" -metadata genre="Ambient" -metadata date="2024" \
  -metadata comment="440 Hz sine, two seconds" -metadata track=3 \
  ffmpeg-default.wma

ffmpeg "${common[@]}" -f lavfi -i "sine=frequency=660:sample_rate=44100" -t 2 \
  "${exact[@]}" -c:a wmav2 -b:a 48k -ac 2 \
  -metadata title="Café Ω" -metadata artist="Zoë Tester" \
  -metadata album="Mélange" -metadata genre="Jazz" -metadata WM/Year="1999" \
  -metadata WM/Description="Stereo tone, naïve test" -metadata WM/Track="7" \
  ffmpeg-wm.wma

# Files that are no usable ASF: the tip is empty.
#   cut.wma   the first 200 bytes of ffmpeg-default.wma (header cut short)
#   text.wma  plain text named .wma
head -c 200 ffmpeg-default.wma > cut.wma
printf 'not an ASF file\r\n' > text.wma

# ffmpeg-wm.wma with the Header Object's own size changed, as some writers and
# editors leave it; the walk does not use it, so the tip is unchanged.
#   header-short.wma  the real size minus 1
#   header-zero.wma   0
python3 - <<'PY'
import struct
data = open("ffmpeg-wm.wma", "rb").read()
size = struct.unpack_from("<Q", data, 16)[0]   # after the 16-byte GUID
for name, value in (("header-short.wma", size - 1), ("header-zero.wma", 0)):
    with open(name, "wb") as f:
        f.write(data[:16] + struct.pack("<Q", value) + data[24:])
PY
