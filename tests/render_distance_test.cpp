// render_distance_test.cpp -- the pixel loops' shortcuts give the library's own answers: distance
// comparisons through squares answer as hypot (near the limit to the last bit, at the ends of the
// double range, for values that are no numbers), and a map position wraps as fmod wraps it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "render/box.h"
#include "render/distance.h"

namespace {

void expect_as_hypot(double x, double y, double limit)
{
    const double h = std::hypot(x, y);
    EXPECT_EQ(hypot_exceeds(x, y, limit), h > limit) << x << " " << y << " " << limit;
    EXPECT_EQ(hypot_below(x, y, limit), h < limit) << x << " " << y << " " << limit;
}

// Pixel distances, and the same scaled to where squares lose bits (below 1e-154) or overflow
// (above 1e154).
TEST(DistanceBySquares, NearTheLimitToTheLastBit)
{
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
    const double scales[] = {1.0, 1.0, 1.0, 1e-158, 1e-162, 1e150, 1e152};
    for (int i = 0; i < 210000; ++i) {
        const double scale = scales[i % 7];
        const double x = coordinate(random) * scale, y = coordinate(random) * scale;
        const double h = std::hypot(x, y);
        // the limit on hypot's result, a few steps either side, and a little further off
        double below = h, above = h;
        for (int step = 0; step < 4; ++step) {
            expect_as_hypot(x, y, below);
            expect_as_hypot(x, y, above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
        expect_as_hypot(x, y, h * (1.0 + 1e-12));
        expect_as_hypot(x, y, h * (1.0 - 1e-12));
        expect_as_hypot(x, y, h * 1.5);
        expect_as_hypot(x, y, h * 0.5);
    }
}

TEST(DistanceBySquares, EndsOfTheRangeAndNoNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = 1.3407807929942596e154;   // its square is just past the largest double
    const double values[] = {0.0, -0.0, 1e-320, 1e-160, 1e-145, 1.0, 3.0, -4.0, big, -big,
                             1e200, std::numeric_limits<double>::max(), inf, -inf, nan};
    for (double x : values)
        for (double y : values)
            for (double limit : values) {
                expect_as_hypot(x, y, limit);
                expect_as_hypot(x, y, std::nextafter(limit, inf));
            }
}

TEST(WrapPosition, AsFmodForEveryKindOfValue)
{
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> position(-3000.0, 3000.0);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sizes[] = {1024.0, 1280.0, 1.0, 0.75, 0.0, -512.0, inf, nan};
    for (double size : sizes) {
        std::vector<double> values = {0.0, -0.0, size, 2.0 * size, std::nextafter(size, 0.0),
                                      std::nextafter(2.0 * size, 0.0), -size, 1e300, -1e300,
                                      inf, -inf, nan, 4.9e-324};
        for (int i = 0; i < 20000; ++i)
            values.push_back(position(random));
        for (double v : values) {
            const double ours = wrap_position(v, size), library = std::fmod(v, size);
            EXPECT_TRUE(std::memcmp(&ours, &library, sizeof ours) == 0 ||
                        (std::isnan(ours) && std::isnan(library)))
                << v << " " << size;
        }
    }
}

}  // namespace
