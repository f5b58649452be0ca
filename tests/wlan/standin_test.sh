#!/usr/bin/env bash
# The Native Wifi stand-in's test program in a Wine prefix of its own, with
# the stand-in installed as scripts/wlan-standin installs it.
# Usage: standin_test.sh SCRIPTS BUILD PREFIX
set -euo pipefail
scripts=$1
build=$2
prefix=$3
"$scripts/wine-session" start "$prefix"
trap '"$scripts/wine-session" stop "$prefix"' EXIT
"$scripts/wlan-standin" "$build" "$prefix"
WINEDLLOVERRIDES=wlanapi=n "$scripts/wine-run" "$prefix" "$build/tests/wlanapi_standin_tests.exe"
