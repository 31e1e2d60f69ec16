#!/usr/bin/env bash
# Real files with APE tags, for the fixture table. ffmpeg's WavPack muxer
# writes an APEv2 tag (header, items, footer; version 2000, UTF-8 values)
# at the end of the file, with the keys spelled as given on the command line.
# Run from anywhere; writes next to this script.
set -euo pipefail
cd "$(dirname "$0")"

wv() {  # wv OUT [ffmpeg options...]: a quarter second of 8 kHz mono WavPack
  local out=$1; shift
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=f=440:d=0.25 -ar 8000 -ac 1 \
    -fflags +bitexact -map_metadata -1 "$@" -f wv "$out"
}

# Keys in small letters as ffmpeg writes its own names; "date" is not a key
# the tip shows. The 300-byte comment is cut to 250 bytes, and the items
# after it are still read.
long_comment=$(printf 'long comment %.0s' $(seq 1 22) | head -c 300)
wv lower-keys.ape \
  -metadata title="Peekwell Song" \
  -metadata comment="$long_comment" \
  -metadata artist="Café Trio" \
  -metadata album="Tips & Tricks" \
  -metadata genre="Jazz" \
  -metadata date="2023-05-01" \
  -metadata year="1999" \
  -metadata track="3/10"

# Keys as the APEv2 description spells them, then a 128-byte ID3v1 tag
# appended: the APE footer is found just before it, and the ID3v1 fields
# ("ID3v1 Title"...) do not show.
wv with-id3v1.ape \
  -metadata Title="APE Title" \
  -metadata Artist="APE Artist" \
  -metadata Genre="Rock" \
  -metadata Year="2001" \
  -metadata Comment="before an ID3v1 tag"
field() {  # field TEXT: TEXT padded with zero bytes to 30 bytes
  printf '%s' "$1"
  head -c $((30 - ${#1})) /dev/zero
}
id3v1() {  # "TAG", title, artist, album, year, comment, genre (17 = Rock)
  printf 'TAG'
  field 'ID3v1 Title'
  field 'ID3v1 Artist'
  field 'ID3v1 Album'
  printf '1987'
  field 'ID3v1 Comment'
  printf '\x11'
}
id3v1 >> with-id3v1.ape

# Only a comment: the tip starts with an empty line.
wv comment-only.ape -metadata Comment="only a comment"

# No tag at all: the tip is empty.
wv no-tag.ape

# Check: every tagged file ends with an APEv2 footer (before the ID3v1 tag).
for f in lower-keys.ape comment-only.ape; do
  [ "$(tail -c 32 "$f" | head -c 8)" = APETAGEX ] || { echo "$f: no APE footer" >&2; exit 1; }
done
[ "$(tail -c 160 with-id3v1.ape | head -c 8)" = APETAGEX ] || { echo "with-id3v1.ape: no APE footer" >&2; exit 1; }
[ "$(tail -c 128 with-id3v1.ape | head -c 3)" = TAG ] || { echo "with-id3v1.ape: no ID3v1 tag" >&2; exit 1; }
[ "$(tail -c 32 no-tag.ape | head -c 8)" != APETAGEX ] || { echo "no-tag.ape: unexpected APE footer" >&2; exit 1; }

# Items of several values (mutagen, Debian's python3-mutagen, keeps them
# apart with zero bytes), on a copy of the untagged file.
cp no-tag.ape multi-value.ape
/usr/bin/python3 - <<'PY'
from mutagen.apev2 import APEv2
tag = APEv2()
tag["Title"] = "Zwei K\u00fcnstler"
tag["Artist"] = ["Artist One", "Artist Two"]
tag["Genre"] = ["Jazz", "Blues", "Soul"]
tag["Year"] = "2020"
tag.save("multi-value.ape")
PY
