#!/usr/bin/env bash
# Builds an example installer of the editor (examples/installer), runs it
# silently under this build tree's Wine, and checks what it does to the file
# types and to the editor's folder:
#   installer-test.sh nsis|msi ENVIRONMENT EXAMPLES PRODUCT EDITOR HELPERS WORK
# ENVIRONMENT is this build's Wine set-up (wine-environment.sh), EXAMPLES the
# folder of the example installers, PRODUCT the glyphassoc.exe they install,
# EDITOR a program they install as glyphed.exe, HELPERS the folder of the
# test's helper programs (installer_key_access.exe, which locks a key, and
# installer_classes_dump.exe), WORK a folder of the test's own.
# The real keys of ".ico", ".cur" and ".vtl" change: the test puts back what
# it found, whichever way it ends.
set -euo pipefail

# Wine as wine-run starts it, with address randomisation off (see wine-run).
if [ $((0x$(cat /proc/self/personality 2>/dev/null || echo 0) & 0x40000)) -eq 0 ] &&
   setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R bash "$0" "$@"
fi

kind=$1 environment=$2 examples=$3 product=$4 editor=$5 helpers=$6 work=$7
# shellcheck source=/dev/null
. "$environment"

fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
reg() { "$WINE64" reg "$@" </dev/null 2>/dev/null | tr -d '\r'; }
key_access() { "$WINE" "$helpers/installer_key_access.exe" "$@" </dev/null >/dev/null 2>&1; }

rm -rf "$work"
mkdir -p "$work/files" "$work/saved"
cp "$product" "$work/files/glyphassoc.exe"
cp "$editor" "$work/files/glyphed.exe"
cp "$examples/glyphed.nsi" "$examples/glyphed.wxs" "$work/files/"

# The README quotes the example: every line it quotes (but a "; ..." that
# stands for the rest) is a line of the file.
readme="$examples/../../README.md"
[[ $kind == nsis ]] && example=glyphed.nsi || example=glyphed.wxs
quoted=$(awk -v name="\`examples/installer/$example\`" '
  index($0, name) == 1 { found = 1; next }
  found && /^    / { print; block = 1; next }
  found && block && !/^$/ { exit }' "$readme")
[[ -n $quoted ]] || fail "the README quotes no line of $example"
while IFS= read -r line; do
  line=$(sed 's/^ *//; s/ *$//' <<<"$line")
  [[ -z $line || $line == ';'*'...'* ]] && continue
  sed 's/^ *//; s/ *$//' "$examples/$example" | grep -qxF -- "$line" ||
    fail "the README quotes a line that $example does not have: $line"
done <<<"$quoted"

step "building the $INSTALLER_ARCH $kind installer"
case $kind in
nsis)
  command -v makensis >/dev/null || fail "makensis is missing (Debian package nsis; tools/setup installs it)"
  defines=()
  [[ $INSTALLER_ARCH == x64 ]] && defines=(-DWIN64)
  (cd "$work/files" && makensis -V2 "${defines[@]}" glyphed.nsi) || fail "makensis could not build the installer"
  ;;
msi)
  command -v wixl >/dev/null || fail "wixl is missing (Debian package wixl; tools/setup installs it)"
  defines=(-a x86)
  [[ $INSTALLER_ARCH == x64 ]] && defines=(-a x64 -D Win64=yes)
  (cd "$work/files" && wixl "${defines[@]}" -o glyphed.msi glyphed.wxs) || fail "wixl could not build the package"
  ;;
*) fail "unknown installer kind $kind" ;;
esac

# Makes the prefix the way every test does, under wine-run's lock, and starts
# its server and services.
"$WINE_RUN" cmd /c exit 0 || fail "Wine could not start in $WINEPREFIX"

# A 32-bit installer puts the editor where Windows puts 32-bit programs.
if [[ $INSTALLER_ARCH == x64 ]]; then program_files='Program Files'; else program_files='Program Files (x86)'; fi
folder="$WINEPREFIX/drive_c/$program_files/Glyphix Editor"
folder_windows="C:\\$program_files\\Glyphix Editor"
# What an earlier run that was killed may have left.
remove_editor() {
  rm -rf "$folder"
  for view in 32 64; do
    reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\GlyphixEditor' /f /reg:$view >/dev/null || true
  done
  return 0
}
remove_editor

