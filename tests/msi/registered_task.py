#!/usr/bin/env python3
"""Checks a task definition as Task Scheduler keeps it (under Wine, the file
C:\\windows\\system32\\tasks\\NAME) against what the watcher's task must be,
and prints its action, one field a line: the command, its arguments and its
working folder, for the caller to run exactly as registered.

Usage: registered_task.py TASKFILE LAUNCHER | TASKFILE --settings
  LAUNCHER: the full Windows path the task must run. --settings: the
  settings that Wine's own Task Scheduler keeps (not the instances policy,
  which it writes as IgnoreNew whatever it is given, nor the restart after a
  failure); nothing printed.
"""
import sys
import xml.etree.ElementTree as ElementTree

NS = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
EVERY_USER = "S-1-5-32-545"


def read(path):
    data = open(path, "rb").read()
    if data.startswith((b"\xff\xfe", b"\xfe\xff")):
        return data.decode("utf-16")
    return data.decode("utf-8-sig")


def text(element, path):
    found = element.find(path, NS)
    return None if found is None else (found.text or "")


# The settings, and which of them Wine's own Task Scheduler keeps.
SETTINGS = {
    "DisallowStartIfOnBatteries": ("false", True),
    "StopIfGoingOnBatteries": ("false", True),
    "ExecutionTimeLimit": ("PT0S", True),
    "Enabled": ("true", True),
    "MultipleInstancesPolicy": ("Parallel", False),
    "RestartOnFailure/t:Interval": ("PT1M", False),
    "RestartOnFailure/t:Count": ("3", False),
}


def settings_faults(task, wine_own=False):
    names = [name for name, (_, kept) in SETTINGS.items() if kept or not wine_own]
    settings = {name: text(task, f"t:Settings/t:{name}") for name in names}
    if settings != {name: SETTINGS[name][0] for name in names}:
        return [f"settings {settings}: expected to start and go on on battery, no time limit"
                + ("" if wine_own else ", an instance for each user, started again after a "
                   "failure")]
    return []


def faults(task, launcher):
    found = settings_faults(task)
    triggers = task.find("t:Triggers", NS)
    kinds = sorted(child.tag.split("}")[1] for child in triggers) if triggers is not None else []
    if kinds != ["LogonTrigger"]:
        found.append(f"triggers {kinds}, expected log-on alone")
    else:
        for trigger in triggers:
            if text(trigger, "t:Enabled") not in (None, "true"):
                found.append(f"{trigger.tag} is not enabled")
            if text(trigger, "t:UserId") is not None:
                found.append(f"{trigger.tag} fires for one user only")
    principals = task.findall("t:Principals/t:Principal", NS)
    if len(principals) != 1:
        found.append(f"{len(principals)} principals")
    else:
        who = (text(principals[0], "t:GroupId"), text(principals[0], "t:UserId"),
               text(principals[0], "t:LogonType"), text(principals[0], "t:RunLevel"))
        if who != (EVERY_USER, None, "InteractiveToken", "LeastPrivilege"):
            found.append(f"runs as (group, user, logon type, run level) {who}, expected every "
                         "user's own session without elevation")
    actions = task.findall("t:Actions/t:Exec", NS)
    if len(actions) != 1 or text(actions[0], "t:Command") != launcher or \
            text(actions[0], "t:Arguments") != "/watch":
        found.append(f"runs {[(text(a, 't:Command'), text(a, 't:Arguments')) for a in actions]},"
                     f" expected {launcher} /watch")
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-2])
    task = ElementTree.fromstring(read(sys.argv[1]))
    settings_only = sys.argv[2] == "--settings"
    found = settings_faults(task, True) if settings_only else faults(task, sys.argv[2])
    if found:
        sys.exit(f"{sys.argv[1]}:\n  " + "\n  ".join(found) + "\n" + read(sys.argv[1]))
    if settings_only:
        return
    action = task.find("t:Actions/t:Exec", NS)
    for field in ("Command", "Arguments", "WorkingDirectory"):
        print(text(action, f"t:{field}") or "")


if __name__ == "__main__":
    main()
