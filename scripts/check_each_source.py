#!/usr/bin/env python3
"""The work of check_each_source.sh: parses each source of DIR/compile_commands.json alone.

    check_each_source.py ROOT DIR

A source that passed is remembered (DIR/sources-passed) under a hash of its command, its text
and the text of every project header it reaches through #include "...": it is parsed again only
when one of them changes. Headers outside the project (the standard library, SDL, GoogleTest)
are taken to stay the same between runs; the compiler's version is part of the hash.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def syntax_command(entry):
    """The entry's compile command, parsing only: no object file, no code."""
    words, kept, skip = shlex.split(entry["command"]), [], False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MT", "-MF"):
            skip = True
        elif word not in ("-c", "-MD"):
            kept.append(word)
    return kept + ["-fsyntax-only"]


def pch_output(entry):
    """The precompiled header an entry makes, from the build folder."""
    words = shlex.split(entry["command"])
    return words[words.index("-o") + 1]


class Headers:
    """The project headers a file reaches, each read once."""

    def __init__(self, root):
        self.root = root
        self.texts = {}
        self.reached = {}

    def text(self, path):
        if path not in self.texts:
            with open(path, "rb") as f:
                self.texts[path] = f.read()
        return self.texts[path]

    def resolve(self, name, beside):
        for base in (beside, self.root):
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(path):
                return path
        return None

    def reach(self, path):
        """Every project file PATH includes, itself and through others, sorted."""
        seen, todo = set(), [path]
        while todo:
            current = todo.pop()
            if current in seen:
                continue
            seen.add(current)
            text = self.text(current).decode("utf-8", "replace")
            for name in INCLUDE.findall(text):
                found = self.resolve(name, os.path.dirname(current))
                if found:
                    todo.append(found)
        return sorted(seen)


def check(directory, command):
    done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    root, build = os.path.realpath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    passed_path = os.path.join(build, "sources-passed")
    passed = set()
    if os.path.exists(passed_path):
        with open(passed_path) as f:
            passed = set(f.read().split())
    headers = Headers(root)
    version = {}
    work, keys = [], []
    for entry in entries:
        if "-emit-pch" in entry["command"]:
            continue
        command = syntax_command(entry)
        if command[0] not in version:
            version[command[0]] = subprocess.run([command[0], "--version"], capture_output=True,
                                                 text=True).stdout
        digest = hashlib.sha256(version[command[0]].encode())
        digest.update("\0".join(command).encode())
        for path in headers.reach(os.path.realpath(entry["file"])):
            digest.update(path.encode() + b"\0" + headers.text(path))
        key = digest.hexdigest()
        keys.append(key)
        if key not in passed:
            work.append((entry, command, key))

    # The test programs' precompiled header is made as the build makes it (ninja skips it
    # when it is up to date); their sources are then parsed with it, as they are built.
    headers_made = [pch_output(e) for e in entries if "-emit-pch" in e["command"]]
    if headers_made:
        subprocess.run(["ninja", "-C", build] + headers_made, check=True,
                       stdout=subprocess.DEVNULL)
    print(f"check_each_source: {len(keys)} sources, {len(work)} to parse")
    failed = []
    # Only the passes of today's sources are kept: a changed source's old key goes.
    now_passed = {key for key in keys if key in passed}
    jobs = int(os.environ.get("CHECK_JOBS", os.cpu_count()))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = {pool.submit(check, e["directory"], c): (e, key) for e, c, key in work}
        for future in concurrent.futures.as_completed(futures):
            entry, key = futures[future]
            code, output = future.result()
            if code == 0:
                now_passed.add(key)
            else:
                failed.append(entry["file"])
                sys.stdout.write(output)
    # Written whole before it replaces the old list.
    with open(passed_path + ".tmp", "w") as f:
        f.write("\n".join(sorted(now_passed)) + "\n")
    os.replace(passed_path + ".tmp", passed_path)
    if failed:
        print("check_each_source: these sources do not compile on their own:")
        for file in sorted(failed):
            print("  " + os.path.relpath(file, root))
        sys.exit(1)


if __name__ == "__main__":
    main()
