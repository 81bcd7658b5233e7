#!/usr/bin/env python3
"""Fails when an #include in src/ reaches up or sideways across the layers.

The layers are the subsystems of src/, lowest first, as cmake/Kiv.cmake lists
them in KIV_LAYERS; a file may include its own layer and the layers below.
Outside platform/ no file includes an outside library's header: the program
sees those libraries only through the platform services.

  scripts/check-layers.py [ROOT]     ROOT: the source tree (default: this one)
"""
import os
import re
import sys

LIBRARY_HEADERS = re.compile(
    r'#\s*include\s*<(gst/|gio/|glib|gobject/|SDL|png\.h|jpeglib\.h|jerror\.h|turbojpeg\.h|ft2build\.h|'
    r'freetype/|fontconfig/|taglib/|tag_c\.h|pulse/|wayland-|harfbuzz/|hb\.h|hb-|iconv\.h|pixman)')
PROJECT_INCLUDE = re.compile(r'#\s*include\s*"([A-Za-z_]+)/')


def layers_of(root):
    text = open(os.path.join(root, 'cmake', 'Kiv.cmake'), encoding='utf-8').read()
    match = re.search(r'set\(KIV_LAYERS ([a-z ]+?) CACHE', text)
    if not match:
        sys.exit('check-layers: no KIV_LAYERS in cmake/Kiv.cmake')
    return match.group(1).split()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    layers = layers_of(root)
    rank = {name: i for i, name in enumerate(layers)}
    problems = []
    checked = 0
    src = os.path.join(root, 'src')
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src)
            layer = relative.split(os.sep)[0]
            if layer not in rank:
                problems.append(f'src/{relative}: folder "{layer}" is in no layer of KIV_LAYERS')
                continue
            checked += 1
            with open(path, encoding='utf-8', errors='replace') as lines:
                for number, line in enumerate(lines, 1):
                    included = PROJECT_INCLUDE.match(line.strip())
                    if included and included.group(1) in rank and rank[included.group(1)] > rank[layer]:
                        problems.append(f'src/{relative}:{number}: {layer} includes {included.group(1)}, '
                                        f'a layer above it: {line.strip()}')
                    if layer != 'platform' and LIBRARY_HEADERS.match(line.strip()):
                        problems.append(f'src/{relative}:{number}: an outside library\'s header outside '
                                        f'platform/: {line.strip()}')
    for problem in problems:
        print(problem)
    if problems:
        print(f'check-layers: {len(problems)} include(s) break the order {" -> ".join(layers)}')
        return 1
    print(f'check-layers: {checked} files keep the order {" -> ".join(layers)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
