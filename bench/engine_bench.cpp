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
    I(4) = 1024, I(5) = 768;
    I(8) = fade;
    I(6) = 1, I(7) = 20;
    I(26) = 0, I(28) = 0, I(27) = 1023, I(29) = 767;
    I(9) = 1;
    R(6) = 10.0, R(0) = 1.0, R(1) = 1.0, R(8) = 0.3;
    R(2) = 84.0, R(3) = 0.0;
}

static void frame_of_sky(benchmark::State& state)
{
    const int fade = (int)state.range(0);
    set_up_sky(fade);
    T(9) = (int)state.range(1);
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
