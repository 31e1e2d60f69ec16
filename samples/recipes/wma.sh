# Windows Media Audio: a short tone from ffmpeg's WMA encoder (wmav2), with
# the WM/ descriptor names the tip reads (ffmpeg's own names for date,
# comment and track are not among them). 8000 Hz mono shows the Hz form of
# the sample-rate line.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=300:sample_rate=8000" -t 3 \
  -fflags +bitexact -flags:a +bitexact -c:a wmav2 -b:a 24k -ac 1 \
  -metadata title="Peekwell Sample" -metadata artist="Peekwell" \
  -metadata album="Samples" -metadata genre="Speech" -metadata WM/Year="2026" \
  -metadata WM/Description="Three seconds of a 300 Hz tone" \
  song.wma
