#!/usr/bin/env python3
"""The list step of play_coverage.sh: reads llvm-cov's export of the game's plays and writes
the game's functions that play never ran, of 10 lines or more, grouped by their reason (from
scripts/play_coverage_reasons.txt) and by source file.

    play_coverage_list.py ROOT EXPORT.json OUTPUT_DIR
"""
import fnmatch
import json
import os
import re
import subprocess
import sys

LONG = 10  # lines: a shorter function is left out of the list
NOT_GAME = ("tests/", "tools/", "bench/", "build")


def game_file(root, path):
    """The path from the root of a source of the game, or None. A source compiled through a
    path relative to the build folder (ccache's base folder makes one) is named from there,
    "build-coverage/../audio/x.cpp": normalised, it is the same audio/x.cpp."""
    path = os.path.normpath(path)
    if not path.startswith(root + "/"):
        return None
    rel = path[len(root) + 1:]
    return None if rel.startswith(NOT_GAME) else rel


def demangle(names):
    """Plain names (a file-local function's name comes after its file's and a colon)."""
    bare = [n.split(":", 1)[1] if ":" in n and not n.startswith("_Z") else n for n in names]
    done = subprocess.run(["llvm-cxxfilt"], input="\n".join(bare), capture_output=True,
                          text=True, check=True).stdout.splitlines()
    return [plain_name(d.replace("(anonymous namespace)::", "")) for d in done]


def plain_name(name):
    """A lambda is named for the function that holds it: "connect_network::lambda"."""
    holder, lambda_mark, _ = name.partition("::$_")
    if not lambda_mark:
        return short_name(name)
    return (short_name(holder) + "::lambda") if holder and not holder.startswith("$_") else "lambda"


def short_name(name):
    """The name without its parameters and return type: "sim::walk", "decode_blocks<true>"."""
    depth = 0
    for i, c in enumerate(name):
        if c in "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0 and i > 0:
            name = name[:i]
            break
    depth = 0
    for i in range(len(name) - 1, -1, -1):
        c = name[i]
        if c == ">":
            depth += 1
        elif c == "<":
            depth -= 1
        elif c == " " and depth == 0:
            return name[i + 1:]
    return name


def functions(root, export):
    """Every function of the game once: (file, first line, lines, runs, name). A template's
    instances and an inline function's copies count as one, run when any of them ran."""
    found = {}
    for f in export["data"][0]["functions"]:
        file = game_file(root, f["filenames"][0])
        if file is None:
            continue
        body = [r for r in f["regions"] if r[5] == 0]
        if not body:
            continue
        first = min(r[0] for r in body)
        last = max(r[2] for r in body)
        key = (file, first)
        runs, lines, name = found.get(key, (0, 0, f["name"]))
        found[key] = (runs + f["count"], max(lines, last - first + 1), name)
    keys = sorted(found)
    names = demangle([found[k][2] for k in keys])
    return [(k[0], k[1], found[k][1], found[k][0], n) for k, n in zip(keys, names)]


def read_reasons(path):
    """[(reason, [(file glob, name regex or None)])] in the file's order."""
    reasons = []
    with open(path) as text:
        for line in text:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("== "):
                reasons.append((line[3:], []))
                continue
            parts = line.split(None, 1)
            reasons[-1][1].append((parts[0], re.compile(parts[1]) if len(parts) > 1 else None))
    return reasons


def reason_of(reasons, file, name):
    for reason, patterns in reasons:
        for glob, regex in patterns:
            if fnmatch.fnmatch(file, glob) and (regex is None or regex.search(name)):
                return reason
    return None


def main():
    root, export_path, out = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(export_path) as text:
        export = json.load(text)
    every = functions(root, export)
    with open(os.path.join(out, "functions.tsv"), "w") as tsv:
        for file, line, lines, runs, name in every:
            tsv.write(f"{file}\t{line}\t{lines}\t{runs}\t{name}\n")

    reached = sum(1 for f in every if f[3] > 0)
    line_count = line_covered = 0
    for f in export["data"][0]["files"]:
        if game_file(root, f["filename"]):
            line_count += f["summary"]["lines"]["count"]
            line_covered += f["summary"]["lines"]["covered"]
    reasons = read_reasons(os.path.join(root, "scripts", "play_coverage_reasons.txt"))
    unreached = [f for f in every if f[3] == 0 and f[2] >= LONG]
    groups = {}
    for f in unreached:
        reason = reason_of(reasons, f[0], f[4]) or "no reason named yet"
        groups.setdefault(reason, {}).setdefault(f[0], []).append(f)

    report = [
        f"Play reached {reached} of the game's {len(every)} functions "
        f"({100.0 * reached / len(every):.1f} %) and {line_covered} of its {line_count} lines "
        f"({100.0 * line_covered / max(line_count, 1):.1f} %).",
        f"{len(unreached)} functions of {LONG} lines or more never ran:",
    ]
    order = [r for r, _ in reasons] + ["no reason named yet"]
    for reason in order:
        if reason not in groups:
            continue
        count = sum(len(v) for v in groups[reason].values())
        report.append("")
        report.append(f"== {reason} ({count})")
        for file in sorted(groups[reason]):
            report.append(f"  {file}")
            for _, line, lines, _, name in groups[reason][file]:
                report.append(f"    {line:5d} {name} ({lines} lines)")
    with open(os.path.join(out, "unreached.txt"), "w") as text:
        text.write("\n".join(report) + "\n")
    print("\n".join(report))


if __name__ == "__main__":
    main()
