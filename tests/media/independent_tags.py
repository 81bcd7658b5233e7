#!/usr/bin/python3
"""Prints, for each audio file given, the title, artist and album that
mutagen (an independent reader) finds and the size of the picture embedded
in its tags (the front cover if there is one, else the first), as one JSON
object a line, in the order given."""
import base64
import json
import struct
import sys

import mutagen
import mutagen.apev2
import mutagen.asf
import mutagen.flac
import mutagen.id3
import mutagen.mp4
import mutagen.oggopus
import mutagen.oggvorbis

FRONT = 3


def choose(pictures):
    """pictures: (type, bytes) pairs; the front cover wins, else the first."""
    for kind, data in pictures:
        if kind == FRONT:
            return len(data)
    return len(pictures[0][1]) if pictures else 0


def asf_picture(value):
    kind, size = struct.unpack_from("<BI", value, 0)
    at = 5
    for _ in range(2):  # MIME type and description, UTF-16 ending in a zero unit
        while value[at:at + 2] != b"\0\0":
            at += 2
        at += 2
    return kind, value[at:at + size]


def first(tags, *keys):
    for key in keys:
        if tags is not None and key in tags:
            value = tags[key]
            if isinstance(value, list):
                value = value[0]
            return str(value.text[0]) if hasattr(value, "text") and not isinstance(value.text, str) else str(value)
    return ""


def read(path):
    try:
        f = mutagen.File(path)
        tags = f.tags if f is not None else None
    except mutagen.MutagenError:
        # An ID3v2 tag before raw AAC: mutagen looks for MPEG frames behind it.
        f = None
        tags = mutagen.id3.ID3(path)
    pictures = []
    if isinstance(f, mutagen.flac.FLAC):
        pictures = [(p.type, p.data) for p in f.pictures]
        names = ("title", "artist", "album")
    elif isinstance(f, (mutagen.oggvorbis.OggVorbis, mutagen.oggopus.OggOpus)):
        for block in (tags or {}).get("metadata_block_picture", []):
            p = mutagen.flac.Picture(base64.b64decode(block))
            pictures.append((p.type, p.data))
        names = ("title", "artist", "album")
    elif isinstance(f, mutagen.mp4.MP4):
        pictures = [(FRONT, bytes(c)) for c in (tags or {}).get("covr", [])]
        names = ("\xa9nam", "\xa9ART", "\xa9alb")
    elif isinstance(f, mutagen.asf.ASF):
        pictures = [asf_picture(a.value) for a in (tags or {}).get("WM/Picture", [])]
        names = ("Title", "Author", "WM/AlbumTitle")
    elif isinstance(tags, mutagen.apev2.APEv2):
        for key in ("Cover Art (Front)", "Cover Art (Other)"):
            if key in tags:
                value = tags[key].value
                pictures.append((FRONT if "Front" in key else 0, value[value.index(b"\0") + 1:]))
        names = ("Title", "Artist", "Album")
    elif isinstance(tags, mutagen.id3.ID3):
        pictures = [(p.type, p.data) for p in tags.getall("APIC")]
        names = ("TIT2", "TPE1", "TALB")
    else:
        names = ()
    texts = [first(tags, n) for n in names] + ["", "", ""]
    return {"title": texts[0], "artist": texts[1], "album": texts[2], "pictureBytes": choose(pictures)}


for path in sys.argv[1:]:
    print(json.dumps(read(path), ensure_ascii=False))
