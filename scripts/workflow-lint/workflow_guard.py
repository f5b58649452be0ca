#!/usr/bin/env python3
"""What the workflow schema cannot say, checked in each workflow file:
- a job that can see a secret (other than GITHUB_TOKEN) runs only for
  release tags (its `if:` tests github.ref against refs/tags/) and in an
  environment, whose protection rules (a reviewer) hold the secrets back;
- no secret is given at the workflow's level, where every job sees it;
- every action from elsewhere is pinned by a full commit id.

Usage: workflow_guard.py WORKFLOW.yml...
"""
import re
import sys

import yaml

SECRET = re.compile(r"secrets\s*(\[|\.(?!GITHUB_TOKEN\b)\w)")
TAG_GUARD = re.compile(r"startsWith\(\s*github\.ref\s*,\s*'refs/tags/")
PINNED = re.compile(r"[^@\s]+@[0-9a-f]{40}")


def uses(job):
    for step in job.get("steps", []):
        if "uses" in step:
            yield step["uses"]
    if "uses" in job:  # a reusable workflow
        yield job["uses"]


def faults(text):
    """Each rule the workflow TEXT breaks, in words."""
    workflow = yaml.safe_load(text)
    found = []
    if SECRET.search(yaml.safe_dump(workflow.get("env", {}))):
        found.append("a secret is given to every job (the workflow's env)")
    for name, job in workflow.get("jobs", {}).items():
        if SECRET.search(yaml.safe_dump(job)) or job.get("secrets") == "inherit":
            guard = str(job.get("if", ""))
            if not TAG_GUARD.search(guard) or "||" in guard:
                found.append(f"job {name} can see a secret but runs for more than release tags")
            if not job.get("environment"):
                found.append(f"job {name} can see a secret outside a protected environment")
        for action in uses(job):
            if not action.startswith(("./", "docker://")) and not PINNED.fullmatch(action):
                found.append(f"job {name}: {action} is not pinned by a commit id")
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    failed = False
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as file:
            for fault in faults(file.read()):
                print(f"{path}: {fault}", file=sys.stderr)
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
