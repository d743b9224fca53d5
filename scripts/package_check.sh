#!/usr/bin/env bash
# Packs build/ as a Debian package, checks its file list and dependencies, unpacks it into a
# scratch root and runs the unpacked armpanel-replay and armpanel-seq from there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build
(cd "$build" && rm -f armpanel_*.deb && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/armpanel_*.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package check: $*" >&2; exit 1; }
dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/files"
for f in usr/bin/armpanel usr/bin/armpanel-replay usr/bin/armpanel-seq \
         usr/share/applications/armpanel.desktop usr/share/icons/hicolor/48x48/apps/armpanel.png \
         usr/share/man/man1/armpanel.1 usr/share/man/man1/armpanel-replay.1 usr/share/man/man1/armpanel-seq.1 \
         $(cd assets && ls | sed 's|^|usr/share/armpanel/|'); do
  grep -qx "./$f" "$scratch/files" || fail "$f is not in $deb"
done
! grep -E 'test_|bench|armpanel-art|\.h$|\.a$' "$scratch/files" || fail "build-only files in $deb"
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "no dependencies found"
! grep -q -- '-dev' <<<"$depends" || fail "a development package among the dependencies: $depends"

root=$scratch/root
dpkg -x "$deb" "$root"
mkdir "$scratch/work"
cd "$scratch/work"
echo 'shot one.png' >one.txt
"$root/usr/bin/armpanel-replay" one.txt 2>replay.err || { cat replay.err; fail "armpanel-replay from the package failed"; }
grep -q "taken from $root/usr/share/armpanel" replay.err || { cat replay.err; fail "the installed pictures were not used"; }
[ -s one.png ] || fail "armpanel-replay from the package took no picture"
printf 'line,ax0,ax1,ax2,ax3,ax4,ax5,time\n0,1,2,3,128,128,5,7\n' >one.csv
"$root/usr/bin/armpanel-seq" import one.csv -o ONE.men && "$root/usr/bin/armpanel-seq" check ONE.men \
  || fail "armpanel-seq from the package failed"
echo "package check: $(basename "$deb") ($depends) installs and runs"
