// Planet and ring rendering speed: a 480-pixel ringed planet in a 1024 x 768 frame, from the map
// file built with the program (Saturn and its rings).
#include <benchmark/benchmark.h>

#include "map_fixtures.h"
#include "render/planet.h"
#include "render/ring.h"

namespace {

bool scene_ready = false;   // set once the library, frame and map file are up

void set_up_scene()
{
    if (!scene_ready) {
        headless_start(1024, 24);
        enter_temp_dir();
        copy_data_file("novanim1.top");
        use_map_file("./novanim1.top");
        scene_ready = true;
    }
    I(4) = 1024;
    I(5) = 768;
    I(3) = 10;
    object_start_frame = 0;
    R(0) = 1.0;
    R(6) = 10.0;
    R(29) = 0.0;
    I(11) = 512;
    I(12) = 384;
    R(9) = 480;     // DIAMETER
    R(10) = 1.1;    // OBLATE RATIO
    R(11) = 100;    // POLAR ANGLE: tilted, so the box and ring take the turned paths
    R(12) = 130;    // PHASE
    R(13) = 20;     // LATITUDE
    R(14) = 30;
    R(17) = 2;
    R(15) = 1.2;
    R(16) = 0.05;
    R(31) = 1.0;
    I(34) = 0;      // Saturn's rings, locked
    I(35) = 227;
    I(36) = 30;
    R(36) = 0;
    R(37) = 1;
    R(38) = 1.0;
    T(16) = 1;      // PLANET SHADOW
    T(17) = 1;      // SUBPIXELLATION
}

// The planet step of a frame with a locked ring: far half, planet, near half.
void BM_RingedPlanetFrame(benchmark::State& state)
{
    set_up_scene();
    for (auto _ : state) {
        prepare_planet(8);
        ring_half_toggle = 0;
        render_ring(RENDER_TO_IMAGE, 0);
        prepare_planet(8);
        render_planet(RENDER_TO_IMAGE);
        render_ring(RENDER_TO_IMAGE, 0);
        benchmark::DoNotOptimize(frame_image->line[384][1536]);
    }
}
BENCHMARK(BM_RingedPlanetFrame)->Unit(benchmark::kMillisecond);

// The planet alone.
void BM_Planet480(benchmark::State& state)
{
    set_up_scene();
    for (auto _ : state) {
        prepare_planet(8);
        render_planet(RENDER_TO_IMAGE);
        benchmark::DoNotOptimize(frame_image->line[384][1536]);
    }
}
BENCHMARK(BM_Planet480)->Unit(benchmark::kMillisecond);

// Both ring passes alone, with and without SUBPIXELLATION.
void BM_LockedRing(benchmark::State& state)
{
    set_up_scene();
    T(17) = (int)state.range(0);
    prepare_planet(8);
    for (auto _ : state) {
        ring_half_toggle = 0;
        render_ring(RENDER_TO_IMAGE, 0);
        render_ring(RENDER_TO_IMAGE, 0);
        benchmark::DoNotOptimize(frame_image->line[384][1536]);
    }
}
BENCHMARK(BM_LockedRing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
