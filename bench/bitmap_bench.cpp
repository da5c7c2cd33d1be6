// bitmap_bench.cpp -- how long the comet and bitmap renderers take for one object in a
// 1024 x 768 frame: a 400-pixel Coma, and the 96 x 76 station picture doubled with EDGE ADJUST.
#include <benchmark/benchmark.h>

#include "engine/frame.h"
#include "engine/image_in.h"
#include "model/params.h"
#include "render/bitmap.h"
#include "render/comet.h"
#include "support/headless.h"
#include "ui/draw.h"

static void start_frame()
{
    headless_start(1024, 32);
    if (!frame_image)
        frame_image = create_bitmap_ex(24, 1024, 768);
    clear_to_color(frame_image, makecol_depth(24, 20, 30, 60));
    I(3) = 10;
    I(4) = 1024;
    I(5) = 768;
    R(0) = 1.0;
    R(6) = 10.0;
    object_start_frame = 0;
    object_end_frame = 20;
}

static void BM_Coma400(benchmark::State& state)
{
    start_frame();
    ui_palette_rgb[200][0] = 255, ui_palette_rgb[200][1] = 240, ui_palette_rgb[200][2] = 200;
    ui_palette_rgb[201][0] = 40, ui_palette_rgb[201][1] = 80, ui_palette_rgb[201][2] = 255;
    I(13) = 512;
    I(14) = 384;
    I(15) = 200;
    I(16) = 201;
    I(23) = COMET_COMA;
    R(19) = 400.0;
    R(20) = 1.0;
    R(21) = 1.0;
    for (auto _ : state) {
        place_comet();
        render_comet(RENDER_TO_IMAGE);
    }
    state.counters["pixels"] = 401.0 * 401.0;
}
BENCHMARK(BM_Coma400)->Unit(benchmark::kMillisecond);

static void BM_Ship2xEdgeAdjust(benchmark::State& state)
{
    start_frame();
    set_color_conversion(COLORCONV_NONE);
    PALETTE pal;
    picture = load_bitmap(data_path("SHIP.TGA").c_str(), pal);
    if (!picture) {
        state.SkipWithError("SHIP.TGA is not in the data folder");
        return;
    }
    I(17) = 512;
    I(18) = 384;
    R(23) = 2.0;
    R(24) = 2.0;
    R(32) = 1.0;
    T(10) = 1;
    for (auto _ : state) {
        place_bitmap();
        render_bitmap(1, RENDER_TO_IMAGE);
    }
    destroy_bitmap(picture);
    picture = nullptr;
}
BENCHMARK(BM_Ship2xEdgeAdjust)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
