#!/usr/bin/env python3
"""The workflow rules on secrets and pinned actions (make lint-workflows)."""
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts/workflow-lint"))
import workflow_guard  # noqa: E402

PIN = "actions/checkout@11bd71901bbe5b1630ceea73d27597364c9af683"


def workflow(job, top=""):
    return f"on: push\n{top}jobs:\n  sign:\n    runs-on: ubuntu-latest\n{job}"


GUARD = "    if: startsWith(github.ref, 'refs/tags/v')\n    environment: release\n"
USES_SECRET = ("    steps:\n      - run: make dist\n        env:\n"
               "          KEY: ${{ secrets.SIGN_PKCS12_BASE64 }}\n")


class Secrets(unittest.TestCase):
    def test_a_job_that_sees_a_secret_needs_a_tag_guard_and_an_environment(self):
        cases = [
            (GUARD + USES_SECRET, []),
            (USES_SECRET, ["runs for more than release tags", "outside a protected environment"]),
            ("    environment: release\n" + USES_SECRET, ["runs for more than release tags"]),
            ("    if: startsWith(github.ref, 'refs/tags/v') || true\n    environment: release\n"
             + USES_SECRET, ["runs for more than release tags"]),
            ("    if: startsWith(github.ref, 'refs/tags/v')\n" + USES_SECRET,
             ["outside a protected environment"]),
            ("    if: startsWith(github.ref, 'refs/tags/v')\n    secrets: inherit\n"
             "    uses: ./.github/workflows/sign.yml\n", ["outside a protected environment"]),
            ("    steps:\n      - run: echo ${{ secrets['KEY'] }}\n",
             ["runs for more than release tags", "outside a protected environment"]),
            ("    steps:\n      - run: gh release view\n        env:\n"
             "          GH_TOKEN: ${{ secrets.GITHUB_TOKEN }}\n", []),
        ]
        for job, expected in cases:
            with self.subTest(job):
                found = workflow_guard.faults(workflow(job))
                self.assertEqual(len(found), len(expected), found)
                for fault, words in zip(found, expected):
                    self.assertIn(words, fault)

    def test_no_secret_at_the_workflow_level(self):
        top = "env:\n  KEY: ${{ secrets.KEY }}\n"
        self.assertEqual(workflow_guard.faults(workflow(GUARD + "    steps: []\n", top)),
                         ["a secret is given to every job (the workflow's env)"])


class Pins(unittest.TestCase):
    def test_actions_from_elsewhere_are_pinned_by_commit(self):
        cases = [(PIN, True), ("actions/checkout@v4", False),
                 ("actions/checkout@11bd719", False), ("./local-action", True)]
        for action, pinned in cases:
            with self.subTest(action):
                found = workflow_guard.faults(workflow(f"    steps:\n      - uses: {action}\n"))
                self.assertEqual(found, [] if pinned else
                                 [f"job sign: {action} is not pinned by a commit id"])


class Shipped(unittest.TestCase):
    def test_the_workflows_as_shipped_pass(self):
        for path in (ROOT / ".github/workflows").glob("*.yml"):
            with self.subTest(path.name):
                self.assertEqual(workflow_guard.faults(path.read_text(encoding="utf-8")), [])


if __name__ == "__main__":
    unittest.main()
