#!/usr/bin/env bash
# Makes the small MPEG audio files of the tests with real encoders and
# taggers (lame, ffmpeg). Run from anywhere; writes next to this script.
# Rerunning may give other bytes where a tool stamps its version.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Inputs: a tone and a noisy tone (noise makes lame's VBR vary).
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" -ac 1 "$tmp/tone.wav"
ffmpeg -v error -y -f lavfi -i "anoisesrc=d=2:c=pink:r=44100:a=0.3:seed=7" -ac 1 "$tmp/noise.wav"

# CBR, MPEG 1 Layer III, 48 kbit/s mono at 44100 Hz, ID3v1.1 tag only
# (lame's "Info" frame first: not a Xing header).
lame --quiet -b 48 --resample 44.1 -m m --id3v1-only --tt "Tone" --ta "Peekwell" --tl "Tests" \
  --ty 2024 --tc "cbr" --tn 3 --tg Ambient "$tmp/tone.wav" cbr-id3v1.mp3

# VBR with lame's Xing header (MPEG 2 Layer III mono at 22050 Hz), ID3v2.3
# tag only: once in ISO-8859-1, once in lame's UTF-16 (encoding 1, converted).
lame --quiet -V 9 -m m --id3v2-only --id3v2-utf16 --tt "Noise" --ta "Peekwell" \
  "$tmp/noise.wav" vbr-xing-utf16.mp3
lame --quiet -V 9 -m m --id3v2-only --id3v2-latin1 --tt "Noise" --ta "Peekwell" --tl "Tests" \
  --ty 2023 --tc "vbr" --tn 5/9 --tg Noise "$tmp/noise.wav" vbr-xing-id3v23.mp3

# An ID3v2.3 and an ID3v2.4 tag written by ffmpeg over a CBR stream (the
# comment goes to a TXXX frame; version 2.4 texts are UTF-8).
for v in 3 4; do
  ffmpeg -v error -y -i "$tmp/tone.wav" -c:a libmp3lame -b:a 32k -write_xing 0 \
    -id3v2_version $v -metadata title="Tone v2.$v" -metadata artist="Peekwell" \
    -metadata album="Tests" -metadata genre="Ambient" -metadata date=2022 \
    -metadata comment="id3v2.$v" "id3v2$v.mp3"
done

# MPEG 2 Layer II at 22050 Hz (1152 samples a frame), no tag.
ffmpeg -v error -y -i "$tmp/tone.wav" -ar 22050 -c:a mp2 -b:a 32k -f mp2 mpeg2-layer2.mp3

# A RIFF wave file of 8 kHz PCM: no MPEG frames.
ffmpeg -v error -y -f lavfi -i "sine=frequency=300:sample_rate=8000:duration=0.3" -ac 1 \
  -c:a pcm_s16le pcm.wav

# Copies of mpeg2-layer2.mp3 tagged by mutagen in every ID3v2 text encoding.
/usr/bin/python3 make-unicode.py
