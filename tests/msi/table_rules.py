#!/usr/bin/env python3
"""Rules that Windows Installer's validation (ICE) would apply to the
installer package's tables, read with msiinfo, for a machine without the ICE
tools (those named by their ICE number are that ICE's, in part); and that
each rule catches its fault, on copies of the first package broken one way
each.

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
HKCU = 1
HKLM = 2
# The registry root that is HKLM in a per-machine install, HKCU in a per-user one.
PER_MACHINE_OR_USER = -1
# The columns that hold a file or folder name, SHORT|long where the long one
# is no 8.3 name (ICE03); a folder's DefaultDir may add :SOURCE.
FILE_NAMES = [("File", "File", "FileName"), ("Directory", "Directory", "DefaultDir"),
              ("Shortcut", "Shortcut", "Name"), ("MoveFile", "FileKey", "DestName"),
              ("RemoveFile", "FileKey", "FileName")]
# An 8.3 name: up to eight characters, a dot and up to three, none of those
# Windows forbids in a short name (RemoveFile's may hold wildcards).
SHORT_NAME = re.compile(r'[^\s."*+,/:;<=>?\[\\\]|]{1,8}(\.[^\s."*+,/:;<=>?\[\\\]|]{1,3})?')
# Upgrade attributes: only detect, and the highest version included.
ONLY_DETECT = 0x2
VERSION_MAX_INCLUSIVE = 0x200
# Folders Windows owns: a CreateFolder row on one has the uninstall remove it.
SYSTEM_FOLDERS = {"StartupFolder", "ProgramMenuFolder", "ProgramFiles64Folder", "TARGETDIR"}
FILE_REFERENCE = re.compile(r"\[[#!]([^\]]+)\]")
# Custom action types: runs a file of the package (the base type), deferred,
# as SYSTEM (no impersonation).
RUNS_PACKAGE_FILE = 18
BASE_TYPE = 0x3F
DEFERRED = 0x400
NO_IMPERSONATE = 0x800
# "$Component=2": the action runs when the component is removed.
ON_REMOVAL = re.compile(r"\$\w+=2\b")
# A shortcut's target as a folder and a file name: [INSTALLDIR]name.exe.
FOLDER_AND_NAME = re.compile(r"\[(\w+)\]([^\[\]\\]+)")
# The Application log's source, named where the launcher names it.
EVENT_SOURCE = re.search(r'eventSourceName = "([^"]+)"', (
    Path(__file__).resolve().parents[2] / "src/shortcut_launcher/launcher_texts.h").read_text())[1]
EVENT_SOURCE_KEY = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" + EVENT_SOURCE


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
    components = {row["Component"]: row for row in table(package, "Component")}
    features = {}
    for row in table(package, "FeatureComponents"):
        features.setdefault(row["Component_"], set()).add(row["Feature_"])
    for component in components.values():
        name, key = component["Component"], component["KeyPath"]
        if not key:
            found.append(f"component {name} has no key path")
        elif int(component["Attributes"]) & REGISTRY_KEY_PATH:
            row = registry.get(key)
            if (not row or row["Component_"] != name
                    or int(row["Root"]) not in (HKLM, PER_MACHINE_OR_USER)):
                found.append(f"component {name}: its key path {key} is no per-machine value of "
                             "its own")
        elif key not in files or files[key]["Component_"] != name:
            found.append(f"component {name}: its key path {key} is no file of its own")
    feature_names = {row["Feature"] for row in table(package, "Feature")}
    for shortcut in table(package, "Shortcut"):
        name = shortcut["Shortcut"]
        # A shortcut that is not advertised (its target no feature) counts as
        # installed for every user once it is; its component's key path must
        # be one per user, or per machine in a per-machine package (ICE43).
        if shortcut["Target"] not in feature_names:
            component = components[shortcut["Component_"]]
            row = registry.get(component["KeyPath"])
            if (not int(component["Attributes"]) & REGISTRY_KEY_PATH or not row
                    or int(row["Root"]) not in (HKCU, PER_MACHINE_OR_USER)):
                found.append(f"ICE43: shortcut {name} is not advertised, and its component "
                             f"{component['Component']} has no key path under HKCU or root -1")
        for column in ("Target", "Arguments", "WkDir"):
            for file in FILE_REFERENCE.findall(shortcut[column]):
                if file not in files or files[file]["Component_"] != shortcut["Component_"]:
                    found.append(f"shortcut {name} names the file {file} of another component")
        # It runs a program of the package, installed wherever the shortcut is.
        target = FOLDER_AND_NAME.fullmatch(shortcut["Target"])
        programs = [file for file in files.values() if target
                    and file["FileName"].split("|")[-1] == target[2]
                    and components[file["Component_"]]["Directory_"] == target[1]]
        if not programs:
            found.append(f"shortcut {name} runs no program of the package: {shortcut['Target']}")
            continue
        installed_in = set().union(*(features.get(file["Component_"], set()) for file in programs))
        for missing in sorted(features.get(shortcut["Component_"], set()) - installed_in):
            found.append(f"shortcut {name}: its program is not in feature {missing}")
    for file in files.values():
        if file["FileName"].lower().endswith((".exe", ".dll")) and not file["Version"]:
            found.append(f"file {file['File']} is a program without a file version")
    found += custom_action_faults(package, files, components, features)
    found += name_and_upgrade_faults(package)
    found += event_source_faults(files, registry, components, features)
    for folder in table(package, "CreateFolder"):
        if folder["Directory_"] in SYSTEM_FOLDERS:
            found.append(f"component {folder['Component_']} would remove {folder['Directory_']}")
    return found


def custom_action_faults(package, files, components, features):
    """A deferred action that runs a program of the package runs it as SYSTEM,
    while it is on disk (after InstallFiles, or before RemoveFiles when it
    runs on a component's removal), and in every feature of that component."""
    found = []
    sequence = {row["Action"]: row for row in table(package, "InstallExecuteSequence")}
    actions = {row["Action"]: row for row in table(package, "CustomAction")}
    for name, action in actions.items():
        kind = int(action["Type"])
        if kind & BASE_TYPE != RUNS_PACKAGE_FILE or name not in sequence:
            continue
        program = files.get(action["Source"])
        if not program:
            found.append(f"custom action {name} runs no file of the package: {action['Source']}")
            continue
        if kind & DEFERRED and not kind & NO_IMPERSONATE:
            found.append(f"custom action {name} runs as the installing user, not as SYSTEM")
        order, condition = int(sequence[name]["Sequence"]), sequence[name]["Condition"]
        if ON_REMOVAL.search(condition):
            if order > int(sequence["RemoveFiles"]["Sequence"]):
                found.append(f"custom action {name} runs {program['File']} after RemoveFiles")
        elif order < int(sequence["InstallFiles"]["Sequence"]):
            found.append(f"custom action {name} runs {program['File']} before InstallFiles")
        for component in re.findall(r"\$(\w+)=", condition):
            installed_in = features.get(program["Component_"], set())
            for missing in sorted(features.get(component, set()) - installed_in):
                found.append(f"custom action {name}: its program is not in feature {missing}")
    return found


def name_and_upgrade_faults(package):
    """Short names (ICE03), no REINSTALLMODE authored (ICE40), and upgrade
    rows that remove only older versions, with public, secure action
    properties (ICE61)."""
    found = []
    for name, key, column in FILE_NAMES:
        for row in table(package, name):
            # The root's DefaultDir names the source's root, no folder.
            if name == "Directory" and not row["Directory_Parent"]:
                continue
            parts = row[column].split(":") if name == "Directory" else [row[column]]
            for part in parts:
                short = part.split("|")[0].replace("*", "A").replace("?", "A")
                if part and part != "." and not SHORT_NAME.fullmatch(short):
                    found.append(f"ICE03: {name} {row[key]}: {part} has no 8.3 name before |")
    properties = {row["Property"]: row["Value"] for row in table(package, "Property")}
    if "REINSTALLMODE" in properties:
        found.append("ICE40: the Property table sets REINSTALLMODE")
    version = [int(part) for part in properties["ProductVersion"].split(".")]
    secure = properties.get("SecureCustomProperties", "").split(";")
    for row in table(package, "Upgrade"):
        action, attributes = row["ActionProperty"], int(row["Attributes"])
        if action not in secure or action != action.upper():
            found.append(f"ICE61: the upgrade row's {action} is no secure public property")
        if attributes & ONLY_DETECT:
            continue
        highest = [int(part) for part in row["VersionMax"].split(".")] if row["VersionMax"] else None
        if highest is None or highest > version or (
                highest == version and attributes & VERSION_MAX_INCLUSIVE):
            found.append(f"ICE61: the upgrade row {action} removes version "
                         f"{properties['ProductVersion']} or newer")
    return found


def event_source_faults(files, registry, components, features):
    """The event source's message file is the installed launcher, a
    REG_EXPAND_SZ ('#%'); it supports errors, warnings and information; it is
    installed with the launcher in every feature."""
    rows = {row["Name"]: row for row in registry.values()
            if int(row["Root"]) == HKLM and row["Key"].casefold() == EVENT_SOURCE_KEY.casefold()}
    launcher = next(f for f in files.values() if f["FileName"].endswith("eduroam5g-launcher.exe"))
    installed = f"[{components[launcher['Component_']]['Directory_']}]eduroam5g-launcher.exe"
    found, message = [], rows.get("EventMessageFile")
    if not message or message["Value"] not in (f"#%{installed}", f"#%[#{launcher['File']}]"):
        found.append(f"event source {EVENT_SOURCE}: EventMessageFile is not the installed launcher "
                     f"as a REG_EXPAND_SZ: {message and message['Value']}")
    if "TypesSupported" not in rows or rows["TypesSupported"]["Value"] != "#7":
        found.append(f"event source {EVENT_SOURCE}: TypesSupported is not 7")
    if message:
        for missing in sorted(features.get(launcher["Component_"], set()) -
                              features.get(message["Component_"], set())):
            found.append(f"event source {EVENT_SOURCE}: not in feature {missing}")
    return found


# A copy of a good package broken by its queries, and the fault it must show.
BREAKAGES = [
    ("UPDATE `Component` SET `KeyPath` = '' WHERE `Component` = 'LogOn'",
     "component LogOn has no key path"),
    ("UPDATE `Registry` SET `Root` = 1 WHERE `Component_` = 'LogOn'",
     "component LogOn: its key path"),
    ("UPDATE `Shortcut` SET `Arguments` = '[#eduroam5g.exe]' WHERE `Shortcut` = 'StartMenu'",
     "shortcut StartMenu names the file eduroam5g.exe of another component"),
    ("UPDATE `Shortcut` SET `Target` = '[System64Folder]cmd.exe' WHERE `Shortcut` = 'StartMenu'",
     "shortcut StartMenu runs no program of the package"),
    ("DELETE FROM `FeatureComponents` WHERE `Feature_` = 'ConnectAtLogOn' "
     "AND `Component_` = 'Launcher'",
     "custom action ScheduleTask: its program is not in feature ConnectAtLogOn"),
    ("UPDATE `InstallExecuteSequence` SET `Sequence` = 3600 WHERE `Action` = 'UnscheduleTask'",
     "custom action UnscheduleTask runs eduroam5g_launcher.exe after RemoveFiles"),
    ("UPDATE `InstallExecuteSequence` SET `Sequence` = 3900 WHERE `Action` = 'ScheduleTask'",
     "custom action ScheduleTask runs eduroam5g_launcher.exe before InstallFiles"),
    ("UPDATE `CustomAction` SET `Type` = 1042 WHERE `Action` = 'ScheduleTask'",
     "custom action ScheduleTask runs as the installing user"),
    ("UPDATE `CustomAction` SET `Source` = 'wifiinfoview.exe' WHERE `Action` = 'ScheduleTask'",
     "custom action ScheduleTask runs no file of the package"),
    ("UPDATE `File` SET `Version` = '' WHERE `File` = 'eduroam5g.exe'",
     "file eduroam5g.exe is a program without a file version"),
    ("INSERT INTO `CreateFolder` (`Directory_`, `Component_`) VALUES ('ProgramMenuFolder', 'LogOn')",
     "component LogOn would remove ProgramMenuFolder"),
    ("UPDATE `File` SET `FileName` = 'eduroam5g.exe' WHERE `File` = 'eduroam5g.exe'",
     "ICE03: File eduroam5g.exe: eduroam5g.exe has no 8.3 name"),
    ("UPDATE `Directory` SET `DefaultDir` = 'eduroam5g' WHERE `Directory` = 'INSTALLDIR'",
     "ICE03: Directory INSTALLDIR: eduroam5g has no 8.3 name"),
    ("UPDATE `RemoveFile` SET `FileName` = 'wifiinfoview.exe' WHERE `FileKey` = 'WifiInfoView'",
     "ICE03: RemoveFile WifiInfoView: wifiinfoview.exe has no 8.3 name"),
    ("INSERT INTO `Property` (`Property`, `Value`) VALUES ('REINSTALLMODE', 'emus')",
     "ICE40: the Property table sets REINSTALLMODE"),
    # The rule looks at the versions, not the upgrade code.
    (("DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'",
      "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) "
      "VALUES ('{00000000-0000-0000-0000-000000000000}', '1000.0.0', 1, 'WIX_UPGRADE_DETECTED')"),
     "ICE61: the upgrade row WIX_UPGRADE_DETECTED removes version"),
    ("UPDATE `Property` SET `Value` = 'WIX_UPGRADE_DETECTED' WHERE `Property` = 'SecureCustomProperties'",
     "ICE61: the upgrade row's SAMEVERSIONDETECTED is no secure public property"),
    ("UPDATE `Registry` SET `Root` = 2 WHERE `Component_` = 'StartMenu'",
     "ICE43: shortcut StartMenu is not advertised"),
    ("UPDATE `Registry` SET `Value` = '[INSTALLDIR]eduroam5g-launcher.exe' "
     "WHERE `Name` = 'EventMessageFile'", "event source eduroam5g: EventMessageFile"),
    ("DELETE FROM `Registry` WHERE `Name` = 'TypesSupported'",
     "event source eduroam5g: TypesSupported"),
    ("DELETE FROM `FeatureComponents` WHERE `Feature_` = 'ConnectAtLogOn' "
     "AND `Component_` = 'EventSource'", "event source eduroam5g: not in feature ConnectAtLogOn"),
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
        for queries, fault in BREAKAGES:
            queries = [queries] if isinstance(queries, str) else queries
            broken = Path(folder, "broken.msi")
            shutil.copyfile(sys.argv[1], broken)
            subprocess.run(["msibuild", str(broken), *(arg for query in queries
                                                       for arg in ("-q", query))], check=True)
            if not any(found.startswith(fault) for found in faults(broken)):
                print(f"table rules: not caught: {fault} ({'; '.join(queries)})", file=sys.stderr)
                failed = True
    if failed:
        sys.exit(1)
    print(f"Table rules: key paths, shortcuts' files and programs, custom actions' programs, "
          f"file versions, folders, the event source, ICE03's short names, ICE40, ICE43, "
          f"ICE61: "
          f"hold for {len(sys.argv) - 1} packages, and catch {len(BREAKAGES)} faults.")


if __name__ == "__main__":
    main()
