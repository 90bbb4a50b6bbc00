#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: every file a
# user expects is in it, lintian finds no error, the programs run from a
# scratch root, the desktop metadata validates and every manual page renders
# without a warning.
#   scripts/package_check.sh [--no-install]
set -uo pipefail
cd "$(dirname "$0")/.."

deb=$(bash scripts/package.sh "$@") || { echo "package_check: the package did not build" >&2; exit 1; }
echo "== checking $deb"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^project(Tolvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $(dpkg-deb -f "$deb" Version) == "$version"-* ]] ||
  fail "package version $(dpkg-deb -f "$deb" Version) is not CMake's $version"
[[ $(basename "$deb") == "tolvane_$(dpkg-deb -f "$deb" Version)_amd64.deb" ]] ||
  fail "file name $(basename "$deb")"
changelog_version=$(sed -n '1s/^tolvane (\([^)]*\)).*/\1/p' res/debian/changelog)
[[ $changelog_version == "$(dpkg-deb -f "$deb" Version)" ]] ||
  fail "the changelog's last entry is $changelog_version, the package $(dpkg-deb -f "$deb" Version)"
[[ -n $(dpkg-deb -f "$deb" Depends) ]] || fail "no Depends worked out from the binaries"

expected=(
  usr/bin/tolvane
  usr/bin/tolvane-cli
  usr/share/applications/org.tolvane.Tolvane.desktop
  usr/share/metainfo/org.tolvane.Tolvane.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/tolvane.svg
  usr/share/icons/hicolor/48x48/apps/tolvane.png
  usr/share/icons/hicolor/128x128/apps/tolvane.png
  usr/share/tolvane/tolvane.html
  usr/share/man/man1/tolvane-cli.1.gz
  usr/share/man/man1/tolvane.1.gz
  usr/share/man/zh_CN/man1/tolvane-cli.1.gz
  usr/share/man/zh_CN/man1/tolvane.1.gz
  usr/share/bash-completion/completions/tolvane-cli
  usr/share/doc/tolvane/copyright
  usr/share/doc/tolvane/changelog.Debian.gz
)
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||')
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports an error"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

echo "== the installed programs"
for program in tolvane tolvane-cli; do
  file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
out=$("$root/usr/bin/tolvane-cli" --version) || fail "tolvane-cli --version exits with $?"
[[ $out == "tolvane-cli $version" ]] || fail "tolvane-cli --version says '$out', not '$version'"
out=$("$root/usr/bin/tolvane-cli" --help) || fail "tolvane-cli --help exits with $?"
[[ $out == Usage:* ]] || fail "tolvane-cli --help prints no usage"
for size in 48 128; do
  file "$root/usr/share/icons/hicolor/${size}x$size/apps/tolvane.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size} px icon is not a $size x $size PNG"
done

echo "== desktop entry and AppStream metadata"
out=$(desktop-file-validate "$root/usr/share/applications/org.tolvane.Tolvane.desktop" 2>&1) &&
  [[ -z $out ]] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tolvane.Tolvane.metainfo.xml" ||
  fail "appstreamcli validate"

echo "== manual pages"
while IFS= read -r page; do
  gzip -t "$page" || fail "$page is not gzipped"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man renders ${page#"$root"} with warnings: $warnings"
  # The page's header names the package's version.
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | tail -n 1 | grep -qF "Tolvane $version" ||
    fail "${page#"$root"} does not carry version $version"
done < <(find "$root/usr/share/man" -name '*.1.gz' | sort)

if ((failures)); then
  echo "package_check: $failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
