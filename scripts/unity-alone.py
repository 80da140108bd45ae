#!/usr/bin/env python3
"""Keeps cmake/unity-alone.txt: the sources that cannot share a batch.

Usage: scripts/unity-alone.py BUILD_DIR [BUILD_DIR ...]

Each build folder must be configured with batching on and have its generated
headers (a build of any target that reads them makes them). Every batch is
checked by the compiler (syntax only); a source in which a failing batch
reports an error is listed to compile alone, the folders are configured again
and the batches checked again, until all pass.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "cmake", "unity-alone.txt")
ERROR = re.compile(r"^(.+?\.cpp):\d+:\d+: (?:fatal )?error:")


def compiler_args(entry):
    args = shlex.split(entry["command"])
    while not os.path.basename(args[0]).endswith(("g++", "c++", "clang++")):
        args.pop(0)
    out, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MT", "-MF"):
            skip = True
        elif arg not in ("-MD", "-c"):
            out.append(arg)
    return out + ["-fsyntax-only"]


def check(entry):
    result = subprocess.run(compiler_args(entry), cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], result.returncode, result.stderr


def members(batch):
    folder = os.path.dirname(batch)
    found = []
    for line in open(batch):
        match = re.match(r'#include "(.+)"', line)
        if match:
            found.append(os.path.normpath(os.path.join(folder, match.group(1))))
    return found


def main():
    builds = [os.path.abspath(b) for b in sys.argv[1:]]
    if not builds:
        print(__doc__)
        return 2
    header = [line for line in open(LIST) if line.startswith("#")]
    alone = sorted({line.strip() for line in open(LIST) if line.strip() and not line.startswith("#")})
    while True:
        for build in builds:
            subprocess.run(["cmake", build], check=True, capture_output=True)
        entries = []
        for build in builds:
            for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
                if entry["file"].startswith(os.path.join(build, "unity") + os.sep):
                    entries.append(entry)
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
            results = list(pool.map(check, entries))
        added = set()
        for batch, code, err in results:
            if code == 0:
                continue
            if "No such file or directory" in err:
                print(f"{batch}: a header is missing (build the folder's generated headers first):\n{err}",
                      file=sys.stderr)
                return 1
            inside = set(members(batch))
            blamed = set()
            for line in err.splitlines():
                match = ERROR.match(line)
                if match:
                    path = os.path.normpath(os.path.join(os.path.dirname(batch), match.group(1)))
                    if path in inside:
                        blamed.add(path)
            if not blamed:
                print(f"{batch}: fails outside its sources:\n{err}", file=sys.stderr)
                return 1
            added |= {os.path.relpath(p, ROOT) for p in blamed}
        failed = sum(1 for _, code, _ in results if code)
        print(f"{len(results)} batches, {failed} failing, {len(added)} sources to compile alone")
        if not added:
            return 0
        alone = sorted(set(alone) | added)
        with open(LIST, "w") as out:
            out.writelines(header)
            out.writelines(f"{path}\n" for path in alone)


if __name__ == "__main__":
    sys.exit(main())
