#!/usr/bin/env python3
"""Builds the Windows Installer package OUTPUT/eduroam5g-VERSION-windows-x64.msi.

Usage: msi.py [--version VERSION] BUILD PROGRAMS OUTPUT

PROGRAMS is the folder of the eduroam5g.exe and eduroam5g-launcher.exe to
package (BUILD, or a folder of signed copies).
VERSION and the commit time come from BUILD/release-info; --version packages
PROGRAMS as another version (the upgrade test builds a higher one).

resources/eduroam5g.wxs describes the package; wixl builds it and msibuild adds
what wixl cannot say (ADDITIONS). Both run under faketime at the commit time,
and the product and package codes are derived, not random, so two builds of
one commit give the same bytes. They are derived from everything the package
is made of, so two packages that differ at all (two commits, or the signed and
the unsigned programs) are two products, and one replaces the other.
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

from reproducible_zip import PROGRAMS, release_info, release_name

ROOT = Path(__file__).resolve().parent.parent
PUBLISHER = "the eduroam5g authors"
# What wixl writes for -a x64 and the package's language; msibuild -s sets it
# again with the package code.
TEMPLATE = "x64;1033"
# Never changes: every version upgrades the one before.
UPGRADE_CODE = "{9185B1D7-CA3F-497D-B466-EB9327055373}"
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
    # A folder named by WIFIINFOVIEWDIR must hold the tool, or the install
    # stops before it changes anything: AppSearch sets WIFIINFOVIEWFOUND when
    # the file is there, and a launch condition requires it.
    "CREATE TABLE `DrLocator` (`Signature_` CHAR(72) NOT NULL, `Parent` CHAR(72), "
    "`Path` CHAR(255), `Depth` SHORT PRIMARY KEY `Signature_`, `Parent`, `Path`)",
    "INSERT INTO `DrLocator` (`Signature_`, `Path`, `Depth`) "
    "VALUES ('WifiInfoView', '[WIFIINFOVIEWDIR]', 0)",
    "INSERT INTO `Signature` (`Signature`, `FileName`) VALUES ('WifiInfoView', 'wifiinfoview.exe')",
    "INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('WIFIINFOVIEWFOUND', 'WifiInfoView')",
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('AppSearch', 50)",
    "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('AppSearch', 50)",
    "INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES "
    "('NOT WIFIINFOVIEWDIR OR WIFIINFOVIEWFOUND', "
    "'WIFIINFOVIEWDIR names a folder without wifiinfoview.exe: [WIFIINFOVIEWDIR]')",
    # Passed from the user's side of a per-machine install to the service's.
    "UPDATE `Property` SET `Value` = 'WIFIINFOVIEWDIR;WIFIINFOVIEWFOUND;WIX_DOWNGRADE_DETECTED;"
    "WIX_UPGRADE_DETECTED' WHERE `Property` = 'SecureCustomProperties'",
    # An upgrade lays the new version down first; removing the old one then
    # leaves what both share (the program's component, and the tool copied
    # beside it). wixl ignores MajorUpgrade's Schedule.
    "UPDATE `InstallExecuteSequence` SET `Sequence` = 6700 "
    "WHERE `Action` = 'RemoveExistingProducts'",
    # Related versions are looked for at a first install only, as Windows
    # does; Wine looks in a removal too, and the older version's removal that
    # ends an upgrade would find the newer one there.
    "UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT Installed' "
    "WHERE `Action` = 'FindRelatedProducts'",
    "UPDATE `InstallUISequence` SET `Condition` = 'NOT Installed' "
    "WHERE `Action` = 'FindRelatedProducts'",
    # A rebuild's program has the installed one's file version: 'e', not the
    # default 'o', lets it replace that one.
    "INSERT INTO `Property` (`Property`, `Value`) VALUES ('REINSTALLMODE', 'emus')",
    # The install folder, wherever it is, gets Program Files' permissions:
    # administrators and SYSTEM full, users read and run, nothing inherited
    # (a folder under C:\ would otherwise let every user replace the program).
    "CREATE TABLE `MsiLockPermissionsEx` (`MsiLockPermissionsEx` CHAR(72) NOT NULL, "
    "`LockObject` CHAR(72) NOT NULL, `Table` CHAR(32) NOT NULL, `SDDLText` LONGCHAR NOT NULL, "
    "`Condition` CHAR(255) PRIMARY KEY `MsiLockPermissionsEx`)",
    "INSERT INTO `MsiLockPermissionsEx` (`MsiLockPermissionsEx`, `LockObject`, `Table`, "
    "`SDDLText`) VALUES ('InstallFolder', 'INSTALLDIR', 'CreateFolder', "
    "'D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)')",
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
    parser.add_argument("programs", type=Path)
    parser.add_argument("output", type=Path)
    args = parser.parse_args()
    build_version, epoch = release_info(args.build)
    version = args.version or build_version
    icon = ROOT / "resources/eduroam5g.ico"
    wxs = ROOT / "resources/eduroam5g.wxs"
    sources = [(args.programs / name, name) for name in PROGRAMS] + [(icon, icon.name)]

    made_of = hashlib.sha256(f"{version} {epoch}".encode())
    for source in [path for path, _ in sources] + [wxs, Path(__file__)]:
        made_of.update(hashlib.sha256(source.read_bytes()).digest())
    product_code, package_code = (str(uuid.uuid5(CODES, f"{kind} {made_of.hexdigest()}")).upper()
                                  for kind in ("product", "package"))
    additions = ADDITIONS + [
        # Windows Installer's file-version rules need the programs' version,
        # which wixl leaves empty (every file in the package is a program).
        f"UPDATE `File` SET `Version` = '{version}.0'",
        # A rebuild of the installed version replaces it too: the upgrade row
        # includes its own version (VersionMaxInclusive, 512, on top of
        # MigrateFeatures, 1). Attributes is part of the row's key.
        "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'",
        "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) "
        f"VALUES ('{UPGRADE_CODE}', '{version}', 513, 'WIX_UPGRADE_DETECTED')"]

    args.output.mkdir(parents=True, exist_ok=True)
    package = args.output / f"{release_name(version)}.msi"
    with tempfile.TemporaryDirectory() as folder:
        # wixl takes its files by relative names only, and dates the programs
        # in the package by their modification time.
        for source, name in sources:
            shutil.copyfile(source, Path(folder, name))
            os.utime(Path(folder, name), (epoch, epoch))
        at_commit_time(epoch, [
            "wixl", "--arch", "x64", "--output", "eduroam5g.msi",
            "--define", f"Version={version}", "--define", f"ProductCode={product_code}",
            "--define", f"Manufacturer={PUBLISHER}", "--define", f"UpgradeCode={UPGRADE_CODE}",
            str(wxs)],
            folder)
        queries = [arg for query in additions for arg in ("-q", query)]
        at_commit_time(epoch, ["msibuild", "eduroam5g.msi", *queries,
                               "-s", f"eduroam5g {version}", PUBLISHER, TEMPLATE,
                               f"{{{package_code}}}"], folder)
        shutil.move(Path(folder, "eduroam5g.msi"), package)
    print(package)


def properties(package):
    """The package's Property table, name to value."""
    table = subprocess.run(["msiinfo", "export", str(package), "Property"], check=True,
                           capture_output=True, text=True).stdout
    # Three header lines: the names, the types, the table and its key.
    return dict(line.split("\t", 1) for line in table.replace("\r", "").splitlines()[3:])


if __name__ == "__main__":
    main()
