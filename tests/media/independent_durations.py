#!/usr/bin/python3
"""Prints, for each MPEG audio file given, the length that mutagen (an
independent reader) finds, and the encoder delay and padding that a LAME
header records, as one JSON object a line, in the order given."""
import json
import sys

import mutagen.mp3
from mutagen.mp3._util import XingHeader, XingHeaderError


def trimmed_samples(path, info):
    if info.layer != 3:
        return 0
    with open(path, "rb") as f:
        f.seek(info.frame_offset + XingHeader.get_offset(info))
        try:
            lame = XingHeader(f).lame_header
        except XingHeaderError:
            return 0
    if lame is None:
        return 0
    return lame.encoder_delay_start + lame.encoder_padding_end


for path in sys.argv[1:]:
    info = mutagen.mp3.MP3(path).info
    print(json.dumps({"lengthMs": info.length * 1000.0,
                      "trimmedMs": trimmed_samples(path, info) * 1000.0 / info.sample_rate}))
