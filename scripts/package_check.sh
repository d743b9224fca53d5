#!/usr/bin/env bash
# Packs build/ as a Debian package, checks its file list and dependencies, runs Debian's checkers
# on it (lintian, desktop-file-validate, the programs' hardening), unpacks it into a scratch root
# and runs the unpacked armpanel-replay and armpanel-seq from there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build
(cd "$build" && rm -f armpanel_*.deb && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/armpanel_*.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package check: $*" >&2; exit 1; }
dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/files"
programs=(armpanel armpanel-replay armpanel-seq)
pages=("${programs[@]/%/.1.gz}")
app_id=$(sed -n 's/^ARMPANEL_APP_ID:STRING=//p' "$build/CMakeCache.txt")
metainfo=usr/share/metainfo/$app_id.metainfo.xml
rule=usr/lib/udev/rules.d/70-armpanel.rules
for f in "${programs[@]/#/usr/bin/}" "${pages[@]/#/usr/share/man/man1/}" \
         usr/share/man/man5/servo.txt.5.gz usr/share/man/man5/arm.txt.5.gz \
         usr/share/applications/armpanel.desktop usr/share/icons/hicolor/48x48/apps/armpanel.png \
         usr/share/mime/packages/armpanel.xml "$metainfo" "$rule" \
         usr/share/doc/armpanel/copyright usr/share/doc/armpanel/changelog.gz usr/share/doc/armpanel/README.md \
         $(git ls-files docs | sed 's|^|usr/share/doc/armpanel/|') \
         $(cd assets && ls | sed 's|^|usr/share/armpanel/|'); do
  grep -qx "./$f" "$scratch/files" || fail "$f is not in $deb"
done
# (the docs may speak of the benchmarks and the tests)
! grep -v '^\./usr/share/doc/' "$scratch/files" | grep -E 'test_|bench|armpanel-art|\.h$|\.a$' || fail "build-only files in $deb"
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "no dependencies found"
! grep -q -- '-dev' <<<"$depends" || fail "a development package among the dependencies: $depends"

root=$scratch/root
dpkg -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
logged=$(gzip -dc "$root/usr/share/doc/armpanel/changelog.gz" | sed -n 1p)
[[ $logged == "armpanel ($version) "* ]] || fail "the changelog's latest entry is not version $version: $logged"

# Debian's own checks: lintian's errors and warnings, and the desktop entry's validator, which
# says nothing of an entry it accepts.
command -v lintian >/dev/null && command -v desktop-file-validate >/dev/null \
  || fail "lintian and desktop-file-validate are needed (ARMPANEL_WITH_TEST_TOOLS=1 scripts/setup.sh)"
status=0
lintian --fail-on error,warning "$deb" >"$scratch/lintian" 2>&1 || status=$?
sed -i '/^running with root privileges/d' "$scratch/lintian"
[ "$status" = 0 ] && [ ! -s "$scratch/lintian" ] \
  || { cat "$scratch/lintian"; fail "lintian finds fault with $(basename "$deb")"; }
desktop-file-validate "$root/usr/share/applications/armpanel.desktop" >"$scratch/desktop" 2>&1 \
  && [ ! -s "$scratch/desktop" ] || { cat "$scratch/desktop"; fail "the desktop entry is not valid"; }
# The metainfo as software centres read it: appstreamcli finds nothing to say, not even a hint.
command -v appstreamcli >/dev/null || fail "appstreamcli is needed (ARMPANEL_WITH_TEST_TOOLS=1 scripts/setup.sh)"
appstreamcli validate --no-net --pedantic "$root/$metainfo" >"$scratch/appstream" 2>&1 \
  && ! grep -Eq '^[EWIP]: ' "$scratch/appstream" || { cat "$scratch/appstream"; fail "the metainfo is not valid"; }

# A double-clicked NAME.men opens armpanel on it: the type's glob, the entry's type and its %f.
entry=$root/usr/share/applications/armpanel.desktop
mime=$(grep -o 'type="[^"]*"' "$root/usr/share/mime/packages/armpanel.xml" | head -n1 | cut -d'"' -f2)
grep -q '<glob pattern="\*\.men"/>' "$root/usr/share/mime/packages/armpanel.xml" || fail "the MIME type has no *.men glob"
grep -qx "MimeType=$mime;" "$entry" || fail "the desktop entry does not open $mime"
grep -Eq '^Exec=armpanel .*%f$' "$entry" || fail "the desktop entry does not pass the file"
grep -q "<mediatype>$mime</mediatype>" "$root/$metainfo" || fail "the metainfo does not name $mime"

# The udev rule: numbered before the seat's late rules apply uaccess, the compact controller's
# command port by vendor and interface, tagged for the user at the seat, kept from ModemManager.
number=$(basename "$rule" | cut -d- -f1)
[ "$number" -lt 73 ] || fail "$rule comes after 73-seat-late.rules"
grep -Eq '^[^#]*ENV\{ID_VENDOR_ID\}=="1ffb", ENV\{ID_USB_INTERFACE_NUM\}=="00", TAG\+="uaccess", ENV\{ID_MM_DEVICE_IGNORE\}="1"' \
  "$root/$rule" || fail "$rule does not open the compact controller's command port to the user"
if command -v udevadm >/dev/null && udevadm --help 2>&1 | grep -q verify; then
  udevadm verify "$root/$rule" >/dev/null || fail "udevadm finds fault with $rule"
fi

# The manual pages render without a warning (lintian reads them so too) and name one another.
for page in "$root"/usr/share/man/man*/*.gz; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "$(basename "$page"): $out"
done
for see in servo.txt arm.txt; do
  gzip -dc "$root/usr/share/man/man1/armpanel.1.gz" | grep -q "^\.BR $see (5)" || fail "armpanel(1) does not name $see(5)"
done

# The programs' hardening: position-independent, relocations read-only and bound at start, a
# stack protector, checked library calls.
hardened() {
  local program=$1
  if command -v hardening-check >/dev/null; then
    hardening-check --quiet --nocfprotection "$program"  # CET marks are not among Debian's defaults
    return
  fi
  local header segments dynamic symbols
  header=$(readelf -hW "$program") segments=$(readelf -lW "$program") dynamic=$(readelf -dW "$program")
  symbols=$(nm -D "$program")
  grep -q 'Type: *DYN' <<<"$header" || echo "$program: not position-independent"
  grep -q GNU_RELRO <<<"$segments" || echo "$program: no read-only relocations"
  grep -Eq 'BIND_NOW|FLAGS.*\bNOW\b' <<<"$dynamic" || echo "$program: not bound at start"
  grep -q ' __stack_chk_fail@' <<<"$symbols" || echo "$program: no stack protector"
  grep -Eq ' __[a-z0-9_]+_chk@' <<<"$symbols" || echo "$program: no checked calls"
}
for program in "${programs[@]}"; do
  hardened "$root/usr/bin/$program" >>"$scratch/hardening" 2>&1 || echo "$program: hardening-check fails" >>"$scratch/hardening"
done
[ ! -s "$scratch/hardening" ] || { cat "$scratch/hardening"; fail "the programs are not hardened"; }

mkdir "$scratch/work"
cd "$scratch/work"
echo 'shot one.png' >one.txt
"$root/usr/bin/armpanel-replay" one.txt 2>replay.err || { cat replay.err; fail "armpanel-replay from the package failed"; }
grep -q "taken from $root/usr/share/armpanel" replay.err || { cat replay.err; fail "the installed pictures were not used"; }
[ -s one.png ] || fail "armpanel-replay from the package took no picture"
printf 'line,ax0,ax1,ax2,ax3,ax4,ax5,time\n0,1,2,3,128,128,5,7\n' >one.csv
"$root/usr/bin/armpanel-seq" import one.csv -o ONE.men && "$root/usr/bin/armpanel-seq" check ONE.men \
  || fail "armpanel-seq from the package failed"
for program in "${programs[@]}"; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version does not say $version"
done
"$root/usr/bin/armpanel" --ports >ports.txt || fail "armpanel --ports from the package failed"
echo "package check: $(basename "$deb") ($depends) passes lintian, desktop-file-validate and appstreamcli, is hardened, installs and runs"
