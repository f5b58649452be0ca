#!/usr/bin/env bash
# The watcher's Wine tests against the Native Wifi stand-in, in a prefix of
# their own that scripts/watch-prefix readies.
# Usage: watch_test.sh SCRIPTS BUILD PREFIX [TEST_PROGRAM GTEST_FILTER]...
set -euo pipefail
scripts=$1
build=$2
prefix=$3
shift 3
"$scripts/wine-session" stop "$prefix" 2>/dev/null || true
rm -rf "$prefix"
"$scripts/wine-session" start "$prefix"
trap '"$scripts/wine-session" stop "$prefix"' EXIT
"$scripts/watch-prefix" "$build" "$prefix"
export WINEDLLOVERRIDES=wlanapi=n WLAN_STANDIN_STATE='C:\windows\system32\wlan-standin'
status=0
while [ $# -gt 0 ]; do
  "$scripts/wine-run" "$prefix" "$1" "--gtest_filter=$2" </dev/null || status=1
  shift 2
done
exit $status
