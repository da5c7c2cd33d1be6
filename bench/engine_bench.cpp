// engine_bench.cpp -- one 1024 x 768 frame of background fade plus the whole star catalogue,
// as the star-field object draws it into the frame image.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/background.h"
#include "engine/frame.h"
#include "engine/stars.h"
#include "model/params.h"
#include "support/headless.h"

static void set_up_sky(int fade)
{
    headless_start(1024);
    enter_temp_dir();
    copy_data_file("starcats.bin");
    I(I_WIDTH) = 1024, I(I_HEIGHT) = 768;
    I(I_SKY_FADE_TYPE) = fade;
    I(I_SKY_COLOUR_ONE) = 1, I(I_SKY_COLOUR_TWO) = 20;
    I(I_SKY_START_X) = 0, I(I_SKY_START_Y) = 0, I(I_SKY_END_X) = 1023, I(I_SKY_END_Y) = 767;
    I(I_STARS_ENABLE) = 1;
    R(R_PIXELS_PER_DEGREE) = 10.0, R(R_ASPECT_RATIO) = 1.0;
    R(R_STAR_BRIGHTNESS) = 1.0, R(R_STAR_TWINKLE) = 0.3;
    R(R_STAR_LONGITUDE) = 84.0, R(R_STAR_LATITUDE) = 0.0;
}

static void frame_of_sky(benchmark::State& state)
{
    const int fade = static_cast<int>(state.range(0));
    set_up_sky(fade);
    T(T_STAR_CALC) = static_cast<int>(state.range(1));
    int stars = 0;
    for (auto _ : state) {
        paint_background(RENDER_TO_IMAGE);
        stars = draw_stars(RENDER_TO_IMAGE);
        benchmark::DoNotOptimize(frame_image->line[384][0]);
    }
    state.counters["stars"] = stars;
}
// Arguments: FADE TYPE (1 Linear, 2 Polar), STAR CALC (0 plain, 1 precise).
BENCHMARK(frame_of_sky)->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
