// Fuzz target: any bytes as a bitmap object's picture SHIP.PNG, blended into a small frame.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_picture("SHIP.PNG", AS_BITMAP, data, size);
    return 0;
}
