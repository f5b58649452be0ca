#!/usr/bin/env bash
# Runs the Command Prompt blocks of docs/it-guide.md marked
# "<!-- wine-test: NAME -->" under Wine, as the guide gives them (the
# ProductCode and the package's file name put in), and checks what each does:
# - install.cmd from a content folder: the programs and the copied tool, no
#   log-on entry; from a folder without the package: nothing installed, and
#   Wine's code for it (Windows gives 1619);
# - the log-on entry switched on and off by ProductCode, with msiexec and
#   with the startup scripts (each run twice: the second changes nothing and
#   starts no msiexec), and its value read with reg query;
# - the removal by ProductCode: nothing left; the same once more, and the
#   startup script with nothing installed: 1605, nothing installed;
# - install.cmd ADDLOCAL=ConnectAtLogOn: installed with the log-on entry;
#   switched off and on again by ProductCode, the rest of eduroam5g kept;
# - the user's data removed: the folder and the key gone.
# Usage: it_guide_commands.sh PREFIX PACKAGE.msi TOOL WORK   (PREFIX: a Wine
# prefix whose session is running, with no eduroam5g installed; TOOL: the
# wifiinfoview.exe to deploy; WORK: a folder to make, for the content folders)
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: it_guide_commands.sh PREFIX PACKAGE.msi TOOL WORK" >&2; exit 2; }
prefix=$1
package=$2
tool=$3
work=$4
cd "$(dirname "$0")/../.."
root=$PWD
guide=docs/it-guide.md
export LC_ALL=C.UTF-8

fail() {
  echo "it_guide_commands: $*" >&2
  exit 1
}
windows_path() { echo "Z:${1//\//\\}"; }
wine() { "$root/scripts/wine-run" "$prefix" "$@"; }
property() { msiinfo export "$package" Property | tr -d '\r' | sed -n "s/^$1\t//p"; }
product_code=$(property ProductCode)
package_name=eduroam5g-$(property ProductVersion)-windows-x64.msi

