# MPEG audio kinds: a short VBR MP3 with lame's Xing header and an ID3v2.3
# tag in ISO-8859-1, a CBR MP3 with an ID3v1.1 tag, and a RIFF wave file of
# PCM samples (searched for MPEG frames like an MP3; it has none).
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ffmpeg -v error -y -f lavfi -i "anoisesrc=d=2:c=brown:r=44100:a=0.4:seed=3" -ac 1 "$tmp/in.wav"
lame --quiet -V 9 -m m --id3v2-only --id3v2-latin1 --tt "Brown Noise" --ta "Peekwell" \
  --tl "Samples" --ty 2024 --tc "VBR sample" --tg "Ambient" "$tmp/in.wav" song.mp3
lame --quiet -b 32 -m m --id3v1-only --tt "Brown Noise (CBR)" --ta "Peekwell" \
  --tl "Samples" --ty 2024 --tc "ID3v1.1 sample" --tn 2 --tg "Ambient" "$tmp/in.wav" old-tag.mp3
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.5" -ac 1 \
  -c:a pcm_s16le tone.wav
# A RIFF wave file whose data chunk holds MPEG Layer III frames (format tag
# 0x55), as broadcast and dictation tools write them: its frames are found.
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=2" -ar 22050 -ac 1 \
  -c:a libmp3lame -b:a 32k -fflags +bitexact -flags:a +bitexact mpeg-in-riff.wav
