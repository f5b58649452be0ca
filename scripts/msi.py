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
# The launcher's component, the one wixl derived for the versions before this
# GUID was written down: an upgrade from one of them finds its folder by it.
LAUNCHER_COMPONENT = "{5A827AEC-FB6F-54F7-A4EE-D0715B7F99D3}"
# Windows Installer's tables name a file or folder SHORT|long (ICE03); wixl
# writes the long name alone. The tool's is in the rows below.
SHORT_NAMES = [("File", "FileName", "EDUROA~1.EXE", "eduroam5g.exe"),
               ("File", "FileName", "EDUROA~2.EXE", "eduroam5g-launcher.exe"),
               ("Directory", "DefaultDir", "EDUROA~1", "eduroam5g"),
               ("Shortcut", "Name", "EDUROA~1", "eduroam5g"),
               ("Shortcut", "Name", "EDUROA~2", "eduroam5g automatic connection")]

ADDITIONS = [
    # WIFIINFOVIEWDIR=<folder> has Windows Installer copy (Options 0) the
    # wifiinfoview.exe there beside the program; without it nothing is copied.
    "CREATE TABLE `MoveFile` (`FileKey` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, "
    "`SourceName` CHAR(255) LOCALIZABLE, `DestName` CHAR(255) LOCALIZABLE, "
    "`SourceFolder` CHAR(72), `DestFolder` CHAR(72) NOT NULL, `Options` SHORT NOT NULL "
    "PRIMARY KEY `FileKey`)",
    "INSERT INTO `MoveFile` (`FileKey`, `Component_`, `SourceName`, `DestName`, `SourceFolder`, "
    "`DestFolder`, `Options`) VALUES ('WifiInfoView', 'Program', 'wifiinfoview.exe', "
    "'WIFIIN~1.EXE|wifiinfoview.exe', 'WIFIINFOVIEWDIR', 'INSTALLDIR', 0)",
    # Windows Installer's own place for it: after RemoveFiles, before InstallFiles.
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('MoveFiles', 3800)",
    # A copied file stays at uninstall unless a row names it (InstallMode 2: on removal).
    "INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`) "
    "VALUES ('WifiInfoView', 'Program', 'WIFIIN~1.EXE|wifiinfoview.exe', 'INSTALLDIR', 2)",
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
    # The folder an installed version uses, which upgrades and repairs keep:
    # INSTALLEDDIR from the value the InstallFolder component writes, or, for
    # a version that wrote none, from where its launcher is (a CompLocator row
    # of type 1, the key path a file, with no Signature row gives its folder).
    # 18: the raw value (2) in the 64-bit registry (16).
    "INSERT INTO `RegLocator` (`Signature_`, `Root`, `Key`, `Name`, `Type`) "
    "VALUES ('InstalledFolder', 2, 'Software\\eduroam5g', 'InstallDir', 18)",
    "INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('INSTALLEDDIR', 'InstalledFolder')",
    "CREATE TABLE `CompLocator` (`Signature_` CHAR(72) NOT NULL, `ComponentId` CHAR(38) NOT NULL, "
    "`Type` SHORT PRIMARY KEY `Signature_`)",
    "INSERT INTO `CompLocator` (`Signature_`, `ComponentId`, `Type`) "
    f"VALUES ('LauncherFolder', '{LAUNCHER_COMPONENT}', 1)",
    "INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('LAUNCHERDIR', 'LauncherFolder')",
    # Then, before the folders are resolved: INSTALLDIR is that folder unless
    # the command line names one (an explicit INSTALLDIR wins). 51 sets a
    # property.
    "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
    "('FolderOfLauncher', 51, 'INSTALLEDDIR', '[LAUNCHERDIR]')",
    "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
    "('KeepInstalledFolder', 51, 'INSTALLDIR', '[INSTALLEDDIR]')",
    # A first install, an upgrade or a change into a folder that is already
    # there is refused unless it is the installed version's: whoever made it
    # could have put a wifiinfoview.exe or a DLL there for the programs to
    # run, and keeps the right to change its permissions. AppSearch finds the
    # folder (a DrLocator row with no Signature row looks for a folder, and
    # gives its path with a backslash, as the folders above end) when
    # INSTALLDIR is given; the default, under Program Files, only an
    # administrator could have made.
    "INSERT INTO `DrLocator` (`Signature_`, `Path`, `Depth`) "
    "VALUES ('InstallFolder', '[INSTALLDIR]', 0)",
    "INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('INSTALLDIRFOUND', 'InstallFolder')",
    "INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES "
    "('NOT INSTALLDIR OR NOT INSTALLDIRFOUND OR INSTALLDIRFOUND ~= INSTALLEDDIR', "
    "'INSTALLDIR names a folder that is already there: [INSTALLDIR]. The package installs only "
    "into a folder it makes itself; remove the folder or name another.')",
    # A rebuild of the installed version is another product of the same
    # version, which an upgrade row may not remove (ICE61): it is refused, as
    # Windows would otherwise install it beside the installed one. 770: only
    # detect (2), the lowest (256) and highest version (512) included.
    "INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES "
    "('NOT SAMEVERSIONDETECTED', 'Another build of eduroam5g [ProductVersion] is already "
    "installed. Remove it first, or install a newer version.')",
    # Passed from the user's side of a per-machine install to the service's.
    "UPDATE `Property` SET `Value` = 'WIFIINFOVIEWDIR;WIFIINFOVIEWFOUND;INSTALLDIRFOUND;"
    "INSTALLEDDIR;LAUNCHERDIR;SAMEVERSIONDETECTED;WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED' "
    "WHERE `Property` = 'SecureCustomProperties'",
    # ADDLOCAL=ConnectAtLogOn alone installs its parent feature too, as
    # Windows does and Wine's msiexec does not: the product, whose programs
    # then stay when the entry is removed. Before CostFinalize reads it.
    "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
    "('AddProductFeature', 51, 'ADDLOCAL', '[ADDLOCAL],eduroam5g')",
] + [
    # In both sequences (the user interface's, when there is one, runs
    # first): the installed folder before the launch conditions, which
    # judge INSTALLDIR as the command line gives it; INSTALLDIR and ADDLOCAL
    # after them, before CostFinalize.
    f"INSERT INTO `{sequence}` (`Action`, `Condition`, `Sequence`) VALUES "
    f"('{action}', '{condition}', {number})"
    for sequence in ("InstallExecuteSequence", "InstallUISequence")
    for action, condition, number in [
        ("FolderOfLauncher", "LAUNCHERDIR AND NOT INSTALLEDDIR", 60),
        ("KeepInstalledFolder", "INSTALLEDDIR AND NOT INSTALLDIR", 110),
        ("AddProductFeature", 'ADDLOCAL >< "ConnectAtLogOn" AND NOT ADDLOCAL >< "eduroam5g"', 111)]
] + [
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
    # A non-advertised shortcut's component has a key path under HKCU, or
    # under the root that is HKLM in a per-machine package (-1) (ICE43).
    "UPDATE `Registry` SET `Root` = -1 WHERE `Component_` = 'StartMenu'",
    # The install folder, wherever it is, gets Program Files' permissions:
    # owned by the administrators, administrators and SYSTEM full, users read
    # and run, nothing inherited (a folder under C:\ would otherwise let every
    # user replace the program).
    "CREATE TABLE `MsiLockPermissionsEx` (`MsiLockPermissionsEx` CHAR(72) NOT NULL, "
    "`LockObject` CHAR(72) NOT NULL, `Table` CHAR(32) NOT NULL, `SDDLText` LONGCHAR NOT NULL, "
    "`Condition` CHAR(255) PRIMARY KEY `MsiLockPermissionsEx`)",
    "INSERT INTO `MsiLockPermissionsEx` (`MsiLockPermissionsEx`, `LockObject`, `Table`, "
    "`SDDLText`) VALUES ('InstallFolder', 'INSTALLDIR', 'CreateFolder', "
    "'O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)')",
    # The background task: the installed launcher registers it (/schedule) as
    # SYSTEM, deferred and not impersonating, once the files are in place,
    # when the LogOn component is installed; and removes it (/unschedule)
    # before the files go, when the component is removed. Type 18 runs a file
    # of the package; 1024 deferred, 2048 as SYSTEM, 64 its status ignored,
    # 256 on rollback only.
    "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
    "('ScheduleTask', 3090, 'eduroam5g_launcher.exe', '/schedule')",
    "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
    "('UnscheduleTask', 3154, 'eduroam5g_launcher.exe', '/unschedule')",
    "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
    "('UnscheduleDroppedTask', 3154, 'eduroam5g_launcher.exe', '/unschedule')",
    "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
    "('UnscheduleOnRollback', 3410, 'eduroam5g_launcher.exe', '/unschedule')",
    # An upgrade installs the new version before it removes the old one: the
    # old one's removal leaves the task the new one registered (and shares
    # the component, so Windows leaves it alone anyway).
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
    "('UnscheduleTask', '$LogOn=2 AND NOT UPGRADINGPRODUCTCODE', 3450)",
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
    "('UnscheduleOnRollback', '$LogOn=3', 6594)",
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
    "('ScheduleTask', '$LogOn=3', 6595)",
    # An upgrade without the component: the old version's task goes here, as
    # its own removal leaves it.
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
    "('UnscheduleDroppedTask', 'WIX_UPGRADE_DETECTED AND NOT $LogOn=3 AND NOT REMOVE~=\"ALL\"', "
    "6596)",
    # The Startup shortcut that the versions before the task installed with
    # this component: an upgrade that keeps the component shares it with the
    # old version, whose removal then leaves the shortcut (InstallMode 1: at
    # install).
    "INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`) "
    "VALUES ('LogOnShortcut', 'LogOn', 'EDUROA~1.LNK|eduroam5g (connect at log-on).lnk', "
    "'StartupFolder', 1)",
    # The event source's message file: a REG_EXPAND_SZ ('#%'), as the Event
    # Log asks; wixl writes only a REG_SZ.
    "UPDATE `Registry` SET `Value` = '#%[INSTALLDIR]eduroam5g-launcher.exe' "
    "WHERE `Name` = 'EventMessageFile'",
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
        # which wixl leaves empty (every file in the package is a program),
        # and their language (ICE60): the version resource's, US English.
        f"UPDATE `File` SET `Version` = '{version}.0', `Language` = '1033'",
        "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, "
        f"`ActionProperty`) VALUES ('{UPGRADE_CODE}', '{version}', '{version}', 770, "
        "'SAMEVERSIONDETECTED')"] + [
            f"UPDATE `{table}` SET `{column}` = '{short}|{long}' WHERE `{column}` = '{long}'"
            for table, column, short, long in SHORT_NAMES]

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
            "--define", f"LauncherComponent={LAUNCHER_COMPONENT}",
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
