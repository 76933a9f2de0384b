#!/usr/bin/env bash
# Builds an example installer of the editor (examples/installer) in two
# versions, runs them silently under this build tree's Wine through an
# installer's whole life (install, repair, upgrade, removal, and each of
# these when glyphassoc.exe fails), and checks what each step does to the
# file types and to the editor's folder:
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

# The installer authors' document quotes the example: every line it quotes
# (but a "; ..." that stands for the rest) is a line of the file.
guide="$examples/../../docs/installer-authors.md"
[[ $kind == nsis ]] && example=glyphed.nsi || example=glyphed.wxs
quoted=$(awk -v name="\`examples/installer/$example\`" '
  index($0, name) == 1 { found = 1; next }
  found && /^    / { print; block = 1; next }
  found && block && !/^$/ { exit }' "$guide")
[[ -n $quoted ]] || fail "docs/installer-authors.md quotes no line of $example"
trimmed=$(sed 's/^ *//; s/ *$//' "$examples/$example")
while IFS= read -r line; do
  line=$(sed 's/^ *//; s/ *$//' <<<"$line")
  [[ -z $line || $line == ';'*'...'* ]] && continue
  grep -qxF -- "$line" <<<"$trimmed" || fail "docs/installer-authors.md quotes a line that $example does not have: $line"
done <<<"$quoted"

# Version 1 is the example as it stands; version 2 the same source with the
# next minor version, which upgrades it.
case $kind in
nsis) version1=$(sed -n 's/^ *!define VERSION "\(.*\)"$/\1/p' "$examples/$example") ;;
msi) version1=$(sed -n 's/^ *<?define Version = "\(.*\)" ?>$/\1/p' "$examples/$example") ;;
*) fail "unknown installer kind $kind" ;;
esac
[[ $version1 =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$example names no default version"
version2=$(awk -F. '{ print $1 "." $2 + 1 "." $3 }' <<<"$version1")

# Builds the example, with GLYPHASSOC (default: the product) as its
# glyphassoc.exe, into the folder NAME of the work folder:
#   build NAME VERSION [GLYPHASSOC]
# The package is $work/NAME/glyphed-setup.exe or $work/NAME/glyphed.msi.
build() {
  local folder=$work/$1 version=$2 glyphassoc=${3:-$work/files/glyphassoc.exe}
  mkdir -p "$folder"
  cp "$work/files/glyphed.exe" "$examples/$example" "$folder/"
  cp "$glyphassoc" "$folder/glyphassoc.exe"
  if [[ $kind == nsis ]]; then
    local defines=()
    [[ $INSTALLER_ARCH == x64 ]] && defines=(-DWIN64)
    [[ $version == "$version1" ]] || defines+=("-DVERSION=$version")
    (cd "$folder" && makensis -V2 "${defines[@]}" glyphed.nsi) || fail "makensis could not build the installer"
  else
    # The command that the example names, as an installer author runs it.
    local arguments=("$INSTALLER_ARCH")
    [[ $version == "$version1" ]] || arguments+=("$version")
    (cd "$folder" && "$examples/build-msi" "${arguments[@]}") || fail "build-msi could not build the package"
  fi
}
package() { [[ $kind == nsis ]] && echo "$work/$1/glyphed-setup.exe" || echo "$work/$1/glyphed.msi"; }

step "building the $INSTALLER_ARCH $kind installer, versions $version1 and $version2"
case $kind in
nsis) command -v makensis >/dev/null || fail "makensis is missing (Debian package nsis; tools/setup installs it)" ;;
msi)
  command -v wixl >/dev/null || fail "wixl is missing (Debian package wixl; tools/setup installs it)"
  command -v msibuild >/dev/null || fail "msibuild is missing (Debian package msitools; tools/setup installs it)"
  ;;
esac
build version1 "$version1"
build version2 "$version2"

# Makes the prefix the way every test does, under wine-run's lock, and starts
# its server and services.
"$WINE_RUN" cmd /c exit 0 || fail "Wine could not start in $WINEPREFIX"

