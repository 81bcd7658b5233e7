#!/usr/bin/env python3
"""The layer check fails on an include that goes up, or on an outside
library's header above the platform, and passes what keeps the order."""
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
CHECK = os.path.join(SOURCE, 'scripts', 'check-layers.py')

CASES = [
    # file, its text, the check's exit code
    ('render/Good.cpp', '#include "render/Image.h"\n#include "settings/Settings.h"\n#include <vector>\n', 0),
    ('render/Up.cpp', '#include "ui/Touch.h"\n', 1),
    ('platform/files/Sideways.cpp', '#include "settings/Settings.h"\n', 1),
    ('base/Up.h', '#include "platform/files/Files.h"\n', 1),
    ('ui/Library.cpp', '#include <gst/gst.h>\n', 1),
    ('platform/media/linux/Engine.cpp', '#include <gst/gst.h>\n#include "base/Log.h"\n', 0),
    ('nowhere/File.cpp', '#include "base/Log.h"\n', 1),
]

failures = 0
for path, text, expected in CASES:
    root = tempfile.mkdtemp(prefix='kiv-layers-')
    try:
        os.makedirs(os.path.join(root, 'cmake'))
        shutil.copy(os.path.join(SOURCE, 'cmake', 'Kiv.cmake'), os.path.join(root, 'cmake'))
        target = os.path.join(root, 'src', path)
        os.makedirs(os.path.dirname(target))
        with open(target, 'w') as out:
            out.write(text)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        if result.returncode != expected:
            failures += 1
            print(f'{path}: exit {result.returncode}, expected {expected}\n{result.stdout}')
    finally:
        shutil.rmtree(root)
print(f'{len(CASES) - failures} passed, {failures} failed')
sys.exit(1 if failures else 0)
