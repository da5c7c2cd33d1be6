// bitmap_bench.cpp -- how long the comet and bitmap renderers take for one object in a
// 1024 x 768 frame: a 400-pixel Coma, and the 96 x 76 station picture doubled with EDGE ADJUST.
#include <benchmark/benchmark.h>

#include "engine/frame.h"
#include "engine/image_in.h"
#include "engine/object_kinds.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "render/bitmap.h"
#include "render/comet.h"
#include "support/headless.h"
#include "ui/draw.h"

// Times two renderers, each drawing one object repeatedly into a shared 24-bit frame image. A
// benchmark first calls start_frame for the frame size, scale and time span, then puts its
// object's values in the global parameters; its timed loop covers both the prepare and the render
// step. The frame is cleared only before the loop, so later passes draw over earlier ones.
static void start_frame()
{
    headless_start(1024, 32);
    if (!frame_image)
        frame_image = create_bitmap_ex(24, 1024, 768);
    clear_to_color(frame_image, makecol_depth(24, 20, 30, 60));
    I(I_THIS_FRAME) = 10;
    I(I_WIDTH) = 1024;
    I(I_HEIGHT) = 768;
    R(R_ASPECT_RATIO) = 1.0;
    R(R_PIXELS_PER_DEGREE) = 10.0;
    // Frame 10, set above, falls midway in this span of 0 to 20.
    object_start_frame = 0;
    object_end_frame = 20;
}

static void BM_Coma400(benchmark::State& state)
{
    start_frame();
    ui_palette_rgb[200][0] = 255, ui_palette_rgb[200][1] = 240, ui_palette_rgb[200][2] = 200;
    ui_palette_rgb[201][0] = 40, ui_palette_rgb[201][1] = 80, ui_palette_rgb[201][2] = 255;
    I(I_COMET_X_CENTRE) = 512;
    I(I_COMET_Y_CENTRE) = 384;
    I(I_COMET_MID_COLOUR) = 200;
    I(I_COMET_EDGE_COLOUR) = 201;
    I(I_COMET_TYPE) = COMET_COMA;
    R(R_COMET_DIAMETER) = 400.0;
    R(R_COMET_ASPECT_RATIO) = 1.0;
    R(R_COMET_ILLUMINATION) = 1.0;
    for (auto _ : state) {
        render_comet(prepare_comet(), frame_target(RENDER_TO_IMAGE));
    }
    // A fixed figure, not a measured one: 400 pixels across with both end pixels counted is 401 a
    // side, 160801 for the square.
    state.counters["pixels"] = 401.0 * 401.0;
}
BENCHMARK(BM_Coma400)->Unit(benchmark::kMillisecond);

static void BM_Ship2xEdgeAdjust(benchmark::State& state)
{
    start_frame();
    // Makes load_bitmap keep the file's own colour depth instead of converting it.
    set_color_conversion(COLORCONV_NONE);
    PALETTE pal;
    picture = load_bitmap(data_path("SHIP.TGA").c_str(), pal);
    if (!picture) {
        state.SkipWithError("SHIP.TGA is not in the data folder");
        return;
    }
    I(I_BITMAP_X_CENTRE) = 512;
    I(I_BITMAP_Y_CENTRE) = 384;
    R(R_BITMAP_X_SCALE) = 2.0;
    R(R_BITMAP_Y_SCALE) = 2.0;
    R(R_BITMAP_LIGHTING) = 1.0;
    T(T_EDGE_ADJUST) = 1;
    T(T_PLOT_BLACK) = 0;
    for (auto _ : state)
        render_bitmap(prepare_bitmap(loaded_picture_view()), frame_target(RENDER_TO_IMAGE));
    destroy_bitmap(picture);
    // The pointer is global, so it must not outlive the bitmap.
    picture = nullptr;
}
BENCHMARK(BM_Ship2xEdgeAdjust)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
