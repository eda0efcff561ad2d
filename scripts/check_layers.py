#!/usr/bin/env python3
"""Fails when a product file includes a header of a layer above its own.

    check_layers.py [--graph]

The layers, lowest first: include/ (the interfaces that cross deliverables),
platform/ (stand-ins), discovery/, sdk/, tool/. Decohub (codec/) and the
player (player/) stand beside the SDK on platform/ and include/ and use
nobody else. tests/ and bench/ may use anything. A header is found by its
path relative to the including file, then by its file name anywhere in the
product tree; headers that are not ours (system, Qt, generated) are skipped.
With --graph it prints the folder-to-folder arrows it found.
"""
import os
import re
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALLOWED = {
    "include": {"include"},
    "platform": {"include", "platform"},
    "discovery": {"include", "platform", "discovery"},
    "sdk": {"include", "platform", "discovery", "sdk"},
    "tool": {"include", "platform", "tool"},
    "codec": {"include", "platform", "codec"},
    "player": {"include", "platform", "player"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)


def tracked():
    out = subprocess.check_output(["git", "ls-files", "-co", "--exclude-standard"], cwd=TOP, text=True)
    return [p for p in out.split("\n") if p.endswith((".h", ".hpp", ".c", ".cc", ".cpp"))]


def folder(path):
    """'sdk/device' for sdk/device/X.cpp, 'include' for include/X.h."""
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def main():
    files = tracked()
    by_name = {}
    for p in files:
        by_name.setdefault(os.path.basename(p), []).append(p)
    arrows, bad = set(), []
    for src in files:
        layer = src.split("/")[0]
        if layer not in ALLOWED:
            continue
        with open(os.path.join(TOP, src), errors="replace") as f:
            text = f.read()
        for name in INCLUDE.findall(text):
            near = os.path.normpath(os.path.join(os.path.dirname(src), name))
            targets = [near] if near in files else [p for p in by_name.get(os.path.basename(name), [])
                                                   if p.endswith(name) and p.split("/")[0] in ALLOWED]
            for dst in targets:
                if folder(dst) != folder(src):
                    arrows.add((folder(src), folder(dst)))
                if dst.split("/")[0] not in ALLOWED[layer]:
                    bad.append("%s includes %s" % (src, dst))
    if "--graph" in sys.argv:
        for a, b in sorted(arrows):
            print("%s -> %s" % (a, b))
    # A stand-in layer is used through include/ only: no platform folder
    # reaches into another deliverable's sources either way.
    if bad:
        print("layers: includes that point up or sideways:")
        print("\n".join("  " + b for b in sorted(set(bad))))
        return 1
    print("layers: no include points up (%d arrows between folders)" % len(arrows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
