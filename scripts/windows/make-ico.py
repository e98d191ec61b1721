#!/usr/bin/env python3
"""Wraps a square PNG of at most 256 pixels in a Windows .ico file.

Windows Vista and later read PNG data inside an icon directly, so one
entry holding the PNG as it is serves the installer and the program.
"""
import struct
import sys

png = open(sys.argv[1], 'rb').read()
if png[:8] != b'\x89PNG\r\n\x1a\n':
    sys.exit(f'{sys.argv[1]}: not a PNG')
width, height = struct.unpack('>II', png[16:24])
if width > 256 or height > 256:
    sys.exit(f'{sys.argv[1]}: {width}x{height} is larger than an icon may be')
# 0 stands for 256 in the directory entry.
entry = struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
with open(sys.argv[2], 'wb') as out:
    out.write(struct.pack('<HHH', 0, 1, 1) + entry + png)
