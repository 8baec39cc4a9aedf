#!/usr/bin/env bash
# check-package.sh BUILD_DIR SOURCE_DIR: builds the .deb with CPack into a temporary folder, checks
# its file list, its control data and lintian's verdict, validates the desktop entry and the AppStream
# data, then unpacks it into a temporary root and runs the program from there.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/pixovera_*_amd64.deb "$work"/out/pixovera_*_arm64.deb)
deb=""
for candidate in "${debs[@]}"; do [[ -f $candidate ]] && deb=$candidate; done
[[ -n $deb ]] || fail "no pixovera_*.deb in $(ls "$work/out")"

# The file list: exactly the program's files, nothing of the build tree, the tests or the tools.
dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sed 's|^\./|/|' | sort >"$work/files"
expected=(
    /usr/bin/pixovera
    /usr/lib/pixovera/plugins/pixovera-welcomesheet.so
    /usr/share/applications/app.pixovera.Pixovera.desktop
    /usr/share/doc/pixovera/changelog.gz
    /usr/share/doc/pixovera/copyright
    /usr/share/man/man1/pixovera.1.gz
    /usr/share/metainfo/app.pixovera.Pixovera.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/app.pixovera.Pixovera.svg
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/app.pixovera.Pixovera.png")
done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the expected list"

# Control data: library dependencies found by dpkg-shlibdeps, and what only runs at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6widgets6 libqt6quick6 libqcoro6core0 libicu libqt6sql6-sqlite qml6-module-qtquick fonts-inter; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == pixovera ]] || fail "package name"

# lintian: no errors (warnings are printed for the log).
lintian --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
if grep -q '^E: ' "$work/lintian"; then fail "lintian reports errors"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/app.pixovera.Pixovera.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/app.pixovera.Pixovera.metainfo.xml" || fail "AppStream data"
[[ "$(file -b "$root/usr/bin/pixovera")" == *", stripped"* ]] || fail "the program is not stripped"

# The unpacked program runs from its temporary root, with nothing of the build tree on its paths.
export PIXOVERA_DATA_DIR="$work/data" PIXOVERA_CONFIG="$work/pixovera.conf" HOME="$work/home"
mkdir -p "$HOME"
program="$root/usr/bin/pixovera"
styles=$(cd "$work" && "$program" styles)
[[ $(grep -c . <<<"$styles") -eq 18 ]] || fail "styles listed: $styles"
[[ $(head -1 <<<"$styles") == $'0\tNormal\tNormal\tfal-ai/z-image/turbo\tjpeg' ]] || fail "first style: $(head -1 <<<"$styles")"
version=$("$program" --version)
[[ $version =~ ^pixovera\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version: $version"

# The welcome sheet's module is loaded from the unpacked root (the dynamic loader names the file).
out="$work/sheet.out"
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    "$program" welcome-sheet "$source/examples/welcome-sheet.json" >"$out" 2>"$work/sheet.err" &
pid=$!
for _ in $(seq 600); do
    grep -q '^shown 3 pages' "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
grep -q '^shown 3 pages' "$out" || { cat "$work/sheet.err" >&2; fail "the welcome sheet did not show"; }
grep -qh "file=$root/usr/lib/pixovera/plugins/pixovera-welcomesheet.so" "$work"/ld.* \
    || fail "the welcome sheet's module was not loaded from the unpacked root"

echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, checks passed"
