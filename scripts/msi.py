#!/usr/bin/env python3
"""Builds the Windows Installer package OUTPUT/eduroam5g-VERSION-windows-x64.msi.

Usage: msi.py [--version VERSION] BUILD PROGRAM OUTPUT

PROGRAM is the eduroam5g.exe to package (BUILD's, or a signed copy of it).
VERSION and the commit time come from BUILD/release-info; --version packages
PROGRAM as another version (the upgrade test builds a higher one).

resources/eduroam5g.wxs describes the package; wixl builds it and msibuild adds
what wixl cannot say (ADDITIONS). Both run under faketime at the commit time,
and the product and package codes are derived, not random, so two builds of
one commit give the same bytes.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import tempfile
import time
import uuid
from pathlib import Path

from reproducible_zip import release_info

ROOT = Path(__file__).resolve().parent.parent
PUBLISHER = "the eduroam5g authors"
# What wixl writes for -a x64 and the package's language; msibuild -s sets it
# again with the package code.
TEMPLATE = "x64;1033"
# The namespace of the derived codes; any fixed value would do.
CODES = uuid.UUID("88f68e8a-57bc-419c-8a7b-e92a74f3e354")

ADDITIONS = [
    # WIFIINFOVIEWDIR=<folder> has Windows Installer copy (Options 0) the
    # wifiinfoview.exe there beside the program; without it nothing is copied.
    "CREATE TABLE `MoveFile` (`FileKey` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, "
    "`SourceName` CHAR(255) LOCALIZABLE, `DestName` CHAR(255) LOCALIZABLE, "
    "`SourceFolder` CHAR(72), `DestFolder` CHAR(72) NOT NULL, `Options` SHORT NOT NULL "
    "PRIMARY KEY `FileKey`)",
    "INSERT INTO `MoveFile` (`FileKey`, `Component_`, `SourceName`, `DestName`, `SourceFolder`, "
    "`DestFolder`, `Options`) VALUES ('WifiInfoView', 'Program', 'wifiinfoview.exe', "
    "'wifiinfoview.exe', 'WIFIINFOVIEWDIR', 'INSTALLDIR', 0)",
    # Windows Installer's own place for it: after RemoveFiles, before InstallFiles.
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('MoveFiles', 3800)",
    # A copied file stays at uninstall unless a row names it (InstallMode 2: on removal).
    "INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`) "
    "VALUES ('WifiInfoView', 'Program', 'wifiinfoview.exe', 'INSTALLDIR', 2)",
    # The log-on entry's window starts minimized (SW_SHOWMINNOACTIVE).
    "UPDATE `Shortcut` SET `ShowCmd` = 7 WHERE `Shortcut` = 'LogOn'",
]


def at_commit_time(epoch, command, folder):
    """COMMAND in FOLDER under faketime, the clock standing at EPOCH."""
    clock = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(epoch))
    subprocess.run(["faketime", "-f", clock, *command], check=True, cwd=folder,
                   env={**os.environ, "TZ": "UTC"})


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--version", help="package as this version (default: the build's)")
    parser.add_argument("build", type=Path)
    parser.add_argument("program", type=Path)
    parser.add_argument("output", type=Path)
    args = parser.parse_args()
    build_version, epoch = release_info(args.build)
    version = args.version or build_version
    program = args.program.read_bytes()

    # One product code per version and commit; one package code per package.
    product_code = uuid.uuid5(CODES, f"product {version} {epoch}")
    package_code = uuid.uuid5(
        CODES, f"package {version} {epoch} {hashlib.sha256(program).hexdigest()}")

    args.output.mkdir(parents=True, exist_ok=True)
    package = args.output / f"eduroam5g-{version}-windows-x64.msi"
    with tempfile.TemporaryDirectory() as folder:
        # wixl takes its files by relative names only, and dates the program
        # in the package by its modification time.
        for source, name in [(args.program, "eduroam5g.exe"),
                             (ROOT / "resources/eduroam5g.ico", "eduroam5g.ico")]:
            shutil.copyfile(source, Path(folder, name))
            os.utime(Path(folder, name), (epoch, epoch))
        at_commit_time(epoch, [
            "wixl", "--arch", "x64", "--output", "eduroam5g.msi",
            "--define", f"Version={version}", "--define", f"ProductCode={product_code}",
            "--define", f"Manufacturer={PUBLISHER}", str(ROOT / "resources/eduroam5g.wxs")],
            folder)
        queries = [arg for query in ADDITIONS for arg in ("-q", query)]
        at_commit_time(epoch, ["msibuild", "eduroam5g.msi", *queries,
                               "-s", f"eduroam5g {version}", PUBLISHER, TEMPLATE,
                               f"{{{str(package_code).upper()}}}"], folder)
        shutil.move(Path(folder, "eduroam5g.msi"), package)
    print(package)


if __name__ == "__main__":
    main()
