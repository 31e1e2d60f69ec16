# Ogg Vorbis: two seconds of a 440 Hz tone from ffmpeg's lavfi source,
# encoded by oggenc (mono, 22050 Hz, quality 0) with the comments the tip
# shows; the album holds an accented letter (UTF-8 in the file, Windows-1252
# in the tip).
tmp=$(mktemp -d)
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=2" -ac 1 \
  -bitexact -map_metadata -1 -y "$tmp/tone.wav"
oggenc -Q -s 7 -q 0 --utf8 -t "Evening Tone" -a "Peekwell Players" -l "Café Sessions" \
  -G "Ambient" -d "2026-12-24" -N 1 -c "COMMENT=Two seconds of A" -o song.ogg "$tmp/tone.wav" \
  2>/dev/null
rm -rf "$tmp"