touched=(.ico .cur .vtl Glyphix4.Icon Glyphix4.Cursor Glyphix4.VantleIcon)
installed=
put_back() {
  status=$?
  set +e
  for key in .ico .cur .vtl; do key_access unlock "$key"; done
  if [[ -n $installed ]]; then
    echo "== removing what the test installed"
    if [[ $kind == msi ]]; then
      "$WINE_RUN" msiexec /qn /x "$(windows_path "$work/files/glyphed.msi")"
    else
      uninstall
    fi
  fi
  remove_editor
  for key in "${touched[@]}"; do
    reg delete "HKCR\\$key" /f >/dev/null
    [[ ! -f $work/saved/$key.reg ]] || reg import "$(windows_path "$work/saved/$key.reg")" >/dev/null ||
      { echo "FAILED: could not put back HKEY_CLASSES_ROOT\\$key (kept in $work/saved)" >&2; status=1; }
  done
  exit "$status"
}
for key in "${touched[@]}"; do
  reg export "HKCR\\$key" "$(windows_path "$work/saved/$key.reg")" /y >/dev/null || true
done
trap put_back EXIT

# The six keys with every subkey and value, type and bytes: equal texts are
# equal keys.
snapshot() {
  "$WINE" "$helpers/installer_classes_dump.exe" "${touched[@]}" </dev/null 2>/dev/null | tr -d '\r' ||
    fail "could not read the keys of HKEY_CLASSES_ROOT"
}
# The text of a string value of HKEY_CLASSES_ROOT ('' names the default
# value), read from a snapshot.
value() {
  awk -v key="[$1]" -v name="\"$2\" " '
    /^\[/ { inside = $0 == key; next }
    inside && index($0, name) == 1 {
      text = substr($0, index($0, " =\"") + 3); print substr(text, 1, length(text) - 1); found = 1; exit }
    END { exit !found }' <<<"$state"
}
expect_value() {
  local found
  found=$(value "$1" "$2") || fail "$3: HKEY_CLASSES_ROOT\\$1 has no value \"$2\""
  [[ $found == "$4" ]] || fail "$3: HKEY_CLASSES_ROOT\\$1 value \"$2\" is \"$found\", not \"$4\""
}
expect_no_value() {
  local found
  found=$(value "$1" "$2") && fail "$3: HKEY_CLASSES_ROOT\\$1 has the value \"$2\" (\"$found\")"
  return 0
}
# The editor's entry in "Programs and Features", in either registry view.
uninstall_entries() {
  for view in 32 64; do
    reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:$view
  done | grep -c 'Glyphix Editor' || true
}

install() {
  if [[ $kind == msi ]]; then
    "$WINE_RUN" msiexec /qn /i "$(windows_path "$work/files/glyphed.msi")" /l*v "$(windows_path "$work/$1.log")"
  else
    "$WINE_RUN" "$work/files/glyphed-setup.exe" /S
  fi
}
# An NSIS uninstaller started by hand copies itself to a temporary folder and
# returns at once; that copy runs in place with "_?=" and is waited for. NSIS
# reads "_?=" only unquoted and last on its command line, which Wine quotes
# when it holds a blank: cmd passes the line on as it is.
uninstall() {
  if [[ $kind == msi ]]; then
    "$WINE_RUN" msiexec /qn /x "$(windows_path "$work/files/glyphed.msi")" /l*v "$(windows_path "$work/$1.log")"
  else
    local copy="glyphed-uninstall-$$.exe" status=0
    cp "$folder/uninstall.exe" "$WINEPREFIX/drive_c/windows/temp/$copy" || return 1
    "$WINE_RUN" cmd /c "C:\\windows\\temp\\$copy /S _?=$folder_windows" || status=$?
    rm -f "$WINEPREFIX/drive_c/windows/temp/$copy"
    return "$status"
  fi
}
nsis_log() {
  local temp
  temp=$("$WINE64" cmd /c echo %TEMP% </dev/null 2>/dev/null | tr -d '\r')
  printf '%s/Glyphix Editor setup.log' "$("$WINE64" winepath -u "$temp" </dev/null 2>/dev/null | tr -d '\r')"
}

# Another program holds ".ico" (with its own "Open with" entry) and ".cur";
# no one holds ".vtl".
for key in "${touched[@]}"; do reg delete "HKCR\\$key" /f >/dev/null || true; done
reg add 'HKCR\.ico' /ve /d OtherEditor.Icon /f >/dev/null
reg add 'HKCR\.ico\OpenWithProgids' /v OtherEditor.Icon /d '' /f >/dev/null
reg add 'HKCR\.cur' /ve /d OtherEditor.Cursor /f >/dev/null
before=$(snapshot)

step "install"
installed=yes
install install || fail "the installer ended with exit code $?"
[[ -f $folder/glyphed.exe && -f $folder/glyphassoc.exe ]] || fail "the installer did not copy the programs to $folder"
[[ $(uninstall_entries) -ge 1 ]] || fail "the installer made no entry in Programs and Features"
state=$(snapshot)
expect_value .ico '' install Glyphix4.Icon
expect_value .cur '' install Glyphix4.Cursor
expect_value .vtl '' install Glyphix4.VantleIcon
expect_value .ico Glyphix4.Backup install OtherEditor.Icon
expect_value .cur Glyphix4.Backup install OtherEditor.Cursor
expect_value '.ico\OpenWithProgids' OtherEditor.Icon install ''
expect_value 'Glyphix4.VantleIcon\shell\open\command' '' install "\"$folder_windows\\glyphed.exe\" \"%1\""
installed_state=$state

step "install again (a repair)"
install repair || fail "the second install ended with exit code $?"
state=$(snapshot)
[[ $state == "$installed_state" ]] ||
  fail "the second install changed the types: $(diff <(echo "$installed_state") <(echo "$state"))"

step "uninstall"
uninstall uninstall || fail "the uninstaller ended with exit code $?"
installed=
state=$(snapshot)
[[ $state == "$before" ]] || fail "the types are not given back exactly: $(diff <(echo "$before") <(echo "$state"))"
[[ ! -e $folder ]] || fail "the uninstaller left $folder: $(ls -A "$folder")"
[[ $(uninstall_entries) == 0 ]] || fail "the uninstaller left the editor's entry in Programs and Features"

step "install with \".cur\" locked: glyphassoc.exe ends with exit code 1"
key_access lock .cur || fail "could not lock HKEY_CLASSES_ROOT\\.cur"
installed=yes
if [[ $kind == nsis ]]; then
  log=$(nsis_log)
  rm -f "$log"
  install locked || fail "the installer stopped on exit code 1 (its exit code $?); it should go on"
  grep -q 'Some file types could not be associated (glyphassoc.exe exit code 1)\.' "$log" ||
    fail "the installer's log does not report exit code 1: $(cat "$log" 2>/dev/null)"
  rm -f "$log"
  state=$(snapshot)
  expect_value .ico '' "locked install" Glyphix4.Icon
  expect_value .vtl '' "locked install" Glyphix4.VantleIcon
  expect_value .cur '' "locked install" OtherEditor.Cursor
  expect_no_value .cur Glyphix4.Backup "locked install"
  key_access unlock .cur || fail "could not unlock HKEY_CLASSES_ROOT\\.cur"
  uninstall unlocked || fail "the uninstaller ended with exit code $?"
  installed=
  state=$(snapshot)
  [[ $state == "$before" ]] || fail "the types are not given back exactly: $(diff <(echo "$before") <(echo "$state"))"

  step "install with a glyphassoc.exe that ends with exit code 2: the installer stops"
  mkdir "$work/two"
  cp "$work/files/glyphed.exe" "$work/files/glyphed.nsi" "$work/two/"
  cp "$helpers/installer_key_access.exe" "$work/two/glyphassoc.exe"
  (cd "$work/two" && makensis -V2 "${defines[@]}" glyphed.nsi) || fail "makensis could not build the installer"
  rm -f "$log"
  installed=yes
  code=0
  "$WINE_RUN" "$work/two/glyphed-setup.exe" /S || code=$?
  # NSIS ends a setup that its script aborted with exit code 2.
  [[ $code == 2 ]] || fail "the installer ended with exit code $code, not 2, on glyphassoc.exe's exit code 2"
  grep -q 'The file types were not associated (glyphassoc.exe exit code 2)\.' "$log" ||
    fail "the installer's log does not report exit code 2: $(cat "$log" 2>/dev/null)"
  rm -f "$log"
  remove_editor
  installed=
else
  # Return="check": the install fails, and its files are taken away again.
  if install locked; then fail "the install succeeded although glyphassoc.exe ended with exit code 1"; fi
  installed=
  grep -E 'Action ended .*: AssociateFileTypes\. Return value' "$work/locked.log" | tail -n 1 |
    grep -qv 'Return value 1\.' || fail "the package's log does not show AssociateFileTypes failing"
  [[ ! -e $folder/glyphed.exe ]] || fail "the failed install left the editor in $folder"
fi
step "passed"
