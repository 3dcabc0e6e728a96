#!/usr/bin/python3
"""Checks that Norvane's layers depend downwards only.

Every `#include "..."` line of src/ (and of the test folders that mirror
it) must name a header of the file's own layer or of a layer its own may
use, as ALLOWED below says; ARCHITECTURE.md shows the same table. With
--compile-commands it also checks that the layers without Qt Widgets are
compiled without its headers on their include path.

    check-layers.py [--root SOURCE_DIR] [--compile-commands FILE]

Prints one line per fault and exits 1 when there is any, 0 otherwise.
"""

import argparse
import json
import os
import re
import sys

# The framework's parts without widgets, and every part.
FRAMEWORK_PLAIN = ["framework/base", "framework/draw", "framework/net", "framework/store"]
FRAMEWORK = FRAMEWORK_PLAIN + ["framework/desktop"]
# What every window folder may use: all the layers below the windows.
BELOW_WINDOWS = FRAMEWORK + ["core", "core/desktop", "records", "monitor"]

# Layer (a folder under src/) -> the other layers its files may include.
# The window folders come in a fixed order, each naming the window folders
# it may use; everything else between windows goes through the window
# registry or a seam in a lower layer.
ALLOWED = {
    "framework/base": [],
    "framework/draw": ["framework/base"],
    "framework/net": ["framework/base"],
    "framework/store": ["framework/base"],
    "framework/desktop": FRAMEWORK_PLAIN,
    "core": FRAMEWORK_PLAIN,
    "core/desktop": FRAMEWORK + ["core"],
    "records": FRAMEWORK_PLAIN + ["core"],
    "monitor": FRAMEWORK_PLAIN + ["core", "records"],
    "board": BELOW_WINDOWS,
    "tools": BELOW_WINDOWS,
    "centers": BELOW_WINDOWS + ["tools"],
    "workbench": BELOW_WINDOWS + ["board", "centers", "tools"],
    "help": BELOW_WINDOWS,
    "app": BELOW_WINDOWS + ["board", "tools", "centers", "workbench", "help"],
}
# src/main.cpp, the program's entry, starts the application.
MAIN_ALLOWED = ["app"]

# Layers whose sources never see Qt Widgets.
WITHOUT_WIDGETS = FRAMEWORK_PLAIN + ["core", "records", "monitor"]

# The test helpers serve every test folder, so they stand on the framework
# alone; their main() makes the framework's application object.
SUPPORT_ALLOWED = {
    "support": FRAMEWORK_PLAIN,
    "support/main": FRAMEWORK,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".cpp")


def layer_of_path(relative):
    """The layer of a path under src/ ("monitor/QFServerManager.h" ->
    "monitor"), the longest known folder first; None when it is in none."""
    parts = relative.split("/")
    for length in (2, 1):
        if len(parts) > length and "/".join(parts[:length]) in ALLOWED:
            return "/".join(parts[:length])
    return None


def test_folder_allowed(folder):
    """A test folder tests/<folder>/ may include its layers (the folder and
    any layer inside it), what they may include, and the test helpers."""
    own = [layer for layer in ALLOWED if layer == folder or layer.startswith(folder + "/")]
    allowed = set(own)
    for layer in own:
        allowed.update(ALLOWED[layer])
    allowed.add("support")
    return allowed


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def source_files(folder):
    for directory, subdirectories, files in os.walk(folder):
        subdirectories.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def check_file(path, shown, own_layer, allowed, faults, local_headers):
    for number, header in includes(path):
        if "/" not in header and local_headers:
            continue  # a test folder's own helper beside it
        target = "support" if header.startswith("support/") else layer_of_path(header)
        if target is None:
            faults.append(f'{shown}:{number}: "{header}" is in no layer')
        elif target != own_layer and target not in allowed:
            faults.append(f'{shown}:{number}: {own_layer} may not include "{header}" ({target})')


def check_sources(root, faults):
    src = os.path.join(root, "src")
    for path in source_files(src):
        relative = os.path.relpath(path, src)
        shown = "src/" + relative
        if relative == "main.cpp":
            check_file(path, shown, "main", set(MAIN_ALLOWED), faults, False)
            continue
        layer = layer_of_path(relative)
        if layer is None:
            faults.append(f"{shown}: in no layer; add its folder to the table")
            continue
        check_file(path, shown, layer, set(ALLOWED[layer]), faults, False)


def check_tests(root, faults):
    tests = os.path.join(root, "tests")
    top_layers = sorted({layer.split("/")[0] for layer in ALLOWED})
    for folder in top_layers:
        directory = os.path.join(tests, folder)
        if not os.path.isdir(directory):
            continue
        for path in source_files(directory):
            shown = os.path.relpath(path, root)
            check_file(path, shown, folder, test_folder_allowed(folder), faults, True)
    for folder, allowed in SUPPORT_ALLOWED.items():
        directory = os.path.join(tests, folder)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            path = os.path.join(directory, name)
            if os.path.isfile(path) and name.endswith(SOURCE_SUFFIXES):
                check_file(path, os.path.relpath(path, root), "support", set(allowed), faults, False)


def check_compile_commands(root, commands_file, faults):
    with open(commands_file, encoding="utf-8") as commands:
        entries = json.load(commands)
    src = os.path.realpath(os.path.join(root, "src")) + os.sep
    checked = 0
    for entry in entries:
        source = os.path.realpath(os.path.join(entry.get("directory", ""), entry["file"]))
        if not source.startswith(src):
            continue
        layer = layer_of_path(source[len(src):])
        if layer not in WITHOUT_WIDGETS:
            continue
        checked += 1
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        if "QtWidgets" in command:
            faults.append(f"src/{source[len(src):]}: compiled with Qt Widgets on its include path ({layer})")
    if checked == 0:
        faults.append(f"{commands_file}: names no source of the layers without widgets")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--compile-commands")
    arguments = parser.parse_args()

    faults = []
    check_sources(arguments.root, faults)
    check_tests(arguments.root, faults)
    if arguments.compile_commands:
        check_compile_commands(arguments.root, arguments.compile_commands, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
