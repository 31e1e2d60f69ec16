#!/usr/bin/env python3
"""Tags copies of mpeg2-layer2.mp3 (made by make.sh) with mutagen
(Debian's python3-mutagen) in every ID3v2 text encoding: UTF-16 with byte-
order marks in version 2.3, UTF-8 and UTF-16BE in version 2.4 with fields of
several values, and a UTF-16 comment after a single-byte one. Run from
anywhere; writes next to this script.
"""
import os
import shutil

from mutagen.id3 import ID3, COMM, TALB, TCON, TDRC, TIT2, TPE1, TRCK, WXXX

here = os.path.dirname(os.path.abspath(__file__))
stream = os.path.join(here, "mpeg2-layer2.mp3")


def tagged(name, version, frames):
    path = os.path.join(here, name)
    shutil.copyfile(stream, path)
    tag = ID3()
    for frame in frames:
        tag.add(frame)
    tag.save(path, v2_version=version, v1=0, padding=lambda info: 64)


# Version 2.3, UTF-16 with a mark: characters of Windows-1252 and others
# (a Chinese word, an emoji beyond 16 bits), a comment with a description,
# a URL with one.
tagged("utf16-v23.mp3", 3, [
    TIT2(encoding=1, text="Caf\u00e9 \u20ac5 \u4e2d\u6587 \U0001F3B5"),
    TPE1(encoding=1, text="Na\u00efve Ensemble"),
    TALB(encoding=1, text="Unicode \u2013 Tests"),
    TCON(encoding=1, text="(17)Rock"),
    TDRC(encoding=1, text="2021"),
    TRCK(encoding=1, text="3/12"),
    COMM(encoding=1, lang="eng", desc="Note", text="UTF-16 comment"),
    WXXX(encoding=1, desc="home", url="http://example.com/"),
])
# Version 2.4, UTF-8, two artists and two genres in one frame each.
tagged("utf8-v24-multi.mp3", 4, [
    TIT2(encoding=3, text="\u00dcber Stra\u00dfen"),
    TPE1(encoding=3, text=["Artist One", "Artist Two"]),
    TALB(encoding=3, text="Zwei Werte"),
    TCON(encoding=3, text=["Rock", "Pop"]),
    TDRC(encoding=3, text="2019-05-01"),
    COMM(encoding=3, lang="deu", desc="", text="UTF-8 Kommentar"),
])
# Version 2.4, UTF-16BE, two titles.
tagged("utf16be-v24.mp3", 4, [
    TIT2(encoding=2, text=["First", "Second"]),
    TPE1(encoding=2, text="\u00c9mile"),
    COMM(encoding=2, lang="fra", desc="d", text="big-endian"),
])
# A single-byte comment, then a UTF-16 one: the last one gives the comment.
tagged("comm-latin1-utf16.mp3", 3, [
    TIT2(encoding=0, text="Two comments"),
    COMM(encoding=0, lang="eng", desc="a", text="single-byte"),
    COMM(encoding=1, lang="eng", desc="b", text="UTF-16 wins"),
])
