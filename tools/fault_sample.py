#!/usr/bin/env python3
"""Sample single faults in the game's sources and see whether the fast tests catch each one.

    python3 tools/fault_sample.py --seed 18 --count 20 \
        --area mouth='game/mouth_*.cpp' --area town=game/town.cpp [--workers 2] [--report out.tsv]

Every fault is one small change to one line: a comparison flipped (< <=, > >=, == !=), a numeric
constant or rate changed (an integer one up or down, a real one doubled or halved), + swapped with
-, && with ||, true with false, an assignment or call statement dropped, an if's condition negated.
The candidates of an area are listed in file and line order and the sample is drawn from them by
the seed, so the same seed and the same sources give the same faults.

Each fault is applied alone to a scratch copy of the tree (the working tree is only read), built
with the shared cache and tested with the fast set: every ctest test that needs no display,
except the soak, the content checks (label content), the packaging build (label package) and
the fuzz ones, each under a time limit. The scripts that start the real executable on the
headless drivers (label script) are in it.
A fault is
  caught      some test fails or runs out of time,
  survived    every test passes,
  no-build    it does not compile (not counted),
  equivalent  the compiler made the same machine code of it (the changed file's object, debug
              information stripped, is byte for byte the unchanged one's; not counted).
A survivor can still be equivalent in a way the compiler cannot see: --equivalent FILE names such
faults by id (one a line, a reason after '#'), and they are not counted either.

--list only prints the sampled faults; nothing is built.
"""
import argparse
import concurrent.futures
import fnmatch
import glob
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAST_TESTS = ["-LE", "window|content|package", "-E", "Soak|soak|fuzz"]

COMPARISON = {" < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > ", " == ": " != ",
              " != ": " == "}
ARITHMETIC = {" + ": " - ", " - ": " + ", " += ": " -= ", " -= ": " += "}
LOGIC = {" && ": " || ", " || ": " && "}
BOOLS = {"true": "false", "false": "true"}
NUMBER = re.compile(r"(?<![\w.])(\d+\.\d*|\d*\.\d+|\d+)(f?)(?![\w.])")
ASSIGNMENT = re.compile(r"^\s*[A-Za-z_][\w.\->\[\]()*]*\s*(=|\+=|-=|\*=|/=|\|=|&=)\s*[^=].*;\s*$")
CALL = re.compile(r"^\s*[A-Za-z_][\w:.\->\[\]]*\(.*\);\s*$")
IF = re.compile(r"^(\s*(?:\}\s*else\s+)?if\s*)\((.*)\)(\s*\{?\s*)$")
DECLARATION = re.compile(r"^\s*(const\s+|static\s+|constexpr\s+|auto\s|int\s|float\s|double\s|bool\s|"
                         r"unsigned\s|char\s|uint\w+\s|int\d+_t\s|size_t\s|std::|return\b)")


def code_part(line):
    """The line with its comment and string/char literals blanked out (same length)."""
    out, i, n = [], 0, len(line)
    while i < n:
        c = line[i]
        if line.startswith("//", i):
            out.append(" " * (n - i))
            break
        if c in "\"'":
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            out.append(c + " " * (min(j, n - 1) - i - 1) + (c if j < n else ""))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)[:n]


def balanced(text):
    depth = 0
    for c in text:
        depth += c == "("
        depth -= c == ")"
        if depth < 0:
            return False
    return depth == 0


def candidates(path, text):
    """Every single-line fault this file offers, as (line number, description, new line)."""
    found = []
    in_block = False
    lines = text.split("\n")
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if in_block:
            if "*/" in line:
                in_block = False
            continue
        if stripped.startswith("/*"):
            in_block = "*/" not in stripped
            continue
        if not stripped or stripped.startswith(("#", "//", "static_assert", "namespace", "using ")):
            continue
        code = code_part(line)

        def add(kind, start, old, new):
            changed = line[:start] + new + line[start + len(old):]
            where = f" (column {start + 1})" if code.count(old) > 1 else ""
            found.append((number, f"{kind}: {old.strip()} -> {new.strip()}{where}", changed))

        for table, kind in ((COMPARISON, "comparison"), (ARITHMETIC, "arithmetic"),
                            (LOGIC, "logic")):
            for old, new in table.items():
                for m in re.finditer(re.escape(old), code):
                    # '< ' of a template or a stream is not a comparison.
                    if kind == "comparison" and old.strip() in "<>" and (
                            "template" in code or "<<" in code or ">>" in code):
                        continue
                    add(kind, m.start(), old, new)
        for old, new in BOOLS.items():
            for m in re.finditer(r"\b%s\b" % old, code):
                add("boolean", m.start(), old, new)
        if "[" not in code.split("=")[0] or "=" not in code:
            for m in NUMBER.finditer(code):
                digits, suffix = m.group(1), m.group(2)
                if len(digits) > 1 and digits[0] == "0" and digits[1] != ".":
                    continue  # octal: a mode, not a quantity
                if "." in digits or suffix:
                    value = float(digits)
                    new = "1.0" if value == 0 else repr(value * (2 if number % 2 else 0.5))
                    if "." not in new and "e" not in new:
                        new += ".0"
                    add("constant", m.start(), m.group(0), new + suffix)
                else:
                    value = int(digits)
                    new = value + 1 if value == 0 or number % 2 else value - 1
                    add("constant", m.start(), m.group(0), str(new))
        if stripped.endswith(";") and not DECLARATION.match(code) and balanced(code):
            previous = lines[number - 2].rstrip() if number > 1 else ""
            if previous.endswith((";", "{", "}", ":", ")")) or previous.strip().startswith("else"):
                if ASSIGNMENT.match(code) or CALL.match(code):
                    indent = line[:len(line) - len(line.lstrip())]
                    found.append((number, f"drop: {stripped}", indent + ";"))
        m = IF.match(code)
        if m and balanced(m.group(2)) and "constexpr" not in m.group(1):
            condition = line[len(m.group(1)) + 1:len(m.group(1)) + 1 + len(m.group(2))]
            found.append((number, f"negate: if ({condition.strip()})",
                          f"{m.group(1)}(!({condition})){m.group(3)}"))
    return found


