#!/usr/bin/python3
"""tag_with_mutagen.py FILE COVER TITLE ARTIST ALBUM: writes the texts and
COVER (a JPEG, as the front cover) into FILE in its format's own tag kind
(ASF attributes, APEv2, ID3v2), with mutagen, for the tests to read back."""
import struct
import sys

import mutagen
import mutagen.aiff
import mutagen.apev2
import mutagen.asf
import mutagen.id3
import mutagen.trueaudio
import mutagen.wavpack

path, cover_path, title, artist, album = sys.argv[1:6]
cover = open(cover_path, "rb").read()
f = mutagen.File(path)
if isinstance(f, mutagen.asf.ASF):
    f["Title"] = title
    f["Author"] = artist
    f["WM/AlbumTitle"] = album
    mime = "image/jpeg".encode("utf-16-le") + b"\0\0"
    value = struct.pack("<BI", 3, len(cover)) + mime + b"\0\0" + cover
    f["WM/Picture"] = [mutagen.asf.ASFByteArrayAttribute(value)]
    f.save()
elif isinstance(f, mutagen.wavpack.WavPack):
    tags = mutagen.apev2.APEv2()
    tags["Title"], tags["Artist"], tags["Album"] = title, artist, album
    tags["Cover Art (Front)"] = mutagen.apev2.APEValue(b"cover.jpg\0" + cover, mutagen.apev2.BINARY)
    tags.save(path)
else:  # AIFF, TrueAudio: ID3v2
    if f.tags is None:
        f.add_tags()
    f.tags.add(mutagen.id3.TIT2(encoding=3, text=title))
    f.tags.add(mutagen.id3.TPE1(encoding=3, text=artist))
    f.tags.add(mutagen.id3.TALB(encoding=3, text=album))
    f.tags.add(mutagen.id3.APIC(encoding=3, mime="image/jpeg", type=3, desc="", data=cover))
    f.save()