# The block marked NAME, with the ProductCode and the package's name put in.
block() {
  awk -v mark="<!-- wine-test: $1 -->" '
    $0 == mark { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```/ { exit }
    found == 2 { print }' "$guide" |
    sed -e "s/{ProductCode}/$product_code/g" -e "s/eduroam5g-VERSION-windows-x64\.msi/$package_name/g"
}

# call_script FOLDER SCRIPT: SCRIPT run by cmd.exe in FOLDER. Sets status
# (its whole exit code, not the low byte that reaches Linux) and output.
# A cmd.exe of its own, not "call": Wine's cmd.exe loses a called script's
# "exit /b" code.
call_script() {
  printf '%s\r\n' "@cmd /c $2" "@echo status %ERRORLEVEL%" >"$1/run-script.cmd"
  output=$(cd "$1" && wine cmd.exe /c run-script.cmd </dev/null 2>&1 | tr -d '\r') || true
  status=$(sed -n 's/^status \([0-9-]*\)$/\1/p' <<<"$output" | tail -n 1)
  output=$(sed '/^status [0-9-]*$/d' <<<"$output")
  [ -n "$status" ] || fail "$2: no status; it printed:"$'\n'"$output"
}
# write_block NAME FILE: the block as a .cmd file, CR LF as Notepad saves it.
write_block() {
  local text
  text=$(block "$1")
  [ -n "$text" ] || fail "$guide has no block marked \"wine-test: $1\""
  sed 's/$/\r/' <<<"$text" >"$2"
}
# run NAME: block NAME, called in WORK.
run() {
  write_block "$1" "$work/$1.cmd"
  call_script "$work" "$1.cmd"
}
expect_status() {
  [ "$status" = "$2" ] || fail "$1: status $status, expected $2; it printed:"$'\n'"$output"
}

unix_path() { wine winepath.exe -u "$(wine cmd.exe /c echo "$1" | tr -d '\r"')" | tr -d '\r'; }
installed=$prefix/drive_c/Program\ Files/eduroam5g
# The log-on entry is the background task, which Task Scheduler keeps as a file.
log_on_entry=$prefix/drive_c/windows/system32/tasks/eduroam5g
logs=$(unix_path '%SystemRoot%\Logs')
# Windows has the folder from the start; a new Wine prefix may not.
mkdir -p "$logs"

rm -rf "$work"
mkdir -p "$work/content/WifiInfoView" "$work/no-package"
cp "$package" "$work/content/$package_name"
cp "$tool" "$work/content/WifiInfoView/wifiinfoview.exe"
for folder in content no-package; do
  write_block install.cmd "$work/$folder/install.cmd"
done

# install.cmd as the management tools run it, from its content folder.
# Windows' msiexec returns 1619 for a package it cannot open; Wine's gives 2
# (ERROR_FILE_NOT_FOUND) for one that is not there.
call_script "$work/no-package" install.cmd
[ "$status" -eq 2 ] && [ ! -e "$installed" ] ||
  fail "install.cmd without the package: status $status, expected Wine's 2 and nothing installed"
call_script "$work/content" install.cmd
[ "$status" -eq 0 ] && [ -f "$installed/eduroam5g.exe" ] && [ -f "$installed/eduroam5g-launcher.exe" ] &&
  cmp -s "$tool" "$installed/wifiinfoview.exe" && [ ! -e "$log_on_entry" ] &&
  [ -s "$logs/eduroam5g-install.log" ] ||
  fail "install.cmd: exit status $status; expected 0, the programs, the tool, no log-on entry" \
    "and the log $logs/eduroam5g-install.log"
echo "install.cmd: Wine's 2 (Windows' 1619) without the package beside it; with it, 0: the" \
  "programs and the tool."

# The detection value: reg query's status and line, and the entry itself.
expect_entry() {
  run detect-log-on
  if [ "$2" = on ]; then
    expect_status "$1, then detect-log-on" 0
    grep -Eq '^ +ConnectAtLogOn +REG_DWORD +0x1$' <<<"$output" && [ -f "$log_on_entry" ] ||
      fail "$1: expected the log-on entry and its value; reg query printed:"$'\n'"$output"
  else
    expect_status "$1, then detect-log-on" 1
    [ ! -e "$log_on_entry" ] || fail "$1: the log-on entry is still there"
  fi
  [ -f "$installed/eduroam5g.exe" ] || fail "$1: eduroam5g is gone"
}
expect_entry "install.cmd" off
run log-on-entry-on
expect_status log-on-entry-on 0
expect_entry log-on-entry-on on
run log-on-entry-off
expect_status log-on-entry-off 0
expect_entry log-on-entry-off off
echo "Log-on entry by ProductCode: on, then off; reg query shows each."

# A startup script switches once: run again, it starts no msiexec (no log).
for state in on off; do
  for round in first second; do
    rm -f "$logs/eduroam5g-log-on.log"
    run "startup-script-$state"
    expect_status "startup-script-$state ($round run)" 0
    expect_entry "startup-script-$state ($round run)" "$state"
    if [ "$round" = first ]; then
      [ -s "$logs/eduroam5g-log-on.log" ] || fail "startup-script-$state: msiexec wrote no log"
    else
      [ ! -e "$logs/eduroam5g-log-on.log" ] || fail "startup-script-$state ran msiexec again"
    fi
  done
done
echo "Startup scripts: each switches the entry once, and a second run leaves it."

run uninstall
expect_status uninstall 0
[ ! -e "$installed" ] || fail "uninstall left $installed"
# Windows Installer's 1605: the product is not installed. Nothing changes.
run uninstall
expect_status "uninstall once more" 1605
run startup-script-on
expect_status "startup-script-on with nothing installed" 1605
[ ! -e "$installed" ] || fail "startup-script-on with nothing installed installed $installed"
echo "Removed by ProductCode; again, and the startup script then: 1605, nothing installed."

# install.cmd hands on what follows it.
call_script "$work/content" "install.cmd ADDLOCAL=ConnectAtLogOn"
expect_status "install.cmd ADDLOCAL=ConnectAtLogOn" 0
expect_entry "install.cmd ADDLOCAL=ConnectAtLogOn" on
# Installed with the entry alone asked for, the entry goes and the rest stays.
run log-on-entry-off
expect_status "install.cmd ADDLOCAL=ConnectAtLogOn, then log-on-entry-off" 0
expect_entry "install.cmd ADDLOCAL=ConnectAtLogOn, then log-on-entry-off" off
# Still installed: listed in Add/Remove Programs, with the Start-menu entry's
# value (a removed product can leave its files behind).
wine reg.exe query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code" \
  >/dev/null 2>&1 && wine reg.exe query 'HKLM\Software\eduroam5g' /v StartMenu /reg:64 >/dev/null 2>&1 &&
  [ -f "$installed/eduroam5g-launcher.exe" ] && cmp -s "$tool" "$installed/wifiinfoview.exe" ||
  fail "log-on-entry-off after install.cmd ADDLOCAL=ConnectAtLogOn removed more than the entry"
run log-on-entry-on
expect_status "install.cmd ADDLOCAL=ConnectAtLogOn, then off, then log-on-entry-on" 0
expect_entry "install.cmd ADDLOCAL=ConnectAtLogOn, then off, then log-on-entry-on" on
run uninstall
expect_status uninstall 0
[ ! -e "$installed" ] && [ ! -e "$log_on_entry" ] || fail "uninstall left $installed or the entry"
echo "install.cmd ADDLOCAL=ConnectAtLogOn: installed with the log-on entry; the entry off by" \
  "ProductCode, eduroam5g kept; on again; removed."

# The product's removal leaves each user's data; the guide's commands remove it.
user_data=$(unix_path '%LOCALAPPDATA%\eduroam5g')
mkdir -p "$user_data"
echo "2026-12-15T09:02:37+01:00" >"$user_data/eduroam5g.log"
echo "eduroam,02:00:00:00:00:01" >"$user_data/wifi_networks.previous.csv"
wine reg.exe add 'HKCU\Software\eduroam5g' /v LastOutcome /t REG_SZ /d connected /f >/dev/null
run remove-user-data
expect_status remove-user-data 0
[ ! -e "$user_data" ] || fail "remove-user-data left $user_data"
! wine reg.exe query 'HKCU\Software\eduroam5g' >/dev/null 2>&1 ||
  fail "remove-user-data left HKCU\Software\eduroam5g"
run remove-user-data
expect_status "remove-user-data with nothing there" 1
echo "remove-user-data: the user's folder and key gone; once more, reg delete's 1."
