#!/usr/bin/env bash
# readme_install_e2e.sh -- the README's install steps as written: the lines of the first two code
# blocks of its "## Install" section are read from the README and run one by one, with HOME a
# fresh folder and ~/.local/bin on PATH (as a login shell puts it there): `cmake --install build
# --prefix ~/.local` from a source folder whose build/ is this build, then the folder of your
# own, the copies of the demo and its pictures (TURN/ too), the batch render of a demo frame,
# which must match the build's own, and the program itself, which must reach its main screen
# with the demo loaded and leave cleanly.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The code blocks of the section, one line each, blocks apart by a line "--".
steps=$(awk '/^## Install$/ { on = 1; next } /^## / { on = 0 }
             on && /^    / { if (gap && seen) print "--"; print substr($0, 5); seen = 1; gap = 0; next }
             on && !/^    / { gap = 1 }' "$E2E_SOURCE/README.md")
install_block=$(awk '/^--$/ { exit } { print }' <<< "$steps")
space_block=$(awk '/^--$/ { n++; next } n == 1 { print }' <<< "$steps")
grep -q '^cmake --install build --prefix ~/.local' <<< "$install_block" ||
    e2e_fail "the README's first install block is not the install command: $install_block"
[ "$(tail -1 <<< "$space_block" | sed 's/ *#.*//')" = novanim ] ||
    e2e_fail "the README's second install block does not end by starting novanim: $space_block"

home=$E2E_WORK/home
mkdir -p "$home" "$E2E_WORK/tree"
ln -s "$E2E_BUILD" "$E2E_WORK/tree/build"
export HOME=$home PATH="$home/.local/bin:$PATH"
unset NOVANIM_DATA
cd "$E2E_WORK/tree"
while IFS= read -r line; do
    bash -c "$line" > "$E2E_WORK/step.log" 2>&1 || e2e_fail "README step '$line' failed: $(tail -5 "$E2E_WORK/step.log")"
done <<< "$install_block"

# The steps of the folder of your own run in one shell, since they cd; all but the last line,
# which starts the program under this test's display.
cd "$home"
bash -e -c "$(sed '$d' <<< "$space_block")
pwd > '$E2E_WORK/space.dir'" > "$E2E_WORK/space.log" 2>&1 ||
    e2e_fail "the README's steps failed: $(tail -5 "$E2E_WORK/space.log")"
space=$(cat "$E2E_WORK/space.dir")
grep -q "Error\|not found" "$E2E_WORK/space.log" && e2e_fail "the README's render said: $(cat "$E2E_WORK/space.log")"
mkdir -p "$E2E_WORK/reference-data" && cp -R "$E2E_DATA"/* "$E2E_WORK/reference-data/"
"$E2E_BUILD/novanim-render" "$E2E_WORK/reference-data/NOVANIM.CFG" --frames 40 --output-dir "$E2E_WORK/reference" \
    > /dev/null 2>&1 || e2e_fail "the build's renderer failed"
cmp -s "$space/NOVAN040.tga" "$E2E_WORK/reference/NOVAN040.tga" ||
    e2e_fail "NOVAN040.tga of the README's steps differs from the build's (or is missing)"

cd "$space"
E2E_PROGRAM=$(command -v novanim)
[ "$E2E_PROGRAM" = "$home/.local/bin/novanim" ] || e2e_fail "novanim is not the installed one: $E2E_PROGRAM"
e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen 12 y
e2e_screenshot readme_install.png
e2e_leave "the installed program"
grep -q "Improper\|Critical" "$E2E_WORK/stdout.txt" && e2e_fail "the installed program said: $(cat "$E2E_WORK/stdout.txt")"
e2e_pass
