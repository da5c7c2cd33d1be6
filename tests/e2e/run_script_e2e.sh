#!/usr/bin/env bash
# run_script_e2e.sh -- scripts/run.sh in a copy of the source tree whose set-up step and program
# are stand-ins: the program is started in work/ in 24-bit colour unless a depth is given, with
# the width and depth as given, and the data files and folders are copied into work/ without
# overwriting a file the user has there.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
source_dir=$(realpath "$3")
tree=$(mktemp -d "${TMPDIR:-/tmp}/novanim-run-script.XXXXXX")
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL (run_script_e2e): $*" >&2; exit 1; }

mkdir -p "$tree/scripts" "$tree/build/data" "$tree/work"
cp "$source_dir/scripts/run.sh" "$tree/scripts/"
printf '#!/usr/bin/env bash\nexit 0\n' > "$tree/scripts/setup.sh"
printf '#!/usr/bin/env bash\necho "$PWD|$*"\n' > "$tree/build/novanim"
chmod +x "$tree/scripts/setup.sh" "$tree/build/novanim"
echo new > "$tree/build/data/novanim3.dat"
echo new > "$tree/build/data/NOVANIM.CFG"
echo mine > "$tree/work/NOVANIM.CFG"
mkdir -p "$tree/build/data/TURN"
echo new > "$tree/build/data/TURN/SHIP000.TGA"

while IFS='|' read -r given want; do
    # shellcheck disable=SC2086
    got=$("$tree/scripts/run.sh" $given) || fail "run.sh $given failed"
    [ "$got" = "$tree/work|$want" ] || fail "run.sh $given started '$got', not in work/ with '$want'"
done <<'CASES'
|24
1024|1024 24
800|800 24
1024 16|1024 16
15|15
8|8
24 800|24 800
8 1024|8 1024
CASES
[ "$(cat "$tree/work/novanim3.dat")" = new ] || fail "a data file was not copied into work/"
[ "$(cat "$tree/work/NOVANIM.CFG")" = mine ] || fail "the user's own NOVANIM.CFG was overwritten"
[ "$(cat "$tree/work/TURN/SHIP000.TGA" 2>/dev/null)" = new ] || fail "the folder TURN/ was not copied into work/"
echo "PASS (run_script_e2e)"
