#!/usr/bin/env bash
# deb_package.sh -- `cpack -G DEB` of the build gives a Debian package that installs, runs and
# removes cleanly, and lintian finds nothing to warn about.  The package is installed by dpkg
# into a scratch root with a dpkg database of its own (so the test neither needs nor disturbs the
# machine's packages): only novanim*
# programs in usr/bin, the notices in usr/share/doc/novanim; each dependency dpkg-shlibdeps
# found is a package this machine has, and together they cover every library the programs
# load; the installed novanim-render, started in an empty folder, renders the installed demo
# into the frames the build renders; dpkg -r leaves no file behind.
#   deb_package.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$(ls "$work"/out/novanim_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no .deb made"; exit 1; }

# ---- the package's control fields
depends=$(dpkg-deb -f "$deb" Depends)
[ "$(dpkg-deb -f "$deb" Package)" = novanim ] || fail "package name $(dpkg-deb -f "$deb" Package)"
grep -q 'liballegro4' <<< "$depends" || fail "Depends lacks the graphics library: $depends"
for dep in $(tr ',' '\n' <<< "$depends" | sed 's/(.*)//; s/|.*//; s/ //g'); do
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" ||
    fail "Depends names $dep, which is not a package installed here"
done

# ---- Debian's own checker: no error and no warning (its notes are shown, not counted)
if lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.log" 2>&1; then
  grep -E '^[IP]: ' "$work/lintian.log" | sed 's/^/lintian note: /'
else
  fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.log" | tr '\n' ';' | head -c 2000)$(grep -q '^[EW]: ' "$work/lintian.log" || tail -3 "$work/lintian.log")"
fi
# The maintainer is the one the build was configured with.
maintainer=$(sed -n 's/^NOVANIM_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ -n "$maintainer" ] && [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "Maintainer is '$(dpkg-deb -f "$deb" Maintainer)', the build's NOVANIM_PACKAGE_MAINTAINER '$maintainer'"
# The installed programs are stripped and carry the hardening of dpkg-buildflags: read-only
# relocations bound at start (relro, bindnow) and the fortified libc calls.
mkdir -p "$work/unpacked" && dpkg-deb -x "$deb" "$work/unpacked"
for program in novanim novanim-render novanim-maps; do
  f=$work/unpacked/usr/bin/$program
  # (read whole first: grep -q stopping early would fail the pipe)
  sections=$(readelf -S -W "$f"); segments=$(readelf -l -W "$f"); dynamic=$(readelf -d -W "$f")
  symbols=$(readelf --dyn-syms -W "$f")
  grep -q '\.debug_' <<< "$sections" && fail "$program is not stripped"
  grep -q GNU_RELRO <<< "$segments" || fail "$program has no relro"
  grep -qE 'BIND_NOW|FLAGS.*NOW' <<< "$dynamic" || fail "$program is not bound now"
  grep -q '__[a-z_]*_chk@' <<< "$symbols" || fail "$program calls no fortified function"
done

# ---- install into the scratch root
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/updates" "$admin/info" "$admin/triggers"
: > "$admin/status"
: > "$admin/available"
# The scratch database knows none of the machine's packages: their presence was checked above.
scratch_dpkg() { dpkg --root="$root" --admindir="$admin" --force-depends --force-not-root \
                      --force-script-chrootless --log=/dev/null "$@"; }
scratch_dpkg -i "$deb" > "$work/dpkg-i.log" 2>&1 || { cat "$work/dpkg-i.log"; fail "dpkg -i"; }

bin_files=$(ls "$root/usr/bin")
for f in $bin_files; do
  case "$f" in novanim|novanim-*) ;; *) fail "usr/bin/$f is not a novanim program" ;; esac
done
for f in novanim novanim-render novanim-maps; do
  [ -x "$root/usr/bin/$f" ] || fail "usr/bin/$f not installed"
done
for f in LICENSE CREDITS README.md GPL-2 copyright changelog.gz; do
  [ -s "$root/usr/share/doc/novanim/$f" ] || fail "usr/share/doc/novanim/$f not installed"
done
for f in man/man1/novanim.1.gz man/man1/novanim-render.1.gz man/man1/novanim-maps.1.gz \
         bash-completion/completions/novanim-render applications/novanim.desktop \
         icons/hicolor/scalable/apps/novanim.svg novanim/NOVANIM.CFG novanim/nvrs.dat \
         novanim/TURN/SHIP000.TGA novanim/TURN/SHIP099.TGA; do
  [ -s "$root/usr/share/$f" ] || fail "usr/share/$f not installed"
done
gzip -t "$root/usr/share/man/man1/novanim-render.1.gz" || fail "novanim-render.1.gz is not gzip"

# Every library the installed programs name (their own NEEDED entries, not the libraries'
# libraries) comes from a package of the Depends line.
for program in novanim novanim-render novanim-maps; do
  resolved=$(ldd "$root/usr/bin/$program")
  for needed in $(readelf -d "$root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    lib=$(awk -v n="$needed" '$1 == n && $3 ~ /^\// { print $3 }' <<< "$resolved")
    [ -n "$lib" ] || { fail "$program needs $needed, which is not found here"; continue; }
    owner=$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$owner" ] || owner=$(dpkg -S "$lib" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$owner" ] || { fail "$program needs $lib, which no package owns"; continue; }
    grep -qw -- "$owner" <<< "$depends" || fail "$program needs $lib of $owner, missing from Depends: $depends"
  done
done

# ---- the installed renderer on the installed demo, from an empty folder
mkdir -p "$work/empty"
(cd "$work/empty" && env -u NOVANIM_DATA -u DISPLAY "$root/usr/bin/novanim-render" \
   "$root/usr/share/novanim/NOVANIM.CFG" --frames 10-11 --output-dir . > "$work/render.log" 2>&1) ||
  fail "the installed novanim-render failed: $(cat "$work/render.log")"
mkdir -p "$work/reference-data" && cp -R "$build"/data/* "$work/reference-data/"
"$build/novanim-render" "$work/reference-data/NOVANIM.CFG" --frames 10-11 --output-dir "$work/reference" \
  > /dev/null 2>&1 || fail "the build's renderer failed"
for f in NOVAN010.tga NOVAN011.tga; do
  [ -s "$work/empty/$f" ] || { fail "the installed renderer wrote no $f"; continue; }
  cmp -s "$work/empty/$f" "$work/reference/$f" || fail "$f from the package differs from the build's"
done

# ---- removal leaves nothing of the package behind
scratch_dpkg -r novanim > "$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; fail "dpkg -r"; }
left=$(find "$root" -path "$admin" -prune -o -type f -print -o -type l -print)
[ -z "$left" ] || fail "files left after dpkg -r: $(head -5 <<< "$left")"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
