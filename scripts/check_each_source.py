#!/usr/bin/env python3
"""The work of check_each_source.sh: parses each source of DIR/compile_commands.json alone.

    check_each_source.py ROOT DIR

A source that passed is remembered under a hash of its command, its text and the text of
every project header it reaches through #include "..." (and of the header its command
includes first): it is parsed again only when one of them changes. Headers outside the project
(the standard library, SDL, GoogleTest) are taken to stay the same between runs; the compiler's
version is part of the hash. Paths in the hash are relative to the tree and the build folder,
so that the passes hold on any machine: they are kept in DIR/sources-passed and in the tree's
scripts/check_each_source.passed, which a commit carries, so that a fresh clone parses only
the sources changed since someone last ran the check.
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


def read_keys(path):
    if not os.path.exists(path):
        return set()
    with open(path) as f:
        return set(f.read().split())


def write_keys(path, keys):
    """Written whole before it replaces the old list; left alone when it would not change."""
    text = "\n".join(sorted(keys)) + "\n"
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def hashed_command(command, root, build):
    """The command with the tree's and the build folder's places named, not spelt out."""
    return [w.replace(build, "<build>").replace(root, "<root>") for w in command]


def included_first(command):
    """The headers a command includes before the source (the precompiled header's text)."""
    found = []
    for i, word in enumerate(command[:-1]):
        if word == "-include":
            # through the driver: -Xclang -include -Xclang FILE
            after = command[i + 1:i + 3]
            found.append(after[1] if after[0] == "-Xclang" and len(after) > 1 else after[0])
    return found


def main():
    root, build = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    passed_path = os.path.join(build, "sources-passed")
    tree_passed_path = os.path.join(root, "scripts", "check_each_source.passed")
    passed = read_keys(passed_path) | read_keys(tree_passed_path)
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
        digest.update("\0".join(hashed_command(command, root, build)).encode())
        for path in included_first(command):
            if os.path.isfile(path):
                digest.update(headers.text(path))
        for path in headers.reach(os.path.realpath(entry["file"])):
            digest.update(os.path.relpath(path, root).encode() + b"\0" + headers.text(path))
        key = digest.hexdigest()
        keys.append(key)
        if key not in passed:
            work.append((entry, command, key))

    # The test programs' precompiled header is made as the build makes it (ninja skips it
    # when it is up to date); their sources are then parsed with it, as they are built.
    headers_made = [pch_output(e) for e in entries if "-emit-pch" in e["command"]]
    if headers_made and any("-include-pch" in " ".join(c) for _, c, _ in work):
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
    write_keys(passed_path, now_passed)
    write_keys(tree_passed_path, now_passed)
    if failed:
        print("check_each_source: these sources do not compile on their own:")
        for file in sorted(failed):
            print("  " + os.path.relpath(file, root))
        sys.exit(1)


if __name__ == "__main__":
    main()