# A 32-bit installer puts the editor where Windows puts 32-bit programs.
if [[ $INSTALLER_ARCH == x64 ]]; then program_files='Program Files'; else program_files='Program Files (x86)'; fi
default_folder="$WINEPREFIX/drive_c/$program_files/Glyphix Editor"
default_folder_windows="C:\\$program_files\\Glyphix Editor"
# The NSIS installer may be told another folder, which its upgrades keep.
chosen_folder="$WINEPREFIX/drive_c/Icon Tools/Glyphix"
chosen_folder_windows='C:\Icon Tools\Glyphix'
use_folder() {
  if [[ $1 == chosen ]]; then folder=$chosen_folder folder_windows=$chosen_folder_windows
  else folder=$default_folder folder_windows=$default_folder_windows; fi
}
use_folder default
# Windows Installer runs packages of either kind in a 64-bit service on
# 64-bit Windows; here the 64-bit msiexec runs natively, where the 32-bit
# one would run emulated.
msiexec() { "$WINE64" msiexec "$@" </dev/null; }
# "Programs and Features" lists a 32-bit installer's programs in the 32-bit
# registry view, a 64-bit one's in the 64-bit view.
if [[ $INSTALLER_ARCH == x64 ]]; then uninstall_view=64; else uninstall_view=32; fi
uninstall_entries() {
  reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:$uninstall_view
}
# The product codes of the editor's Windows Installer packages there.
editor_products() {
  uninstall_entries | awk '
    /^HKEY_/ { if (name == "Glyphix Editor" && code ~ /^{/) print code; n = split($0, path, /[\\]/); code = path[n]; name = ""; next }
    $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); name = $0 }
    END { if (name == "Glyphix Editor" && code ~ /^{/) print code }' | sort -u
}
# What an earlier run that was killed may have left.
remove_editor() {
  local product
  for product in $(editor_products); do msiexec /qn /x "$product" || true; done
  rm -rf "$default_folder" "$chosen_folder"
  for view in 32 64; do
    reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\GlyphixEditor' /f /reg:$view >/dev/null || true
  done
  return 0
}
remove_editor

touched=(.ico .cur .vtl Glyphix4.Icon Glyphix4.Cursor Glyphix4.VantleIcon)
# The package of the editor installed now, which the test removes when it ends early.
installed=
put_back() {
  status=$?
  set +e
  for key in .ico .cur .vtl; do key_access unlock "$key"; done
  if [[ -n $installed ]]; then
    echo "== removing what the test installed"
    uninstall cleanup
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
# The keys as they are now must be STATE (a snapshot taken before).
expect_state() {
  state=$(snapshot)
  [[ $state == "$1" ]] || fail "$2: $(diff <(echo "$1") <(echo "$state"))"
}
# The three types associated with the editor in $folder: ".ico" and ".cur"
# keeping the other program's value.
expect_associated() {
  state=$(snapshot)
  expect_value .ico '' "$1" Glyphix4.Icon
  expect_value .cur '' "$1" Glyphix4.Cursor
  expect_value .vtl '' "$1" Glyphix4.VantleIcon
  expect_value .ico Glyphix4.Backup "$1" OtherEditor.Icon
  expect_value .cur Glyphix4.Backup "$1" OtherEditor.Cursor
  expect_value '.ico\OpenWithProgids' OtherEditor.Icon "$1" ''
  expect_value 'Glyphix4.VantleIcon\shell\open\command' '' "$1" "\"$folder_windows\\glyphed.exe\" \"%1\""
}
# The versions of the editor in "Programs and Features", one a line.
editor_versions() {
  uninstall_entries | awk '
    /^HKEY_/ { if (name == "Glyphix Editor") print version; name = version = ""; next }
    $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); name = $0 }
    $1 == "DisplayVersion" { version = $3 }
    END { if (name == "Glyphix Editor") print version }' | sort -u
}
expect_installed() {
  [[ -f $folder/glyphed.exe && -f $folder/glyphassoc.exe ]] || fail "$1: the programs are not in $folder"
  [[ $(editor_versions) == "$2" ]] ||
    fail "$1: Programs and Features lists the editor as \"$(editor_versions)\", not as version $2 alone"
}
# Where the Windows Installer package keeps the folder it installed into.
installed_folder_key='HKLM\Software\Glyphix\Glyphix Editor'
expect_removed() {
  [[ ! -e $default_folder && ! -e $chosen_folder ]] ||
    fail "$1: the editor's folder is left: $(ls -A "$default_folder" "$chosen_folder" 2>&1)"
  [[ -z $(editor_versions) ]] || fail "$1: Programs and Features still lists the editor"
  ! reg query "$installed_folder_key" /reg:$uninstall_view >/dev/null ||
    fail "$1: $installed_folder_key is left: $(reg query "$installed_folder_key" /reg:$uninstall_view)"
}

