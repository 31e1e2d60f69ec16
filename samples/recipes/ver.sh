# Programs and libraries: copies of the version-resource fixtures, which
# tests/data/ver/make.sh builds with mingw-w64 (windres and gcc).
#   program.exe  every string the tip shows, U.S. English
#   library.dll  no translation table (the 040904E4 fallback)
#   control.ocx  some strings missing or blank, German
cp ../tests/data/ver/full.exe program.exe
cp ../tests/data/ver/notrans.dll library.dll
cp ../tests/data/ver/partial.dll control.ocx
