#!/usr/bin/env bash
# The watcher's Wine tests against the Native Wifi stand-in, in a prefix of
# their own: the stand-in's wlanapi.dll in System32, loaded in Wine's place;
# Wine's null display driver, so that the watcher's hidden window can be
# made without a display; and a service named WlanSvc (Wine's msiexec /V,
# which any program can run as a service) standing for the WLAN service, so
# that the watcher follows its stops and starts as on Windows.
# Usage: watch_test.sh SCRIPTS BUILD PREFIX TEST_PROGRAM [GTEST_FILTER]...
set -euo pipefail
scripts=$1
build=$2
prefix=$3
shift 3
export WINEPREFIX=$prefix WINEDEBUG=-all
"$scripts/wine-session" stop "$prefix" 2>/dev/null || true
rm -rf "$prefix"
"$scripts/wine-session" start "$prefix"
trap '"$scripts/wine-session" stop "$prefix"' EXIT
"$scripts/wine-run" "$prefix" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
  </dev/null >/dev/null
# Read at the desktop's start only.
"$scripts/wine-session" stop "$prefix"
"$scripts/wine-session" start "$prefix"
"$scripts/wlan-standin" "$build" "$prefix"
"$scripts/wine-run" "$prefix" sc create WlanSvc binpath= 'C:\windows\system32\msiexec.exe /V' \
  </dev/null >/dev/null
"$scripts/wine-run" "$prefix" net start WlanSvc </dev/null >/dev/null 2>&1
export WINEDLLOVERRIDES=wlanapi=n WLAN_STANDIN_STATE='C:\windows\system32\wlan-standin'
status=0
while [ $# -gt 0 ]; do
  program=$1
  filter=$2
  shift 2
  "$scripts/wine-run" "$prefix" "$program" "--gtest_filter=$filter" </dev/null || status=1
done
exit $status