# install PACKAGE LOG [ARGUMENT...]: LOG names the file in the work folder
# where Windows Installer logs its run.
install() {
  local package=$1 log=$2
  shift 2
  installed=$package
  if [[ $kind == msi ]]; then
    msiexec /qn /i "$(windows_path "$package")" /l*v "$(windows_path "$work/$log.log")" "$@"
  else
    "$WINE_RUN" "$package" /S "$@"
  fi
}
# uninstall LOG [PROPERTY...]: removes the editor installed in $folder.
# An NSIS uninstaller started by hand copies itself to a temporary folder
# and returns at once; that copy runs in place with "_?=" and is waited for.
# NSIS reads "_?=" only unquoted and last on its command line, which Wine
# quotes when it holds a blank: cmd passes the line on as it is.
uninstall() {
  local log=$1 status=0
  shift
  if [[ $kind == msi ]]; then
    msiexec /qn /x "$(windows_path "$installed")" /l*v "$(windows_path "$work/$log.log")" "$@" || status=$?
  else
    local copy="glyphed-uninstall-$$.exe"
    cp "$folder/uninstall.exe" "$WINEPREFIX/drive_c/windows/temp/$copy" || return 1
    "$WINE_RUN" cmd /c "C:\\windows\\temp\\$copy /S _?=$folder_windows" || status=$?
    rm -f "$WINEPREFIX/drive_c/windows/temp/$copy"
  fi
  installed=
  return "$status"
}
# Runs a glyphassoc.exe, as the user's dialog changes the types, or to give
# them back where an uninstaller could not.
glyphassoc() {
  "$WINE" "$@" </dev/null >/dev/null 2>&1 || fail "glyphassoc.exe ${*:2} ended with exit code $?"
}
# The system's folder of logs, which only administrators write, where the
# installers' logs go.
logs=$("$WINE64" cmd /c echo %WINDIR%\\Logs </dev/null 2>/dev/null | tr -d '\r')
logs=$("$WINE64" winepath -u "$logs" </dev/null 2>/dev/null | tr -d '\r')
# Windows has it; wine-run makes it where the prefix lacks it.
[[ -d $logs ]] || fail "the prefix has no %WINDIR%\\Logs, where both examples keep their records"
# What the NSIS installer reports.
setup_log="$logs/Glyphix Editor setup.log"
expect_reported() {
  grep -qF -- "$2" "$setup_log" || fail "$1: the setup log does not say \"$2\": $(cat "$setup_log" 2>/dev/null)"
}
# What glyphassoc.exe records of its runs (/LOG); the test empties it before
# a step whose record it reads. Both examples write it there.
glyphassoc_log="$logs/Glyphix Editor glyphassoc.log"
expect_logged() {
  tr -d '\r' <"$glyphassoc_log" 2>/dev/null | grep -E -- "$2" >/dev/null ||
    fail "$1: glyphassoc.exe's log has no line like \"$2\": $(cat "$glyphassoc_log" 2>/dev/null)"
}

