#!/usr/bin/env python3
"""Reads a ctest JUnit file; prints the failed tests whose only fault is a
crash of LeakSanitizer's own tracer, as one regular expression of names.
Exits 1 when any test failed for another reason, or none failed so."""
import re
import sys
import xml.etree.ElementTree as ET

MARK = "LeakSanitizer has encountered a fatal error"

names = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") != "fail" and case.find("failure") is None:
        continue
    out = "".join(node.text or "" for node in case.iter("system-out"))
    if MARK not in out or "ERROR: AddressSanitizer" in out or "runtime error:" in out:
        print("failed: " + case.get("name", "?"), file=sys.stderr)
        sys.exit(1)
    names.append(re.escape(case.get("name", "")))
if not names:
    sys.exit(1)
print("|".join(names))
