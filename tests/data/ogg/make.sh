#!/usr/bin/env bash
# Makes the Ogg Vorbis test files: short sine tones from ffmpeg's lavfi
# source, encoded by oggenc with fixed serial numbers. Run from anywhere;
# the files land next to this script. No tagger is used: the ID3v2 tag of
# id3v23.ogg is built byte by byte below.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# tone NAME RATE CHANNELS SECONDS [VOLUME]
tone() {
  ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=$2:duration=$4" \
    -af "volume=${5:-1}" -ac "$3" -bitexact -map_metadata -1 -y "$tmp/$1.wav"
}

# Mono 22050 Hz, quality 0, every field the tip shows.
tone mono 22050 1 1.7
oggenc -Q -s 101 -q 0 -t "Mono Tone" -a "Peekwell Test" -l "Test Tones" -G "Test" \
  -d "2026-12-24" -N 3 -c "COMMENT=A one-second sine" -o mono.ogg "$tmp/mono.wav"

# Stereo 44100 Hz at a nominal 64 kbit/s.
tone stereo 44100 2 1.2
oggenc -Q -s 102 -b 64 -t "Stereo Tone" -a "Peekwell Test" -l "Test Tones" -G "Test" \
  -d "2026" -N 7/12 -o stereo.ogg "$tmp/stereo.wav"

# UTF-8 comments: accents (in Windows-1252), a four-byte character (an
# emoji) with text after it, and a character Windows-1252 lacks (Cyrillic).
tone utf8 22050 1 1
oggenc -Q -s 103 -q 0 --utf8 -t "Café au lait" -a "Björk Ñandú" -l "Tones 🎵 after the note" \
  -G "Жанр" -c "COMMENT=naïve déjà vu" -o utf8.ogg "$tmp/utf8.wav"

# 96000 Hz: a rate the reader does not take, so only the comments show.
tone hires 96000 1 1
oggenc -Q -s 104 -q 0 -t "High Rate" -a "Peekwell Test" -o hires.ogg "$tmp/hires.wav"

# 8000 Hz mono without a title: the tip starts with an empty line, the rate
# shows in Hz.
tone phone 8000 1 2.6
oggenc -Q -s 105 -q 0 -a "Peekwell Test" -c "COMMENT=Telephone band" -o phone.ogg "$tmp/phone.wav"

# 75 seconds of silence (which Vorbis stores in very few bytes): a play
# time with minutes, and end pages of a longer stream.
tone silence 8000 1 75 0
oggenc -Q -s 106 -q 0 -t "Silence" -o silence.ogg "$tmp/silence.wav"

# The first 2000 bytes of mono.ogg: no audio page is complete, the page
# found at the end is a header page.
head -c 2000 mono.ogg > truncated.ogg

# One byte: nothing to read, an empty tip.
printf O > onebyte.ogg

# stereo.ogg behind a hand-built ID3v2.3 tag: one TIT2 frame, then padding.
python3 - <<'PY'
import struct
title = b"Tag Title"
frame = (b"TIT2"                               # frame identifier
         + struct.pack(">I", 1 + len(title))   # body size, plain 32-bit in version 3
         + b"\x00\x00"                         # frame flags
         + b"\x00" + title)                    # encoding 0 (ISO-8859-1), text
padding = bytes(64)
body = frame + padding
size = len(body)
header = (b"ID3"
          + b"\x03\x00"                         # version 2.3.0
          + b"\x00"                             # flags
          + bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F]))
with open("stereo.ogg", "rb") as f:
    ogg = f.read()
with open("id3v23.ogg", "wb") as f:
    f.write(header + body + ogg)
PY

ls -l *.ogg

# Cover art: vorbiscomment writes a METADATA_BLOCK_PICTURE comment (a FLAC
# picture block in base64) before the tags, as taggers do. The comment
# header then no longer begins in the first bytes of the stream:
#   picture.ogg  a 29 KB picture: the second page's segment table runs past
#                the first 250 bytes, the comment header begins behind it
#   cover.ogg    a 107 KB picture: the comment header spans three pages,
#                the tags behind the picture lie on the third
# The pictures are JPEG frames of ffmpeg's test pattern (noise makes them big).
picture() {  # NAME SIZE NOISE: a base64 FLAC picture block of a JPEG
  ffmpeg -v error -f lavfi -i "testsrc=size=$2:rate=1,noise=alls=$3:allf=t" -frames:v 1 \
    -q:v 2 -bitexact -y "$tmp/$1.jpg"
  python3 - "$tmp/$1.jpg" <<'PY'
import base64, struct, sys
jpeg = open(sys.argv[1], "rb").read()
mime, desc = b"image/jpeg", b"Front cover"
block = (struct.pack(">I", 3)                       # picture type: front cover
         + struct.pack(">I", len(mime)) + mime
         + struct.pack(">I", len(desc)) + desc
         + struct.pack(">IIII", 0, 0, 24, 0)        # width, height, depth, colours (not given)
         + struct.pack(">I", len(jpeg)) + jpeg)
print(base64.b64encode(block).decode())
PY
}
tone cover 22050 1 1
oggenc -Q -s 107 -q 0 -o "$tmp/plain.ogg" "$tmp/cover.wav"
for name in picture:320x240:12 cover:480x360:20; do
  IFS=: read -r file size noise <<<"$name"
  {
    printf 'METADATA_BLOCK_PICTURE=%s\n' "$(picture "$file" "$size" "$noise")"
    printf '%s\n' "TITLE=Cover Tone" "ARTIST=Peekwell Test" "ALBUM=Pictures" "GENRE=Test" \
      "DATE=2026" "COMMENT=Tags behind a picture"
  } >"$tmp/$file.txt"
  vorbiscomment -w -R -c "$tmp/$file.txt" "$tmp/plain.ogg" "$file.ogg"
done

# A file whose name Windows-1252 cannot hold (Cyrillic): it opens by its
# own name, the tip is that of any other file.
tone lullaby 22050 1 1
oggenc -Q -s 108 -q 0 -t "Lullaby" -a "Peekwell Test" -o "Колыбельная.ogg" "$tmp/lullaby.wav"