# Another program holds ".ico" (with its own "Open with" entry) and ".cur";
# no one holds ".vtl".
for key in "${touched[@]}"; do reg delete "HKCR\\$key" /f >/dev/null || true; done
reg add 'HKCR\.ico' /ve /d OtherEditor.Icon /f >/dev/null
reg add 'HKCR\.ico\OpenWithProgids' /v OtherEditor.Icon /d '' /f >/dev/null
reg add 'HKCR\.cur' /ve /d OtherEditor.Cursor /f >/dev/null
before=$(snapshot)
rm -f "$setup_log"

step "install version $version1"
if [[ $kind == nsis ]]; then
  # Into a folder of the user's choice, which a reinstall and an upgrade find.
  use_folder chosen
  # NSIS reads /D= only unquoted and last, as it reads "_?=" (see uninstall).
  installed=$(package version1)
  "$WINE_RUN" cmd /c "$(windows_path "$installed") /S /D=$folder_windows" || fail "the installer ended with exit code $?"
else
  install "$(package version1)" install || fail "the installer ended with exit code $?"
fi
expect_installed install "$version1"
expect_associated install

step "the user releases \".cur\"; a repair (and for Windows Installer a modify) keeps that choice"
glyphassoc "$folder/glyphassoc.exe" /RELEASE:cur
state=$(snapshot)
chosen=$state
expect_value .cur '' "the user's release" OtherEditor.Cursor
if [[ $kind == nsis ]]; then
  # Told another folder, the setup goes into the installed copy's all the
  # same: a second copy would leave the first one's uninstaller to release
  # the types of this one, and the uninstall entry would name only one.
  "$WINE_RUN" cmd /c "$(windows_path "$(package version1)") /S /D=$default_folder_windows" ||
    fail "the second install ended with exit code $?"
  [[ ! -e $default_folder ]] || fail "the second install, told /D=$default_folder_windows, made a second copy there"
  expect_reported repair "Glyphix Editor $version1 is installed in $folder_windows: this setup installs into that folder, not into $default_folder_windows."
else
  # What "msiexec /f" asks for: Wine's msiexec /f fails on this package
  # (exit code 69 with its path, 1 with its product code).
  install "$installed" repair REINSTALL=ALL REINSTALLMODE=vomus || fail "the repair ended with exit code $?"
  expect_state "$chosen" "the repair changed the types"
  install "$installed" modify ADDLOCAL=Complete || fail "the modify ended with exit code $?"
fi
expect_installed repair "$version1"
expect_state "$chosen" "the repair or the modify changed the types"

step "upgrade to version $version2"
install "$(package version2)" upgrade || fail "the upgrade ended with exit code $?"
expect_installed upgrade "$version2"
if [[ $kind == nsis ]]; then
  [[ ! -e $default_folder ]] || fail "the upgrade went into $default_folder, not into $folder"
  expect_state "$chosen" "the upgrade changed the types"
