#!/usr/bin/env bash
# Text files with a byte-order mark, as Windows tools write them: UTF-16LE
# as Windows PowerShell 5 writes its output (CR LF lines), UTF-16BE, UTF-8
# with a mark, and a mark alone. printf writes the marks, iconv the text.
# Run from anywhere; writes next to this script.
set -euo pipefail
cd "$(dirname "$0")"

{ printf '\xff\xfe'; printf 'Name       Size\r\n----       ----\r\nr\xc3\xa9sum\xc3\xa9.pdf 1024\r\n\xe2\x82\xac 5 \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x8e\xb5\r\n' |
  iconv -f UTF-8 -t UTF-16LE; } > powershell-utf16le.log
{ printf '\xfe\xff'; printf 'Big-endian text\nwith a line of more than fifty characters, all of them \xc3\xa9\n' |
  iconv -f UTF-8 -t UTF-16BE; } > utf16be.txt
printf '\xef\xbb\xbf[G\xc3\xa9n\xc3\xa9ral]\r\nName=Peekwell \xe2\x80\x93 test\r\n' > utf8-mark.ini
printf '\xff\xfe' > mark-only.txt
