#!/usr/bin/env python3
"""Runs a deliberately racy program under ThreadSanitizer and passes only when
the race was reported: TSAN's exit code, its data-race warning, and every
given name in the report (a frame or the racy variable)."""
import os
import subprocess
import sys

TSAN_EXIT = 66


def main():
    if "--" not in sys.argv:
        sys.exit("usage: expect_race.py NAME... -- PROGRAM [ARGS...]")
    split = sys.argv.index("--")
    names, command = sys.argv[1:split], sys.argv[split + 1:]
    env = dict(os.environ)
    # Later options win: whatever the caller set, a report ends the run with
    # this exit code.
    env["TSAN_OPTIONS"] = (env.get("TSAN_OPTIONS", "") + ":exitcode=%d" % TSAN_EXIT).lstrip(":")
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, errors="replace", timeout=240)
    out = done.stdout
    problems = []
    if done.returncode != TSAN_EXIT:
        problems.append("exit code %d, not ThreadSanitizer's %d" % (done.returncode, TSAN_EXIT))
    report_start = out.find("WARNING: ThreadSanitizer: data race")
    if report_start < 0:
        problems.append("no data race reported")
    report = out[report_start:] if report_start >= 0 else ""
    for name in names:
        if name not in report:
            problems.append("the report does not name %s" % name)
    sys.stdout.write(out)
    if problems:
        print("FAILED: " + "; ".join(problems))
        return 1
    print("race reported as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