def sample(area, files, count, seed):
    pool = []
    for path in files:
        with open(os.path.join(ROOT, path)) as f:
            text = f.read()
        for number, what, new in candidates(path, text):
            pool.append((path, number, what, new))
    rng = random.Random(seed * 1000003 + zlib.crc32(area.encode()))
    picked = rng.sample(pool, min(count, len(pool)))
    picked.sort(key=lambda p: (p[0], p[1], p[2]))
    faults = []
    for path, number, what, new in picked:
        ident = hashlib.sha1(f"{path}:{number}:{what}".encode()).hexdigest()[:8]
        faults.append({"id": ident, "area": area, "file": path, "line": number, "what": what,
                       "new": new})
    return faults, len(pool)


RUNNING = set()  # the builds and test runs under way, each in its own process group


def run(cmd, cwd, timeout=None, env=None):
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         env=env, start_new_session=True)
    RUNNING.add(p)
    try:
        out, _ = p.communicate(timeout=timeout)
        return p.returncode, out
    except subprocess.TimeoutExpired:
        stop(p)
        out, _ = p.communicate()
        return None, out
    finally:
        RUNNING.discard(p)


def stop(p):
    try:
        os.killpg(p.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    return [f for f in out.split("\n") if f and os.path.isfile(os.path.join(ROOT, f))]


class Scratch:
    """One copy of the tree with its own build folder."""

    def __init__(self, base, index, args):
        self.src = os.path.join(base, f"src{index}")
        self.build = os.path.join(base, f"build{index}")
        self.args = args

    def sync(self):
        for rel in tracked_files():
            a, b = os.path.join(ROOT, rel), os.path.join(self.src, rel)
            if os.path.exists(b) and open(a, "rb").read() == open(b, "rb").read():
                continue
            os.makedirs(os.path.dirname(b), exist_ok=True)
            # A fresh time, not the source's: a scratch file put back after a fault is newer
            # than the source, and its object would otherwise look up to date.
            shutil.copyfile(a, b)
            shutil.copymode(a, b)

    def configure(self):
        if os.path.exists(os.path.join(self.build, "CMakeCache.txt")):
            return
        code, out = run(["cmake", "-S", self.src, "-B", self.build,
                         "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DGUMSHADE_TESTS=ON",
                         "-DGUMSHADE_BENCH=OFF"], self.src)
        if code != 0:
            sys.exit("configure failed:\n" + out)

    def build_tree(self):
        return run(["cmake", "--build", self.build, "-j", str(self.args.build_jobs)], self.src)

    def objects(self, rel):
        name = os.path.basename(rel) + ".o"
        return sorted(glob.glob(os.path.join(self.build, "**", name), recursive=True))

    def stripped(self, rel):
        """The changed file's machine code: its objects with the debug information dropped."""
        digest = hashlib.sha1()
        for obj in self.objects(rel):
            out = obj + ".nodebug"
            subprocess.run(["objcopy", "--strip-debug", obj, out], check=True)
            digest.update(open(out, "rb").read())
            os.remove(out)
        return digest.hexdigest()

    def test(self):
        cmd = ["ctest", "-j", str(self.args.test_jobs), "--timeout", str(self.args.timeout),
               "--stop-on-failure", "--no-tests=error"] + FAST_TESTS
        return run(cmd, self.build, timeout=self.args.timeout * 4)


def try_fault(scratch, fault, baseline):
    path = os.path.join(scratch.src, fault["file"])
    original = open(path).read()
    lines = original.split("\n")
    lines[fault["line"] - 1] = fault["new"]
    try:
        with open(path, "w") as f:
            f.write("\n".join(lines))
        code, out = scratch.build_tree()
        if code != 0:
            return "no-build", ""
        if scratch.stripped(fault["file"]) == baseline[fault["file"]]:
            return "equivalent", "same machine code"
        code, out = scratch.test()
        if code == 0:
            return "survived", ""
        failed = re.findall(r"^\s*\d+ - (\S+)", out, re.M)
        return "caught", (failed[0] if failed else "time limit" if code is None else "failed")
    finally:
        with open(path, "w") as f:
            f.write(original)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--area", action="append", default=[],
                        help="NAME=GLOB[,GLOB...] of source files, relative to the tree")
    parser.add_argument("files", nargs="*", help="source files sampled as the area 'files'")
    parser.add_argument("--seed", type=int, default=18)
    parser.add_argument("--count", type=int, default=20, help="faults per area")
    parser.add_argument("--workers", type=int, default=2, help="scratch trees built at once")
    parser.add_argument("--build-jobs", type=int, default=3)
    parser.add_argument("--test-jobs", type=int, default=4)
    parser.add_argument("--timeout", type=int, default=120, help="seconds per test")
    parser.add_argument("--scratch", default=os.path.join(ROOT, "build-faults"))
    parser.add_argument("--equivalent", help="file of fault ids judged equivalent by hand")
    parser.add_argument("--only", help="comma-separated fault ids to run (a re-run of a few)")
    parser.add_argument("--report", help="also write the results as tab-separated lines here")
    parser.add_argument("--list", action="store_true", help="print the sample, run nothing")
    args = parser.parse_args()

    areas = []
    for area in args.area:
        name, _, patterns = area.partition("=")
        files = sorted({f for p in patterns.split(",") for f in glob.glob(p, root_dir=ROOT)})
        areas.append((name, files))
    if args.files:
        areas.append(("files", args.files))
    if not areas:
        parser.error("name some source files")

    faults = []
    for name, files in areas:
        picked, pool = sample(name, files, args.count, args.seed)
        print(f"{name}: {len(picked)} of {pool} candidate faults in {', '.join(files)}")
        faults += picked
    if args.only:
        keep = set(args.only.split(","))
        faults = [f for f in faults if f["id"] in keep]
    by_hand = {}
    if args.equivalent:
        for line in open(args.equivalent):
            ident, _, why = line.partition("#")
            if ident.strip():
                by_hand[ident.strip()] = why.strip()
    if args.list:
        for f in faults:
            print(f"{f['id']} {f['area']:6} {f['file']}:{f['line']}  {f['what']}")
        return

    os.makedirs(args.scratch, exist_ok=True)
    scratches = [Scratch(args.scratch, i, args) for i in range(max(1, args.workers))]
    # An interrupt ends the running builds and tests; the scratch files are put back either way.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    baseline = {}
    def prepare(s):
        s.sync()
        s.configure()
        return s.build_tree()

    with concurrent.futures.ThreadPoolExecutor(len(scratches)) as setup:
        for code, out in setup.map(prepare, scratches):
            if code != 0:
                sys.exit("the unchanged tree does not build:\n" + out[-3000:])
    for rel in {f["file"] for f in faults}:
        baseline[rel] = scratches[0].stripped(rel)
    code, out = scratches[0].test()
    if code != 0:
        sys.exit("the unchanged tree fails its fast tests:\n" + out[-3000:])

    results = []
    free = list(scratches)

    def one(fault):
        scratch = free.pop()
        try:
            return fault, try_fault(scratch, fault, baseline)
        finally:
            free.append(scratch)

    pool = concurrent.futures.ThreadPoolExecutor(len(scratches))
    try:
        for fault, (verdict, detail) in pool.map(one, faults):
            if verdict == "survived" and fault["id"] in by_hand:
                verdict, detail = "equivalent", by_hand[fault["id"]]
            results.append((fault, verdict, detail))
            print(f"{verdict:10} {fault['id']} {fault['area']:6} {fault['file']}:{fault['line']}"
                  f"  {fault['what']}  {detail}", flush=True)
    except BaseException:
        # Interrupted: no new fault starts, the running builds and tests end, and each worker
        # puts its scratch file back before the pool is left.
        pool.shutdown(wait=False, cancel_futures=True)
        for p in list(RUNNING):
            stop(p)
        pool.shutdown(wait=True)
        raise
    pool.shutdown(wait=True)

    print()
    for name, _ in areas:
        mine = [v for f, v, _ in results if f["area"] == name]
        counted = mine.count("caught") + mine.count("survived")
        print(f"{name:8} caught {mine.count('caught')} of {counted}"
              f" ({100 * mine.count('caught') // max(1, counted)}%),"
              f" {mine.count('equivalent')} equivalent, {mine.count('no-build')} not built")
    if args.report:
        with open(args.report, "w") as f:
            for fault, verdict, detail in results:
                f.write("\t".join([fault["id"], fault["area"], f"{fault['file']}:{fault['line']}",
                                   verdict, fault["what"], detail]) + "\n")


if __name__ == "__main__":
    main()
