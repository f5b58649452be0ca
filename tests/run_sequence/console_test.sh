#!/usr/bin/env bash
# The program's lines on a console. Under Wine a pseudo-terminal is one: a
# BSSID outside ASCII must show as itself (written as UTF-16), not as its
# UTF-8 bytes read in the console's code page. Its characters stay in the
# Basic Multilingual Plane, as Wine's console shows each half of a surrogate
# pair as U+FFFD. The terminal turns each line feed into CR LF, and Wine adds
# cursor escapes: both are taken out before comparing.
# Usage: console_test.sh WINE_RUN PREFIX PROGRAM TOOL SCRATCH
set -euo pipefail
export WINE_RUN=$1 PREFIX=$2
program=$3 tool=$4 scratch=$5
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$program" "$tool" "$scratch/"
cd "$scratch"

# Wine writes to the terminal in the locale's character set.
export LC_ALL=C.UTF-8

# One run on the console with BSSID in the scan: the four lines as written.
check() {
  local bssid=$1
  printf 'SSID,BSSID,Security,RSSI,Quality,Channel,Frequency\r\neduroam,%s,WPA2,-50,100,36,5.180\r\n' \
    "$bssid" >source.csv
  export STANDIN_SCAN_SOURCE="Z:$PWD/source.csv"
  local status=0
  # Wide enough that no line wraps.
  script -qfec 'stty cols 30000; "$WINE_RUN" "$PREFIX" eduroam5g.exe' /dev/null </dev/null >screen ||
    status=$?
  sed -e $'s/\e\\[[0-9;?]*[A-Za-z]//g' -e $'s/\r//g' screen >shown

  cat >expected <<LINES
Exported Wi-Fi data to wifi_networks.csv
Best AP found: SSID=eduroam, BSSID=$bssid, RSSI=-50 dBm, Frequency=5.180 GHz
Connected to SSID: eduroam, BSSID: $bssid
Cleaned up wifi_networks.csv
LINES
  if ! cmp -s expected shown; then
    echo "the console showed:"
    cat -A shown | cut -c1-2000
    echo "expected:"
    cat -A expected | cut -c1-2000
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "exit status $status, expected 0"
    exit 1
  fi
}

check 'ÄP—界Ω'
# Lines longer than one WriteConsoleW piece (16 000 characters).
long=$(printf 'ÄP—界Ω%.0s' $(seq 3300))
check "${long:0:16100}"
echo "console shows the four lines as written, short and long"
