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
    I(I_WIDTH) = 1024;
    I(I_HEIGHT) = 768;
    I(I_THIS_FRAME) = 10;
    object_start_frame = 0;
    R(R_ASPECT_RATIO) = 1.0;
    R(R_PIXELS_PER_DEGREE) = 10.0;
    R(R_TRAVEL_DISTANCE) = 0.0;
    I(I_PLANET_X_CENTRE) = 512;
    I(I_PLANET_Y_CENTRE) = 384;
    R(R_PLANET_DIAMETER) = 480;     // DIAMETER
    R(R_PLANET_OBLATE_RATIO) = 1.1;    // OBLATE RATIO
    R(R_PLANET_POLAR_ANGLE) = 100;    // POLAR ANGLE: tilted, so the box and ring take the turned paths
    R(R_PLANET_PHASE) = 130;    // PHASE
    R(R_PLANET_LATITUDE) = 20;     // LATITUDE
    R(R_PLANET_ROTATION_INIT) = 30;
    R(R_PLANET_ROTATION_INC) = 2;
    R(R_PLANET_SHADING) = 1.2;
    R(R_PLANET_BACKLIGHT) = 0.05;
    R(R_PLANET_LIGHTING_LIMIT) = 1.0;
    I(I_RING_NUMBER) = 0;      // Saturn's rings, locked
    I(I_RING_WIDTH) = 227;
    I(I_RING_HEIGHT) = 30;
    R(R_RING_ROTATION_INIT) = 0;
    R(R_RING_ROTATION_INC) = 1;
    R(R_RING_LIGHTING_LIMIT) = 1.0;
    T(T_PLANET_SHADOW) = 1;      // PLANET SHADOW
    T(T_SUBPIXELLATION) = 1;      // SUBPIXELLATION
}

// The planet step of a frame with a locked ring: far half, planet, near half.
void BM_RingedPlanetFrame(benchmark::State& state)
{
    set_up_scene();
    for (auto _ : state) {
        PlanetSetup p = set_up_planet(8, library_colour);
        render_ring(set_up_ring(RING_LOCKED_BEHIND, p), frame_target(RENDER_TO_IMAGE));
        p = set_up_planet(8, library_colour);
        render_planet(p, frame_target(RENDER_TO_IMAGE));
        render_ring(set_up_ring(RING_LOCKED_FRONT, p), frame_target(RENDER_TO_IMAGE));
        benchmark::DoNotOptimize(frame_image->line[384][1536]);
    }
}
BENCHMARK(BM_RingedPlanetFrame)->Unit(benchmark::kMillisecond);

// The planet alone.
void BM_Planet480(benchmark::State& state)
{
    set_up_scene();
    for (auto _ : state) {
        render_planet(set_up_planet(8, library_colour), frame_target(RENDER_TO_IMAGE));
        benchmark::DoNotOptimize(frame_image->line[384][1536]);
    }
}
BENCHMARK(BM_Planet480)->Unit(benchmark::kMillisecond);

// Both ring passes alone, with and without SUBPIXELLATION.
void BM_LockedRing(benchmark::State& state)
{
    set_up_scene();
    T(T_SUBPIXELLATION) = static_cast<int>(state.range(0));
    const PlanetSetup p = set_up_planet(8, library_colour);
    for (auto _ : state) {
        render_ring(set_up_ring(RING_LOCKED_BEHIND, p), frame_target(RENDER_TO_IMAGE));
        render_ring(set_up_ring(RING_LOCKED_FRONT, p), frame_target(RENDER_TO_IMAGE));
        benchmark::DoNotOptimize(frame_image->line[384][1536]);
    }
}
BENCHMARK(BM_LockedRing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
