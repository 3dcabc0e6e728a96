#!/usr/bin/python3
"""Proves the layering check able to fail: it passes on a copy of the tree,
and fails, naming the file, once an upward or forbidden include is planted
in the copy."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-layers.py")
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def run_check(root, *arguments):
    done = subprocess.run([sys.executable, CHECK, "--root", root, *arguments],
                          capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout


class CopyOfTheTree(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        sources = shutil.ignore_patterns("*.png", "*.plist", "*.pdf")
        for folder in ("src", "tests"):
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(self.root, folder), ignore=sources)

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def planted(self, relative, header):
        """Runs the check with `#include "header"` put on top of the file,
        then puts the file back."""
        path = os.path.join(self.root, relative)
        with open(path, encoding="utf-8") as source:
            original = source.read()
        self.write(relative, f'#include "{header}"\n' + original)
        try:
            return run_check(self.root)
        finally:
            self.write(relative, original)

    def test_the_copy_passes(self):
        self.assertEqual(run_check(self.root), (0, ""))

    def test_an_upward_or_forbidden_include_fails(self):
        cases = [
            # A layer including one above it.
            ("src/records/QFModel.h", "monitor/QFServerManager.h"),
            ("src/core/QFGlobals.cpp", "records/QFModel.h"),
            ("src/framework/base/Variant.h", "framework/net/HTTPSocket.h"),
            ("src/board/MainWindow.cpp", "app/App.h"),
            # Widgets where none may be: the desktop parts.
            ("src/monitor/QFServerDefintion.cpp", "core/desktop/QFStandardEvent.h"),
            ("src/records/QFModelDB.cpp", "framework/desktop/FrameworkApplication.h"),
            # Sibling parts of the framework do not use each other.
            ("src/framework/store/Database.cpp", "framework/net/TCPSocket.h"),
            # A header of no layer, such as a path from before the split.
            ("src/monitor/EngineLock.cpp", "framework/Dictionary.h"),
            # A test folder keeps its layer's rules.
            ("tests/records/ModelTest.cpp", "monitor/QFServerManager.h"),
            ("tests/support/TempHome.cpp", "core/QFGlobals.h"),
        ]
        for relative, header in cases:
            with self.subTest(file=relative, header=header):
                code, output = self.planted(relative, header)
                self.assertEqual(code, 1)
                self.assertIn(f'{relative}:1:', output)
                self.assertIn(f'"{header}"', output)

    def test_window_folders_use_only_the_folders_named_for_them(self):
        headers = {
            "src/tools/ServerTest.h": "",
            "src/centers/AccountsWindow.h": "",
            "src/workbench/WorkbenchWindow.h": "",
            "src/help/PrefsWindow.h": "",
        }
        for relative, text in headers.items():
            self.write(relative, text)
        allowed = [
            ("src/centers/AccountsWindow.cpp", "tools/ServerTest.h"),
            ("src/workbench/WorkbenchWindow.cpp", "board/MainWindow.h"),
            ("src/workbench/WorkbenchWindow.cpp", "centers/AccountsWindow.h"),
            ("src/workbench/WorkbenchWindow.cpp", "tools/ServerTest.h"),
            ("src/app/App.cpp", "help/PrefsWindow.h"),
            ("src/help/PrefsWindow.cpp", "monitor/QFServerManager.h"),
        ]
        refused = [
            ("src/tools/ServerTest.cpp", "centers/AccountsWindow.h"),
            ("src/tools/ServerTest.cpp", "board/MainWindow.h"),
            ("src/centers/AccountsWindow.cpp", "workbench/WorkbenchWindow.h"),
            ("src/board/MainWindow.cpp", "tools/ServerTest.h"),
            ("src/help/PrefsWindow.cpp", "board/MainWindow.h"),
            ("src/workbench/WorkbenchWindow.cpp", "help/PrefsWindow.h"),
        ]
        for relative, header in allowed + refused:
            if not os.path.exists(os.path.join(self.root, relative)):
                self.write(relative, "")
        for relative, header in allowed:
            with self.subTest(file=relative, header=header):
                self.assertEqual(self.planted(relative, header), (0, ""))
        for relative, header in refused:
            with self.subTest(file=relative, header=header):
                code, output = self.planted(relative, header)
                self.assertEqual(code, 1)
                self.assertIn(f'{relative}:1:', output)

    def test_a_folder_of_no_layer_fails(self):
        self.write("src/misc/Helper.cpp", "")
        code, output = run_check(self.root)
        self.assertEqual(code, 1)
        self.assertIn("src/misc/Helper.cpp", output)

    def test_widgets_on_a_widget_free_layers_include_path_fail(self):
        widgets = "-I/usr/include/x86_64-linux-gnu/qt6/QtWidgets"

        def commands(monitor_flags):
            entries = [
                {"directory": self.root, "file": "src/monitor/EngineLock.cpp",
                 "command": f"c++ -Isrc {monitor_flags} -c src/monitor/EngineLock.cpp"},
                {"directory": self.root, "file": "src/board/MainWindow.cpp",
                 "command": f"c++ -Isrc {widgets} -c src/board/MainWindow.cpp"},
            ]
            path = os.path.join(self.root, "compile_commands.json")
            with open(path, "w", encoding="utf-8") as out:
                json.dump(entries, out)
            return path

        self.assertEqual(run_check(self.root, "--compile-commands", commands("")), (0, ""))
        code, output = run_check(self.root, "--compile-commands", commands(widgets))
        self.assertEqual(code, 1)
        self.assertIn("src/monitor/EngineLock.cpp", output)
        self.assertNotIn("MainWindow", output)


if __name__ == "__main__":
    unittest.main()