else
  # Wine's msiexec removes the older product with "msiexec /i {product}
  # REMOVE=ALL" (RemoveExistingProducts in dlls/msi/action.c), without the
  # UPGRADINGPRODUCTCODE that Windows Installer sets for that removal: so
  # here the older product's removal releases the types, which it keeps on
  # Windows. That the newer product associated none of them shows here; the
  # older one's removal as Windows Installer runs it is shown next, and the
  # rest in the package's tables.
  expect_state "$before" "the upgrade, as Wine's msiexec runs it, did not leave every type released"
  echo "upgrade: the newer product associated no type; Wine's removal of the older one released them"

  step "the removal of the older product inside an upgrade, as Windows Installer runs it, keeps the types"
  glyphassoc "$folder/glyphassoc.exe" /ASSOCIATE:ico,vtl
  expect_state "$chosen" "the user's association"
  uninstall upgrade-removal UPGRADINGPRODUCTCODE='{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}' ||
    fail "the removal ended with exit code $?"
  expect_removed "the removal inside an upgrade"
  expect_state "$chosen" "the removal inside an upgrade changed the types"
  glyphassoc "$work/files/glyphassoc.exe" /RELEASE
  expect_state "$before" "the types are not given back exactly"

  step "the package's tables: what Wine's msiexec cannot show"
  command -v msiinfo >/dev/null || fail "msiinfo is missing (Debian package msitools)"
  table() { msiinfo export "$(package version2)" "$1" | tr -d '\r' | tail -n +4; }
  # Custom action types: 18 runs an installed exe; 0x40 ignores its exit
  # code; 0x400 runs it in the install script, with 0x100 only in the
  # rollback of a failed install; 0x800 not impersonated.
  for row in AssociateFileTypes:3090 RollbackAssociateFileTypes:3410 ReleaseFileTypes:3154; do
    type=$(table CustomAction | awk -F'\t' -v action="${row%:*}" '$1 == action { print $2 }')
    [[ $type == "${row#*:}" ]] || fail "the action ${row%:*} has the type $type, not ${row#*:}"
  done
  # Windows Installer runs a failed install's rollback in reverse order: the
  # rollback action, after InstallFiles and before the association, with
  # its condition, releases the types before the files are taken away.
  # The older product is removed inside the install's transaction, before
  # anything else: a failed upgrade puts it back.
  sequence=$(table InstallExecuteSequence | sort -t$'\t' -k3,3n)
  order=$(cut -f1 <<<"$sequence" | tr '\n' ' ')
  [[ $order == *" InstallInitialize RemoveExistingProducts "* ]] ||
    fail "RemoveExistingProducts does not follow InstallInitialize: $order"
  [[ $order == *" InstallFiles RollbackAssociateFileTypes AssociateFileTypes "* ]] ||
    fail "the rollback action does not come between InstallFiles and AssociateFileTypes: $order"
  [[ $(grep -P '^(Rollback)?AssociateFileTypes\t' <<<"$sequence" | cut -f2 | sort -u | wc -l) == 1 ]] ||
    fail "the rollback action and the association have other conditions: $(grep AssociateFileTypes <<<"$sequence")"
fi

step "a downgrade to version $version1 is refused before it changes anything"
if [[ -z $installed ]]; then
  install "$(package version2)" downgrade-base || fail "the installer ended with exit code $?"
  expect_associated "install of version $version2"
fi
upgraded=$installed
state=$(snapshot)
upgraded_state=$state
code=0
install "$(package version1)" downgrade || code=$?
installed=$upgraded
if [[ $kind == nsis ]]; then
  # NSIS ends a setup that its script aborted with exit code 2.
  [[ $code == 2 ]] || fail "the downgrade ended with exit code $code, not 2"
  expect_reported downgrade "A newer version of Glyphix Editor ($version2) is already installed: version $version1 was not installed."
else
  # A launch condition that fails ends msiexec with ERROR_INSTALL_FAILURE,
  # 1603, which reaches this test as 1603 & 255: 67. Windows Installer
  # writes the condition's text into its log; Wine's writes only that
  # LaunchConditions failed (shown by the tables below).
  [[ $code == $((1603 & 255)) ]] || fail "the downgrade ended with exit code $code, not 1603"
  grep -q '^Property(S): WIX_DOWNGRADE_DETECTED = {' "$work/downgrade.log" ||
    fail "the package's log does not show the newer version found"
  grep -q 'Action ended .*: LaunchConditions\. Return value [^1]\.' "$work/downgrade.log" ||
    fail "the package's log does not show LaunchConditions refusing the downgrade"
  launch=$(table LaunchCondition)
  [[ $launch == $'NOT WIX_DOWNGRADE_DETECTED\tA newer version of [ProductName] is already installed.' ]] ||
    fail "the package's launch conditions are not the downgrade's alone: $launch"
fi
expect_installed downgrade "$version2"
expect_state "$upgraded_state" "the refused downgrade changed the types"
[[ ! -e $default_folder || $folder == "$default_folder" ]] || fail "the refused downgrade made $default_folder"

