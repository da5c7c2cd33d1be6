// carry_bench.cpp -- what the batch renderer's workers pay to reach the state at the start of a
// piece, on the demo project: walking one frame (walk_frame, no pixel drawn), taking and putting
// back the snapshot of what a frame carries (capture_frame_carry, restore_frame_carry), the same
// through the bytes the walker hands a worker (pack_frame_carry, unpack_frame_carry), and drawing
// one frame, for the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/batch.h"
#include "engine/carried_state.h"
#include "engine/frame.h"
#include "model/params.h"
#include "platform/frame_image.h"
#include "platform/row_threads.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// The demo loaded as the batch renderer loads it, in a folder of its own with its pictures;
// false when it cannot be.
bool load_demo(benchmark::State& state)
{
    static bool loaded = false;
    if (loaded)
        return true;
    if (batch_start_up() != 0) {
        state.SkipWithError("the batch start-up failed");
        return false;
    }
    const fs::path dir = enter_temp_dir();
    for (const char* name : {"NOVANIM.CFG", "NEBULA.TGA", "SHIP.TGA", "HUBBLE.BMP", "SHUTTLE.PCX"})
        copy_data_file(name);
    const fs::path turn = data_path("TURN");
    if (fs::is_directory(turn))
        fs::copy(turn, dir / "TURN", fs::copy_options::recursive);
    if (batch_load_project((dir / "NOVANIM.CFG").c_str()) != 0) {
        state.SkipWithError("the demo project did not load");
        return false;
    }
    T(T_SAVE_AS_BMP) = T(T_SAVE_AS_TGA) = 0;
    loaded = true;
    return true;
}

// Goes through the demo's frames in turn, from its START FRAME again after its END FRAME (the
// state then put back untimed), with `step` timed for each.
template <typename Step>
void over_the_frames(benchmark::State& state, Step step)
{
    if (!load_demo(state))
        return;
    FrameCarry start;
    capture_frame_carry(start);
    const int first = I(I_START_FRAME), last = I(I_END_FRAME);
    int frame = first;
    for (auto _ : state) {
        if (frame > last) {
            state.PauseTiming();
            restore_frame_carry(start);
            frame = first;
            state.ResumeTiming();
        }
        I(I_THIS_FRAME) = frame;
        step();
        ++frame;
    }
    restore_frame_carry(start);
    state.counters["frames"] = last - first + 1;
}

void walk_one_frame(benchmark::State& state)
{
    over_the_frames(state, [] { benchmark::DoNotOptimize(walk_frame()); });
}
BENCHMARK(walk_one_frame)->Unit(benchmark::kMillisecond);

void snapshot_taken_and_put_back(benchmark::State& state)
{
    FrameCarry carry;
    over_the_frames(state, [&carry] {
        walk_frame();
        capture_frame_carry(carry);
        restore_frame_carry(carry);
    });
}
BENCHMARK(snapshot_taken_and_put_back)->Unit(benchmark::kMillisecond);

// The handing over as the workers do it: the snapshot taken and packed into bytes (by the walker),
// unpacked and put back (by the worker that takes the piece).
void snapshot_through_bytes(benchmark::State& state)
{
    FrameCarry taken, back;
    std::vector<unsigned char> bytes;
    over_the_frames(state, [&] {
        walk_frame();
        capture_frame_carry(taken);
        bytes.resize(packed_frame_carry_bytes(taken));
        benchmark::DoNotOptimize(pack_frame_carry(taken, bytes.data(), bytes.size()));
        benchmark::DoNotOptimize(unpack_frame_carry(bytes.data(), bytes.size(), back));
        restore_frame_carry(back);
    });
}
BENCHMARK(snapshot_through_bytes)->Unit(benchmark::kMillisecond);

// Argument: the row threads, 1 as in a worker process, 0 for as many as the process may use (one
// process alone).
void draw_one_frame(benchmark::State& state)
{
    const int before = row_threads();
    set_row_threads(static_cast<int>(state.range(0)));
    over_the_frames(state, [] {
        benchmark::DoNotOptimize(generate_frame(RENDER_TO_IMAGE));
        benchmark::DoNotOptimize(frame_image->line[0][0]);
    });
    set_row_threads(before);
}
BENCHMARK(draw_one_frame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
