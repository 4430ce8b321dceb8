#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh and checks what it holds:
# control fields, the contents list, the programs' --version and --help from
# the unpacked tree, the manual pages, and lintian (no errors) when present.
set -uo pipefail
source_dir="$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log="$(mktemp)"
if ! "$source_dir/scripts/package.sh" >"$log" 2>&1; then
  tail -30 "$log"
  echo "FAIL: scripts/package.sh"
  exit 1
fi
rm -f "$log"
debs=("$source_dir"/build-package/meridot_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one package, found: ${debs[*]}"; exit 1; }
deb="${debs[0]}"
version="$(sed -n 's/^project(Meridot VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "meridot_${version}_${arch}.deb" ] || fail "file name $(basename "$deb"), expected meridot_${version}_${arch}.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = meridot ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = electronics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends="$(field Depends)"
for lib in libqt6widgets6 libqt6charts6 libqt6gui6 libqt6core6 libemf1 libc6 libstdc++6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for path in ./usr/bin/meridot ./usr/bin/meridot-cli ./usr/bin/meridot-sim \
  ./usr/share/applications/meridot.desktop ./usr/share/icons/hicolor/scalable/apps/meridot.svg \
  ./usr/share/man/man1/meridot.1.gz ./usr/share/man/man1/meridot-cli.1.gz ./usr/share/man/man1/meridot-sim.1.gz \
  ./usr/share/doc/meridot/copyright ./usr/share/doc/meridot/README.md ./usr/share/doc/meridot/changelog.gz; do
  grep -qx -- "$path" <<<"$contents" || fail "missing $path"
done
outside="$(grep -v '^\./usr/' <<<"$contents" | grep -v '^\./$' || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
grep -q '^Categories=Development;Electronics;$' "$tree/usr/share/applications/meridot.desktop" || fail "desktop categories"
grep -q '^Exec=meridot$' "$tree/usr/share/applications/meridot.desktop" || fail "desktop Exec"
grep -q '<svg' "$tree/usr/share/icons/hicolor/scalable/apps/meridot.svg" || fail "icon is not SVG"
grep -q 'GPL-3.0+' "$tree/usr/share/doc/meridot/copyright" || fail "licence"
for program in meridot meridot-cli meridot-sim; do
  out="$("$tree/usr/bin/$program" --version 2>&1)" || fail "$program --version exit status"
  [ "$out" = "$program $version" ] || fail "$program --version printed: $out"
  help="$("$tree/usr/bin/$program" --help 2>&1)" || fail "$program --help exit status"
  grep -q "^Usage: $program" <<<"$help" || fail "$program --help has no usage line"
  grep -q "^Exit status:" <<<"$help" || fail "$program --help has no exit status"
  page="$(zcat "$tree/usr/share/man/man1/$program.1.gz")"
  grep -q "^\.TH \"\?${program^^}\"\? \"\?1\"\?" <<<"$page" || fail "$program.1 has no title line"
  grep -q -- '-version' <<<"$page" || fail "$program.1 does not list --version"
done
grep -q '^identify$' <<<"$(zcat "$tree/usr/share/man/man1/meridot-cli.1.gz")" || fail "meridot-cli.1 lacks the commands"

if command -v lintian >/dev/null 2>&1; then
  report="$(lintian --allow-root "$deb" 2>&1)"
  echo "$report"
  if grep -q '^E: ' <<<"$report"; then fail "lintian errors"; fi
else
  echo "lintian is not installed: package not linted"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $(basename "$deb") checked"