step "uninstall with \".vtl\" locked: the removal completes, and gives back the other types exactly"
[[ -n $installed ]] || { install "$(package version2)" install-again || fail "the installer ended with exit code $?"; }
key_access lock .vtl || fail "could not lock HKEY_CLASSES_ROOT\\.vtl"
rm -f "$glyphassoc_log"
uninstall locked-uninstall || fail "the uninstaller ended with exit code $?"
expect_removed "locked uninstall"
state=$(snapshot)
expect_value .vtl '' "locked uninstall" Glyphix4.VantleIcon
expect_logged "locked uninstall" '\.vtl: before "Glyphix4\.VantleIcon", not released \(error 5: '
expect_logged "locked uninstall" ' exit code 1$'
[[ $kind == msi ]] || expect_reported "locked uninstall" "Some file types could not be released (glyphassoc.exe exit code 1)."
key_access unlock .vtl || fail "could not unlock HKEY_CLASSES_ROOT\\.vtl"
glyphassoc "$work/files/glyphassoc.exe" /RELEASE:vtl
expect_state "$before" "the types are not given back exactly"
use_folder default

step "uninstall with glyphassoc.exe missing: the removal completes"
install "$(package version2)" install-again || fail "the installer ended with exit code $?"
expect_associated "install again"
installed_state=$state
rm "$folder/glyphassoc.exe"
uninstall missing-uninstall || fail "the uninstaller ended with exit code $?"
expect_removed "uninstall without glyphassoc.exe"
expect_state "$installed_state" "the uninstall without glyphassoc.exe changed the types"
[[ $kind == msi ]] || expect_reported "uninstall without glyphassoc.exe" \
  "glyphassoc.exe could not be started (Windows refuses with error 740 when the setup is not elevated): the file types were not released."
glyphassoc "$work/files/glyphassoc.exe" /RELEASE
expect_state "$before" "the types are not given back exactly"

if [[ $kind == msi ]]; then
  # Each way a product or its feature goes, from a folder of the user's
  # choice: the package finds that folder again, releases the types with the
  # glyphassoc.exe there, and removes it.
  use_folder chosen
  for removal in "msiexec /x:" "REMOVE=ALL:REMOVE=ALL" "the removal of its feature:REMOVE=Complete"; do
    IFS=: read -r way property <<<"$removal"
    name=${property:-x}
    step "install into INSTALLDIR=$folder_windows and remove by $way: the types are released, and nothing is left"
    install "$(package version2)" "chosen-$name" "INSTALLDIR=$folder_windows" || fail "the installer ended with exit code $?"
    expect_installed "install into $folder_windows" "$version2"
    [[ ! -e $default_folder ]] || fail "the install into $folder_windows made $default_folder"
    expect_associated "install into $folder_windows"
    if [[ -z $property ]]; then
      uninstall "removed-$name" || fail "msiexec /x ended with exit code $?"
    else
      install "$installed" "removed-$name" "$property" || fail "msiexec /i $property ended with exit code $?"
      installed=
    fi
    expect_removed "the removal by $way"
    expect_state "$before" "the removal by $way did not give the types back exactly"
  done
  use_folder default
fi

