#!/usr/bin/env python3
"""Makes what a release publishes, in OUTPUT (build/dist):
eduroam5g-VERSION-windows-x64.zip (scripts/dist.py), the installer package
eduroam5g-VERSION-windows-x64.msi (scripts/msi.py), its codes in
eduroam5g-VERSION-windows-x64-codes.txt, and SHA256SUMS.txt for those and the
test bundle already in OUTPUT (scripts/windows-tests); with --sign or
--signatures, signatures/ too.

Usage: release.py BUILD OUTPUT [--sign | --signatures FOLDER]

The programs packed are copies of BUILD's in STAGE (build/release), where the
whole release is made. --sign signs those copies, then the package
(scripts/sign, certificate from the environment); --signatures puts the
signatures in FOLDER on them instead (scripts/attach-signatures). The last
release goes from OUTPUT first, and the new one moves in only when every step
has succeeded: a failed run leaves no release there.
"""
import argparse
import shutil
import subprocess
import sys
from pathlib import Path

from dist import sha256sums
from msi import properties
from reproducible_zip import PROGRAMS, release_info, release_name

SCRIPTS = Path(__file__).resolve().parent


def run(*command):
    """The script's output: the path of what it made."""
    return Path(subprocess.run([str(SCRIPTS / command[0]), *map(str, command[1:])], check=True,
                               stdout=subprocess.PIPE, text=True).stdout.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("build", type=Path)
    parser.add_argument("output", type=Path)
    signing = parser.add_mutually_exclusive_group()
    signing.add_argument("--sign", action="store_true", help="sign with the certificate given")
    signing.add_argument("--signatures", type=Path, help="put these signatures on")
    args = parser.parse_args()
    version, _ = release_info(args.build)
    name = release_name(version)
    stage = args.output.parent / "release"
    tests = args.output / f"{name}-tests.zip"

    shutil.rmtree(stage, ignore_errors=True)
    stage.mkdir(parents=True)
    signatures = stage / "signatures"
    if args.signatures:  # read before the last release goes: they may be its own
        shutil.copytree(args.signatures, signatures)
    published = [f"{name}.zip", f"{name}.msi", f"{name}-codes.txt", "SHA256SUMS.txt"]
    for old in published:
        (args.output / old).unlink(missing_ok=True)
    shutil.rmtree(args.output / "signatures", ignore_errors=True)

    def sign(*files):
        if args.sign or args.signatures:
            subprocess.run([str(SCRIPTS / ("sign" if args.sign else "attach-signatures")),
                            str(signatures), *map(str, files)], check=True)

    for program in PROGRAMS:
        shutil.copyfile(args.build / program, stage / program)
    sign(*(stage / program for program in PROGRAMS))
    run("dist.py", args.build, stage, stage)
    package = run("msi.py", args.build, stage, stage)
    sign(package)
    codes = properties(package)
    (stage / f"{name}-codes.txt").write_text(
        "".join(f"{key}={codes[key]}\n" for key in ("ProductVersion", "ProductCode", "UpgradeCode")))
    files = [stage / f for f in published[:-1]] + [tests]
    (stage / "SHA256SUMS.txt").write_bytes(sha256sums((f.name, f.read_bytes()) for f in files))

    for new in published:
        (stage / new).replace(args.output / new)
        print(args.output / new)
    if signatures.exists():
        signatures.replace(args.output / "signatures")


if __name__ == "__main__":
    try:
        main()
    except subprocess.CalledProcessError as failed:
        sys.exit(f"release.py: {Path(failed.cmd[0]).name} failed (exit status "
                 f"{failed.returncode}); no release was published")
