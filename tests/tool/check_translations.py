#!/usr/bin/env python3
"""Fails when a text of the program is not translated.

Every message of each translation file must have a finished, non-empty
translation, and lupdate run over the program's sources must find no text
(context and source) that a translation file lacks.

    check_translations.py --lupdate LUPDATE --sources DIR file.ts...
"""
import argparse
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path


def messages(ts_path):
    """(context, source, comment) -> list of translated texts, or None when unfinished."""
    result = {}
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            if kind in ("vanished", "obsolete"):
                continue
            key = (name, message.findtext("source"), message.findtext("comment") or "")
            if translation is None or kind == "unfinished":
                result[key] = None
                continue
            forms = [f.text or "" for f in translation.iter("numerusform")] or [translation.text or ""]
            result[key] = forms
    return result


def extracted(lupdate, sources):
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "extracted.ts"
        subprocess.run([lupdate, "-silent", "-recursive", "-locations", "none", "-no-obsolete",
                        str(sources), "-ts", str(out)], check=True)
        return set(messages(out))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("ts", nargs="+")
    args = parser.parse_args()

    needed = extracted(args.lupdate, args.sources)
    if not needed:
        print("no texts found in the sources: is lupdate working?")
        return 1
    failures = []
    for ts in args.ts:
        present = messages(ts)
        for key, forms in sorted(present.items()):
            if forms is None or any(not f.strip() for f in forms):
                failures.append(f"{Path(ts).name}: [{key[0]}] {key[1]!r} is not translated")
        for key in sorted(needed - set(present)):
            failures.append(f"{Path(ts).name}: [{key[0]}] {key[1]!r} is missing (run lupdate)")
        for key in sorted(set(present) - needed):
            print(f"note: {Path(ts).name}: [{key[0]}] {key[1]!r} is no longer in the sources")
    for failure in failures:
        print(failure)
    print(f"{len(needed)} texts, {len(args.ts)} languages, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