step "install with \".cur\" locked: glyphassoc.exe ends with exit code 1"
key_access lock .cur || fail "could not lock HKEY_CLASSES_ROOT\\.cur"
rm -f "$glyphassoc_log"
if [[ $kind == nsis ]]; then
  # The editor is installed; the type left over is reported.
  install "$(package version2)" locked || fail "the installer stopped on exit code 1 (its exit code $?); it should go on"
  expect_reported "locked install" "Some file types could not be associated (glyphassoc.exe exit code 1)."
  expect_logged "locked install" '\.cur: before "OtherEditor\.Cursor", not associated \(error 5: '
  state=$(snapshot)
  expect_value .ico '' "locked install" Glyphix4.Icon
  expect_value .vtl '' "locked install" Glyphix4.VantleIcon
  expect_value .cur '' "locked install" OtherEditor.Cursor
  expect_no_value .cur Glyphix4.Backup "locked install"
  key_access unlock .cur || fail "could not unlock HKEY_CLASSES_ROOT\\.cur"
  uninstall unlocked || fail "the uninstaller ended with exit code $?"
  expect_removed uninstall
  expect_state "$before" "the types are not given back exactly"

  # An uninstaller that a script waits for runs in place and cannot delete
  # itself: what is left of the editor is its uninstaller, in its folder.
  step "an uninstaller run in place (_?=) leaves itself; the next install is a first install, and associates"
  install "$(package version2)" in-place || fail "the installer ended with exit code $?"
  expect_associated "install before the uninstall in place"
  "$WINE_RUN" cmd /c "cd /d $folder_windows && uninstall.exe /S _?=$folder_windows" ||
    fail "the uninstaller run in place ended with exit code $?"
  installed=
  [[ -z $(editor_versions) ]] || fail "the uninstall in place left the editor in Programs and Features"
  expect_state "$before" "the uninstall in place did not give the types back exactly"
  [[ -f $folder/uninstall.exe ]] || fail "the uninstaller run in place deleted itself: this step shows nothing"
  install "$(package version2)" after-in-place || fail "the installer ended with exit code $?"
  expect_installed "install after the uninstall in place" "$version2"
  expect_associated "install after the uninstall in place"
  uninstall after-in-place || fail "the uninstaller ended with exit code $?"
  expect_removed "uninstall after the uninstall in place"
  expect_state "$before" "the types are not given back exactly"

  # The installer's own helper, named glyphassoc.exe, reads no request of
  # it; a file that is not a program does not start.
  echo "not a program" >"$work/not-a-program"
  for failure in "two:exit code 2:$helpers/installer_key_access.exe:The file types were not associated (glyphassoc.exe exit code 2), and the editor was not installed." \
                 "broken:no program:$work/not-a-program:glyphassoc.exe could not be started (Windows refuses with error 740 when the setup is not elevated): the file types were not associated, and the editor was not installed."; do
    IFS=: read -r name what program report <<<"$failure"
    step "install with a glyphassoc.exe that ends with $what: nothing is installed"
    build "$name" "$version2" "$program"
    code=0
    install "$(package "$name")" failed || code=$?
    installed=
    # NSIS ends a setup that its script aborted with exit code 2.
    [[ $code == 2 ]] || fail "the installer ended with exit code $code, not 2, when glyphassoc.exe failed"
    expect_reported "failed install" "$report"
    expect_removed "failed install"
    expect_state "$before" "the failed install changed the types"
  done
else
  # Return="check": the install fails, and the files are taken away again.
  if install "$(package version2)" locked; then fail "the install succeeded although glyphassoc.exe ended with exit code 1"; fi
  installed=
  grep -E 'Action ended .*: AssociateFileTypes\. Return value' "$work/locked.log" | tail -n 1 |
    grep -qv 'Return value 1\.' || fail "the package's log does not show AssociateFileTypes failing"
  expect_logged "failed install" '\.cur: before "OtherEditor\.Cursor", not associated \(error 5: '
  key_access unlock .cur || fail "could not unlock HKEY_CLASSES_ROOT\\.cur"
  expect_removed "failed install"
  # Wine's msiexec removes the installed files before it runs the rollback
  # script, where Windows Installer runs the script in reverse order: here
  # the rollback action finds no glyphassoc.exe ("can't find executable" in
  # dlls/msi/custom.c), and the types that the association did are left.
  # What Windows Installer does is shown by the tables above.
  state=$(snapshot)
  expect_value .ico '' "failed install, as Wine's msiexec rolls it back" Glyphix4.Icon
  expect_value .vtl '' "failed install, as Wine's msiexec rolls it back" Glyphix4.VantleIcon
  expect_value .cur '' "failed install, as Wine's msiexec rolls it back" OtherEditor.Cursor
  echo "failed install: Wine's msiexec ran the rollback action after the files were gone"
  glyphassoc "$work/files/glyphassoc.exe" /RELEASE
  expect_state "$before" "the types are not given back exactly"
fi
step "passed"
