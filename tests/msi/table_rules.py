#!/usr/bin/env python3
"""Rules that Windows Installer's validation (ICE) would apply to the
installer package's tables, read with msiinfo, for a machine without the ICE
tools; and that each rule catches its fault, on copies of the first package
broken one way each.

Usage: table_rules.py PACKAGE...
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# Component attributes: the key path names a Registry row, not a File row.
REGISTRY_KEY_PATH = 0x4
HKLM = 2
# Folders Windows owns: a CreateFolder row on one has the uninstall remove it.
SYSTEM_FOLDERS = {"StartupFolder", "ProgramMenuFolder", "ProgramFiles64Folder", "TARGETDIR"}
FILE_REFERENCE = re.compile(r"\[[#!]([^\]]+)\]")


def table(package, name):
    """The rows of a table as dicts by column name (no rows: empty)."""
    text = subprocess.run(["msiinfo", "export", str(package), name], check=True,
                          capture_output=True, text=True).stdout.replace("\r", "")
    lines = text.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def faults(package):
    """Each rule the package breaks, in words."""
    found = []
    files = {row["File"]: row for row in table(package, "File")}
    registry = {row["Registry"]: row for row in table(package, "Registry")}
    for component in table(package, "Component"):
        name, key = component["Component"], component["KeyPath"]
        if not key:
            found.append(f"component {name} has no key path")
        elif int(component["Attributes"]) & REGISTRY_KEY_PATH:
            row = registry.get(key)
            if not row or row["Component_"] != name or int(row["Root"]) != HKLM:
                found.append(f"component {name}: its key path {key} is no HKLM value of its own")
        elif key not in files or files[key]["Component_"] != name:
            found.append(f"component {name}: its key path {key} is no file of its own")
    for shortcut in table(package, "Shortcut"):
        for column in ("Target", "Arguments", "WkDir"):
            for file in FILE_REFERENCE.findall(shortcut[column]):
                if file not in files or files[file]["Component_"] != shortcut["Component_"]:
                    found.append(f"shortcut {shortcut['Shortcut']} names the file {file} "
                                 "of another component")
    for file in files.values():
        if file["FileName"].lower().endswith((".exe", ".dll")) and not file["Version"]:
            found.append(f"file {file['File']} is a program without a file version")
    for folder in table(package, "CreateFolder"):
        if folder["Directory_"] in SYSTEM_FOLDERS:
            found.append(f"component {folder['Component_']} would remove {folder['Directory_']}")
    return found


# A copy of a good package broken by one query, and the fault it must show.
BREAKAGES = [
    ("UPDATE `Component` SET `KeyPath` = '' WHERE `Component` = 'LogOn'",
     "component LogOn has no key path"),
    ("UPDATE `Registry` SET `Root` = 1 WHERE `Component_` = 'LogOn'",
     "component LogOn: its key path"),
    ("UPDATE `Shortcut` SET `Arguments` = '[#eduroam5g.exe]' WHERE `Shortcut` = 'LogOn'",
     "shortcut LogOn names the file eduroam5g.exe of another component"),
    ("UPDATE `File` SET `Version` = '' WHERE `File` = 'eduroam5g.exe'",
     "file eduroam5g.exe is a program without a file version"),
    ("INSERT INTO `CreateFolder` (`Directory_`, `Component_`) VALUES ('StartupFolder', 'LogOn')",
     "component LogOn would remove StartupFolder"),
]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    failed = False
    for package in sys.argv[1:]:
        for fault in faults(package):
            print(f"{package}: {fault}", file=sys.stderr)
            failed = True
    with tempfile.TemporaryDirectory() as folder:
        for query, fault in BREAKAGES:
            broken = Path(folder, "broken.msi")
            shutil.copyfile(sys.argv[1], broken)
            subprocess.run(["msibuild", str(broken), "-q", query], check=True)
            if not any(found.startswith(fault) for found in faults(broken)):
                print(f"table rules: not caught: {fault} ({query})", file=sys.stderr)
                failed = True
    if failed:
        sys.exit(1)
    print(f"Table rules: key paths, shortcuts' files, file versions, folders: hold for "
          f"{len(sys.argv) - 1} packages, and catch {len(BREAKAGES)} faults.")


if __name__ == "__main__":
    main()
