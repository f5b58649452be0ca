#!/usr/bin/env python3
"""The release archive's script: the user guide to plain text, and the archive."""
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import dist  # noqa: E402


def convert(body):
    return dist.plain_text(f"# Doc\n\n{body}", "T")


def text_of(body):
    """The converted body without the heading lines."""
    return convert(body).split("\n", 3)[3].strip("\n")


class InlineMarks(unittest.TestCase):
    def test_marks_a_notepad_reader_would_trip_over_are_undone(self):
        cases = [
            ("Run `eduroam5g.exe` now.", "Run eduroam5g.exe now."),
            ("Type `schtasks /Run` here.", 'Type "schtasks /Run" here.'),
            ("`whole line of code`", "whole line of code"),
            ("See [the site](https://example.org/a_b).", "See the site (https://example.org/a_b)."),
            ("See [Installing](#installing).", "See Installing."),
            ("See [the IT guide](it-guide.md#codes).", "See the IT guide."),
            ("Mail <https://example.org>.", "Mail https://example.org."),
            ("A *scan file*, **bold** and _this_.", "A scan file, bold and this."),
            ("Keep wifi_networks_csv and 2 * 3 * 4.", "Keep wifi_networks_csv and 2 * 3 * 4."),
            (r"An escaped \* star and `*code*`.", "An escaped * star and *code*."),
            ("Keep `%LOCALAPPDATA%\\x` as it is.", "Keep %LOCALAPPDATA%\\x as it is."),
        ]
        for markdown, text in cases:
            with self.subTest(markdown):
                self.assertEqual(text_of(markdown + "\n"), text)


class Blocks(unittest.TestCase):
    def test_headings_paragraphs_lists_code_and_tables(self):
        long_code = "schtasks /Create " + "x" * 90
        body = (
            "### Step one\n\n"
            "A paragraph written over\ntwo lines " + "word " * 14 + "end.\n\n"
            "1. first item that goes on\n   on a second line\n- a bullet\n  - nested\n\n"
            "```bat\n" + long_code + "\n\nsecond line\n```\n\n"
            "| Line | Meaning |\n|---|:---|\n| `Done` | It is `done` \\| over. |\n\n"
            "| A | B | C |\n|---|---|---|\n| 0 | b0 | c0 |\n"
        )
        self.assertEqual(convert(body), "\n".join([
            "T", "=", "",
            "Step one", "--------", "",
            "A paragraph written over two lines word word word word word word word word",
            "word word word word word word end.", "",
            "1. first item that goes on on a second line",
            "- a bullet",
            "  - nested", "",
            "    " + long_code, "", "    second line", "",
            "Done", "    It is done | over.", "",
            "0", "    B: b0", "    C: c0", "",
        ]))

    def test_everything_below_the_title_and_nothing_before_it(self):
        markdown = ("<!-- no -->\n\n```\n# not the title\n```\n\n# Guide\n\nyes\n\n"
                    "```\n# not a heading\n```\n\n## Sub\n\nyes too\n\n# Still\n\nyes\n")
        text = dist.plain_text(markdown, "T")
        self.assertEqual(text, "T\n=\n\nyes\n\n    # not a heading\n\nSub\n---\n\nyes too\n\n"
                         "Still\n-----\n\nyes\n")
        with self.assertRaisesRegex(ValueError, "no title"):
            dist.plain_text("## Sub\n\nno title\n", "T")

    def test_the_user_guide_leaves_no_markdown_behind(self):
        text = dist.plain_text((ROOT / dist.USER_GUIDE).read_text(encoding="utf-8"), "T")
        for line in text.splitlines():
            if line.startswith("    "):  # code, shown as it is typed
                continue
            with self.subTest(line):
                self.assertLessEqual(len(line), dist.WIDTH)
                for mark in ("`", "](", "**", "|--", "<http"):
                    self.assertNotIn(mark, line)
                self.assertFalse(line.startswith(("#", "|", "* ", "> ")))


class Archive(unittest.TestCase):
    def build(self, folder, exe, exe_time=None):
        """A build tree as CMake leaves it, and the archive dist.py makes of it."""
        build = Path(folder) / "build"
        build.mkdir(parents=True)
        (build / "release-info").write_text("version=9.8.7\nepoch=1700000000\n")
        for program in dist.PROGRAMS:
            (build / program).write_bytes(exe + program.encode())
            if exe_time is not None:
                os.utime(build / program, (exe_time, exe_time))
        subprocess.run([sys.executable, ROOT / "scripts/dist.py", build, Path(folder) / "out"],
                       check=True, stdout=subprocess.DEVNULL)
        return Path(folder) / "out/eduroam5g-9.8.7-windows-x64.zip"

    def test_holds_the_files_and_templates_and_the_sums_check(self):
        with tempfile.TemporaryDirectory() as folder:
            archive = self.build(folder, b"MZ program")
            with zipfile.ZipFile(archive) as z:
                self.assertEqual(z.namelist(), [
                    "eduroam5g.exe", "eduroam5g-launcher.exe", "README.txt", "LICENSE.txt",
                    "PolicyDefinitions/eduroam5g.admx", "PolicyDefinitions/en-US/eduroam5g.adml",
                    "SHA256SUMS.txt"])
                for entry in z.infolist():
                    self.assertEqual(entry.date_time, (2023, 11, 14, 22, 13, 20))
                    self.assertEqual(entry.extra, b"")
                self.assertEqual(z.read("eduroam5g.exe"), b"MZ programeduroam5g.exe")
                self.assertEqual(z.read("eduroam5g-launcher.exe"),
                                 b"MZ programeduroam5g-launcher.exe")
                for name in ("README.txt", "LICENSE.txt"):
                    data = z.read(name)
                    self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), name)
                self.assertTrue(z.read("README.txt").startswith(b"eduroam5g 9.8.7\r\n"))
                self.assertIn(b"MIT License", z.read("LICENSE.txt"))
                for name, source in dist.POLICY_TEMPLATES:
                    self.assertEqual(z.read(name), (ROOT / source).read_bytes(), name)
                z.extractall(folder + "/unpacked")
            check = subprocess.run(["sha256sum", "-c", "SHA256SUMS.txt"], cwd=folder + "/unpacked",
                                   capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            self.assertEqual(check.stdout.count(": OK"), 6)

    def test_two_builds_give_the_same_bytes_whatever_the_files_times_and_folders(self):
        with tempfile.TemporaryDirectory() as one, tempfile.TemporaryDirectory() as two:
            first = self.build(one, b"MZ same", exe_time=1)
            second = self.build(two + "/longer", b"MZ same", exe_time=2000000000)
            self.assertEqual(first.read_bytes(), second.read_bytes())

    def test_a_build_without_a_commit_time_makes_no_archive(self):
        with tempfile.TemporaryDirectory() as folder:
            build = Path(folder)
            (build / "release-info").write_text("version=1.0.0\nepoch=\n")
            run = subprocess.run([sys.executable, ROOT / "scripts/dist.py", build, build / "out"],
                                 capture_output=True, text=True)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn("SOURCE_DATE_EPOCH", run.stderr)
            self.assertFalse((build / "out").exists())


if __name__ == "__main__":
    unittest.main()
