# APE tag: ffmpeg's WavPack muxer writes an APEv2 tag (UTF-8 values) at the
# end of the file; a quarter second of 8 kHz mono keeps it small.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=f=440:d=0.25 -ar 8000 -ac 1 \
  -fflags +bitexact -map_metadata -1 \
  -metadata Title="Peekwell Sample" \
  -metadata Artist="Café Quartet" \
  -metadata Album="Info Tips" \
  -metadata Track="2/12" \
  -metadata Year="2026" \
  -metadata Genre="Ambient" \
  -metadata Comment="APEv2 tag written by ffmpeg" \
  -f wv sample.ape
