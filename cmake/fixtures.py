#!/usr/bin/env python3
"""Makes a folder of test fixtures, or copies it from a cache that build trees share.

  fixtures.py --dir DIR [--cache CACHE] [--key FILE]... [--key-dir DIR]... -- COMMAND...

Without --cache the folder is made anew by COMMAND. With it, the folder's key is a
hash of the key files and of the scripts and C sources in the key folders: a cache
entry of that key is copied, and a folder made anew becomes the entry for the next
build tree (the fixtures do not depend on how the tree compiles its programs).
"""
import argparse
import fcntl
import hashlib
import os
import shutil
import subprocess
import sys

# LibreOffice profiles hold the paths of the tree that made them.
IGNORED = shutil.ignore_patterns("lo-profile*")


def key_of(files, dirs, command_name):
    digest = hashlib.sha256(command_name.encode())
    paths = list(files)
    for folder in dirs:
        paths += [os.path.join(folder, n) for n in sorted(os.listdir(folder))
                  if n.endswith((".py", ".c", ".h")) and os.path.isfile(os.path.join(folder, n))]
    for path in paths:
        digest.update(os.path.basename(path).encode())
        with open(path, "rb") as f:
            digest.update(f.read())
    return digest.hexdigest()[:20]


def make(folder, command):
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run(command, check=True)
    open(os.path.join(folder, "stamp"), "w").close()


def main():
    args = sys.argv[1:]
    split = args.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cache", default="")
    parser.add_argument("--key", action="append", default=[])
    parser.add_argument("--key-dir", action="append", default=[])
    options = parser.parse_args(args[:split])
    command = args[split + 1:]
    if not options.cache:
        make(options.dir, command)
        return
    name = os.path.basename(os.path.normpath(options.dir))
    entry = os.path.join(options.cache, name + "-" + key_of(options.key, options.key_dir, name))
    os.makedirs(options.cache, exist_ok=True)
    # Two trees building at once make an entry once.
    with open(os.path.join(options.cache, name + ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(os.path.join(entry, "stamp")):
            shutil.rmtree(options.dir, ignore_errors=True)
            shutil.copytree(entry, options.dir, symlinks=True)
            os.utime(os.path.join(options.dir, "stamp"))
            return
        make(options.dir, command)
        staging = entry + ".new"
        shutil.rmtree(staging, ignore_errors=True)
        shutil.copytree(options.dir, staging, symlinks=True, ignore=IGNORED)
        shutil.rmtree(entry, ignore_errors=True)
        os.rename(staging, entry)
        # Entries of older keys are of no more use.
        for other in os.listdir(options.cache):
            if other.startswith(name + "-") and os.path.join(options.cache, other) != entry:
                shutil.rmtree(os.path.join(options.cache, other), ignore_errors=True)


if __name__ == "__main__":
    main()
