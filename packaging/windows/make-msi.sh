#!/bin/sh
# Makes the Windows installer from the staged folder of the Windows zip.
# Usage: packaging/windows/make-msi.sh STAGE VERSION OUTPUT.msi   (from the repository's root;
# needs Debian's wixl and msitools)
set -eu
cd "$(dirname "$0")/../.."
stage=$1 version=$2 out=$3
# wixl finds sources by names relative to where it runs.
stage=$(realpath --relative-to=. "$stage")
wixl -a x64 -D Version="$version" -D Stage="$stage" -D Icon=assets/icon/velmora.ico \
    -o "$out" packaging/windows/velmora.wxs

# The tables' text in code page 932, then the Japanese names of the shortcuts.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$out" -i "$work/_ForceCodepage.idt"
sql() { msibuild "$out" -q "$1"; }
name() {
    sql "UPDATE \`Shortcut\` SET \`Name\` = '$2', \`Description\` = 'Jw_cad の図面を 3D に変換' WHERE \`Shortcut\` = '$1'"
}
name MenuWindow 'Velmora'
name MenuReadme 'VELREADM|Velmora 読んでください'
name SendToWindow 'VELSENDT|Velmora (3D に変換)'

# The program folder at the end of this user's PATH ("[~];" appends; "-" takes it back at
# removal), written after the registry and removed before the files.
sql "CREATE TABLE \`Environment\` (\`Environment\` CHAR(72) NOT NULL, \`Name\` CHAR(255) NOT NULL LOCALIZABLE, \`Value\` CHAR(255) LOCALIZABLE, \`Component_\` CHAR(72) NOT NULL PRIMARY KEY \`Environment\`)"
sql "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('Path', '-PATH', '[~];[INSTALLDIR]', 'Programs')"
sql "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)"
sql "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"

# The settings file the window writes into the user's folder goes with the program.
sql "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`FileName\`, \`DirProperty\`, \`InstallMode\`) VALUES ('RemoveSettings', 'UserSettings', 'velmora.dat', 'UserSettings', 2)"
