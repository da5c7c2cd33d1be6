// Fuzz target: any bytes as the star catalogue starcats.bin (a short, long or odd-sized file,
// NaN and infinite coordinates, any colours), drawn as a star field over the whole small frame in
// both views, plain and precise, as the frame engine draws it, as points and (high quality) as
// discs.
#include "harness.h"
#include "model/objects.h"
#include "model/params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    fuzz_write("starcats.bin", data, size);
    for (int pass = 0; pass < 8; ++pass) {
        fuzz_reset_state();
        T(T_HIGH_QUALITY) = pass >> 2;   // discs in the second half
        I(I_STARS_ENABLE) = 1 + (pass & 1);  // STARS: north, then south
        T(T_STAR_CALC) = (pass >> 1) & 1;  // precise positions in every other pair
        I(I_SKY_START_X) = 0;      // the star rectangle: the whole frame
        I(I_SKY_END_X) = 1000;
        I(I_SKY_START_Y) = 0;
        I(I_SKY_END_Y) = 1000;
        insert_object(KIND_STAR_FIELD);
        fuzz_render_small_frame();
    }
    return 0;
}
