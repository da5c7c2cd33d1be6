// Fuzz target: any bytes as a backdrop picture BACK.JPG, laid into a small frame.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_picture("BACK.JPG", AS_BACKDROP, data, size);
    return 0;
}
