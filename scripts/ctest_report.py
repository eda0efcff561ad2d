#!/usr/bin/env python3
"""What a ctest run left out, read from its JUnit file (ctest --output-junit).

    ctest_report.py skips JUNIT...   names every skipped case and its reason;
                                     fails on a skip that states no reason
    ctest_report.py probes BUILD     runs the verdict probe (tests/support/
                                     VerdictProbe.cpp) in each way it fails
                                     and checks ctest's verdict on every case

A skip is only one that a case states: a GoogleTest case's GTEST_SKIP() << why
prints "[ STATED-SKIP ] <case>: <why>" (tests/support/CaseRunMain.cpp); any
other test that skips (its SKIP_RETURN_CODE or its own SKIP_REGULAR_EXPRESSION)
prints a line with "SKIPPED" and the reason. A GoogleTest case that did not run
for any other reason is a failed case, with "[  NOT RUN  ]" and the reason in
its log. DISABLED_ cases run only inside the case that starts them
(tests/tool/support/ChildCase.h): they are named, not counted as skips.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

STATED_SKIP = re.compile(r"^\[ STATED-SKIP \] (?:\S+: )?(.*)$", re.M)
# A test of another kind names its skip on a line of its own; GoogleTest's
# "[  SKIPPED ]" lines name the case, never the reason.
OTHER_SKIP = re.compile(r"^(?!\[  SKIPPED \]).*SKIPPED.*$", re.M)
PROBE_ENV = "CAMVANE_VERDICT_PROBE"
PROBE_CASES = "^(verdict_probe_sandbox[.])?VerdictProbe"


def cases(junit):
    """(name, status, output) of every case: status is run, fail, skip, disabled
    or notrun (ctest could not start it: the output says why)."""
    for case in ET.parse(junit).getroot().iter("testcase"):
        status = case.get("status")
        skipped = case.find("skipped")
        if skipped is not None and status != "disabled":
            status = "skip" if skipped.get("message", "").startswith("SKIP_") else "notrun"
        out = case.findtext("system-out") or ""
        yield case.get("name"), status, out


def skip_reason(output):
    stated = STATED_SKIP.findall(output)
    if stated:
        return stated[-1].strip()
    other = OTHER_SKIP.findall(output)
    return other[-1].strip() if other else None


def skips(junits):
    skipped, unstated, disabled, notrun = [], [], [], []
    for junit in junits:
        for name, status, out in cases(junit):
            if status == "disabled":
                disabled.append(name)
            elif status == "notrun":
                notrun.append((name, out.strip()))
            elif status == "skip":
                reason = skip_reason(out)
                (skipped if reason else unstated).append((name, reason))
    print("skipped cases: %d" % len(skipped))
    for name, reason in skipped:
        print("  %s: %s" % (name, reason))
    if disabled:
        print("DISABLED_ cases, run only by the case that starts them: %s" % ", ".join(disabled))
    for name, why in notrun:
        print("FAILED: %s did not run: %s" % (name, why))
    if unstated:
        print("FAILED: skipped without a reason of their own (a case that did not run fails the run):")
        for name, _ in unstated:
            print("  %s" % name)
    return 1 if notrun or unstated else 0


# mode -> (expected status of each probe case, what the log of a failed case must say)
PROBE_TABLE = {
    "global-setup-fails": ({"SkipsWithAReason": "fail", "SkipsWithoutAReason": "fail",
                            "RunsAfterTheSuiteSetUp": "fail"}, "probe: the global set-up fails"),
    "global-setup-skips": ({"SkipsWithAReason": "fail", "SkipsWithoutAReason": "fail",
                            "RunsAfterTheSuiteSetUp": "fail"}, "probe: the global set-up skips"),
    "suite-setup-fails": ({"SkipsWithAReason": "run", "SkipsWithoutAReason": "run",
                           "RunsAfterTheSuiteSetUp": "fail"}, "probe: the suite's set-up fails"),
    "case-skips": ({"SkipsWithAReason": "skip", "SkipsWithoutAReason": "fail",
                    "RunsAfterTheSuiteSetUp": "run"}, "skipped without saying why"),
}


def probes(build):
    wrong = []
    with tempfile.TemporaryDirectory() as tmp:
        for mode, (expected, said) in PROBE_TABLE.items():
            junit = os.path.join(tmp, mode + ".xml")
            env = dict(os.environ, **{PROBE_ENV: mode})
            subprocess.run(["ctest", "--test-dir", build, "-R", PROBE_CASES, "-j", "6", "--output-junit", junit],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            seen = 0
            for name, status, out in cases(junit):
                want = expected[name.rsplit(".", 1)[-1]]
                seen += 1
                if status != want:
                    wrong.append("%s, %s: %s, expected %s" % (mode, name, status, want))
                elif status == "fail" and ("[  NOT RUN  ]" not in out or said not in out):
                    wrong.append("%s, %s: failed without saying %r" % (mode, name, said))
                elif status == "skip" and skip_reason(out) != "probe: skipped on purpose":
                    wrong.append("%s, %s: skipped without its reason" % (mode, name))
            if seen != 2 * len(expected):
                wrong.append("%s: %d probe cases ran, expected %d" % (mode, seen, 2 * len(expected)))
    if wrong:
        print("FAILED: ctest's verdict on a case that did not run:")
        print("\n".join("  " + w for w in wrong))
        return 1
    print("verdict probe: every way a case may not run gets its verdict (%d modes, both registrations)"
          % len(PROBE_TABLE))
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "skips":
        return skips(argv[1:])
    if len(argv) == 2 and argv[0] == "probes":
        return probes(argv[1])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
