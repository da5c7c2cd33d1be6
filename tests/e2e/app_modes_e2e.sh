#!/usr/bin/env bash
# app_modes_e2e.sh -- screen modes: "1024 24" opens 1024x768 in true colour and leaves through the
# two questions with status 0; when the graphics library refuses 1024x768 (its own configuration
# names a driver this display lacks) the same arguments fall back to 800x600, and with 800x600
# refused as well to 640x480, in the requested depth.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# leave_through_questions: main screen, ESC, no to saving, yes to leaving; status 0.
leave_through_questions() {
    e2e_key space
    e2e_reach_main_screen
    e2e_leave "leaving $1"
}

e2e_start 1024 24
e2e_wait_window 1024 768
e2e_wait_title_screen
E2E_TOLERANCE=0 e2e_pixel_is 0 1 "50,50,50" || e2e_fail "1024x768 is not in true colour: $(e2e_pixel 0 1)"
e2e_screenshot title-1024x768x24.png
e2e_key space
e2e_reach_main_screen
e2e_screenshot main-1024x768x24.png
e2e_leave "leaving 1024x768"

# The library reads ALLEGRO/allegro.cfg: a driver per mode that this display cannot give.
mkdir -p refuse
printf '[graphics]\ngfx_card_1024x768x24 = DGA2\n' > refuse/allegro.cfg
export ALLEGRO="$E2E_WORK/refuse"
e2e_start 1024 24
e2e_wait_window 800 600
e2e_window_exists 1024 768 && e2e_fail "1024x768 opened although refused"
e2e_wait_title_screen
E2E_TOLERANCE=0 e2e_pixel_is 0 1 "50,50,50" || e2e_fail "800x600 fallback lost the colour depth"
leave_through_questions "the 800x600 fallback"

printf '[graphics]\ngfx_card_1024x768x24 = DGA2\ngfx_card_800x600x24 = DGA2\n' > refuse/allegro.cfg
e2e_start 1024 24
e2e_wait_window 640 480
e2e_wait_title_screen
E2E_TOLERANCE=0 e2e_pixel_is 0 1 "50,50,50" || e2e_fail "640x480 fallback lost the colour depth"
leave_through_questions "the 640x480 fallback"
e2e_pass
