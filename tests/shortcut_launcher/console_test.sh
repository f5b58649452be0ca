#!/usr/bin/env bash
# The launcher's window under Wine, a pseudo-terminal being a console: alone
# on it (as in a window that the Start menu opened) it shows the program's
# lines, then a prompt, and waits for a key; sharing it with cmd.exe it ends
# with the program. Wine's escapes and CR are taken out before comparing.
# Usage: console_test.sh WINE_RUN PREFIX LAUNCHER PROGRAM TOOL SCRATCH
set -euo pipefail
export WINE_RUN=$1 PREFIX=$2
launcher=$3 program=$4 tool=$5 scratch=$6
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$launcher" "$program" "$tool" "$scratch/"
cd "$scratch"
export LC_ALL=C.UTF-8

lines='Exported Wi-Fi data to wifi_networks.csv
Best AP found: SSID=eduroam, BSSID=02:00:00:00:00:03, RSSI=-55 dBm, Frequency=5.745 GHz
Connected to SSID: eduroam, BSSID: 02:00:00:00:00:03
Cleaned up wifi_networks.csv'
prompt='Press any key to close this window.'

# on_console SECONDS COMMAND: the screen, then "status N" (124: still running
# when the time was up). What comes on stdin is typed; its end closes the
# console's input, which ends any wait for a key.
on_console() {
  local status=0
  timeout "$1" script -qfec "stty cols 1000; $2" /dev/null >screen || status=$?
  sed -e $'s/\e\\[[0-9;?]*[A-Za-z]//g' -e $'s/\r//g' screen
  echo "status $status"
}
# A key each second once the prompt shows (the terminal would echo one typed
# before); none, for longer than on_console waits.
keys() {
  for _ in $(seq 240); do
    ! grep -qF "$prompt" screen 2>/dev/null || break
    sleep 0.5
  done
  for _ in $(seq 60); do sleep 1; printf k; done
}
no_keys() { sleep 21; }

check() {
  if [ "$2" != "$3" ]; then
    printf '%s: the console showed:\n%s\nexpected:\n%s\n' "$1" "$2" "$3"
    exit 1
  fi
}

alone='"$WINE_RUN" "$PREFIX" eduroam5g-launcher.exe'
rm -f screen
check "alone, no key" "$(no_keys | on_console 20 "$alone")" "$lines
${prompt}status 124"
rm -f screen
check "alone, a key" "$(keys | on_console 120 "$alone; echo; echo launcher \$?")" "$lines
${prompt}
launcher 0
status 0"
check "with cmd.exe" "$(on_console 120 '"$WINE_RUN" "$PREFIX" cmd /c eduroam5g-launcher.exe' \
  </dev/null)" "$lines
status 0"
echo "the window stays open for a key only when the launcher is alone on it"
