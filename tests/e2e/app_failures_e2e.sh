#!/usr/bin/env bash
# app_failures_e2e.sh -- the start-up failures that end the program: without nvrs.dat, or with a
# damaged one, it prints "Critical error\n\nImproper Start up Files." on standard output and ends
# with status 255; with every mode of the fallback chain refused it prints "Unable to set graphics
# mode: " and the library's reason, also with status 255.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The program also looks for its data files in data/ beside itself (the build) and in an installed
# share/novanim/; a copy of it in a bare folder has neither.
rm -f nvrs.dat
mkdir -p bare
cp "$E2E_PROGRAM" bare/novanim
built_program=$E2E_PROGRAM
E2E_PROGRAM="$E2E_WORK/bare/novanim"
export NOVANIM_DATA="$E2E_WORK/bare"
e2e_start
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 255 ] || e2e_fail "without nvrs.dat: status $E2E_STATUS, expected 255"
printf 'Critical error\n\nImproper Start up Files.' > expected.txt
cmp -s stdout.txt expected.txt || e2e_fail "without nvrs.dat the program said: $(cat stdout.txt)"

# A damaged nvrs.dat (cut short at lengths that crashed the library's loader, or a count and a
# glyph height changed) is refused in the same way, never a crash.
damaged() {
    case $1 in
        cut-*) head -c "${1#cut-}" "$E2E_DATA/nvrs.dat" > nvrs.dat ;;
        count) cp "$E2E_DATA/nvrs.dat" nvrs.dat; printf '\377' | dd of=nvrs.dat bs=1 seek=8 conv=notrunc 2>/dev/null ;;
        height) cp "$E2E_DATA/nvrs.dat" nvrs.dat; printf '\377' | dd of=nvrs.dat bs=1 seek=57 conv=notrunc 2>/dev/null ;;
    esac
}
for damage in cut-12 cut-100 cut-1000 cut-22534 cut-40562 count height; do
    damaged "$damage"
    e2e_start
    e2e_wait_exit 10
    [ "$E2E_STATUS" -eq 255 ] || e2e_fail "nvrs.dat $damage: status $E2E_STATUS, expected 255"
    cmp -s stdout.txt expected.txt || e2e_fail "nvrs.dat $damage: the program said: $(cat stdout.txt)"
done
rm -f nvrs.dat

E2E_PROGRAM=$built_program
unset NOVANIM_DATA
cp "$E2E_DATA/nvrs.dat" .
mkdir -p refuse
printf '[graphics]\ngfx_card_1024x768x16 = DGA2\ngfx_card_800x600x16 = DGA2\ngfx_card_640x480x16 = DGA2\n' > refuse/allegro.cfg
export ALLEGRO="$E2E_WORK/refuse"
e2e_start 16 1024
e2e_wait_exit 10
[ "$E2E_STATUS" -eq 255 ] || e2e_fail "every mode refused: status $E2E_STATUS, expected 255"
printf 'Critical error\n\nUnable to set graphics mode: ' > expected.txt
prefix=$(wc -c < expected.txt)
head -c "$prefix" stdout.txt | cmp -s - expected.txt ||
    e2e_fail "every mode refused, the program said: $(cat stdout.txt)"
[ "$(wc -c < stdout.txt)" -gt "$prefix" ] || e2e_fail "no reason from the library: $(cat stdout.txt)"
e2e_pass
