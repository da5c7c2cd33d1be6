// render_pixel_cache_test.cpp -- the bookkeeping of the renderers' kept cells: keys told apart
// bit for bit, a key or a box too large never kept, cells handed out only once a key is seen
// again (or at once in a run of frames), filled only when marked, and the slot used longest ago
// giving way.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/pixel_cache.h"

namespace {

struct Cell {
    int value = -1;   // -1: never written
};

PixelKey key_of(double a, long long b)
{
    PixelKey k;
    k.add(a).add(b);
    return k;
}

class PixelCaches : public ::testing::Test {
protected:
    void TearDown() override { keep_cells_at_first_sight = false; }
    PixelCache<Cell> cache;
};

TEST_F(PixelCaches, KeysCompareEveryBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(key_of(1.5, 7) == key_of(1.5, 7));
    EXPECT_TRUE(key_of(nan, 7) == key_of(nan, 7));   // the same bits
    struct { double a; long long b; } others[] = {
        {1.5, 8}, {std::nextafter(1.5, 2.0), 7}, {-1.5, 7}, {nan, 7},
    };
    for (const auto& o : others)
        EXPECT_FALSE(key_of(1.5, 7) == key_of(o.a, o.b)) << o.a << " " << o.b;
    EXPECT_FALSE(key_of(0.0, 7) == key_of(-0.0, 7));
    PixelKey shorter;
    shorter.add(1.5);
    EXPECT_FALSE(key_of(1.5, 7) == shorter);

    // A key given more values than it holds equals nothing, not even itself.
    PixelKey long_key;
    for (int i = 0; i < 40; ++i)
        long_key.add(static_cast<long long>(i));
    EXPECT_FALSE(long_key.usable());
    EXPECT_FALSE(long_key == long_key);
    bool filled = true;
    keep_cells_at_first_sight = true;
    EXPECT_EQ(cache.find(long_key, 10, &filled), nullptr);
    EXPECT_FALSE(filled);
}

TEST_F(PixelCaches, CellsComeOnTheSecondSightAndAreTakenOnceFilled)
{
    bool filled = true;
    const PixelKey k = key_of(2.0, 3);
    EXPECT_EQ(cache.find(k, 100, &filled), nullptr);   // first sight: draw without cells
    Cell* cells = cache.find(k, 100, &filled);          // second: cells to fill
    ASSERT_NE(cells, nullptr);
    EXPECT_FALSE(filled);
    cells[99].value = 42;
    EXPECT_EQ(cache.find(k, 100, &filled), cells);      // not marked: still to fill
    EXPECT_FALSE(filled);
    cache.mark_filled(cells);
    const unsigned long long hits = cache.hits();
    EXPECT_EQ(cache.find(k, 100, &filled), cells);
    EXPECT_TRUE(filled);
    EXPECT_EQ(cells[99].value, 42);
    EXPECT_EQ(cache.hits(), hits + 1);
    // The same key over a box of another size is another object.
    EXPECT_EQ(cache.find(k, 101, &filled), nullptr);
    EXPECT_FALSE(filled);
    // Too many cells are never kept.
    keep_cells_at_first_sight = true;
    EXPECT_EQ(cache.find(key_of(9.0, 9), PixelCache<Cell>::MAX_BYTES / sizeof(Cell) + 1, &filled),
              nullptr);
    // In a run of frames the first sight already gives cells, as yet unwritten.
    Cell* at_once = cache.find(key_of(5.0, 5), 10, &filled);
    ASSERT_NE(at_once, nullptr);
    EXPECT_FALSE(filled);
    EXPECT_EQ(at_once[0].value, -1);
}

TEST_F(PixelCaches, TheSlotUsedLongestAgoGivesWay)
{
    static_assert(PixelCache<Cell>::SLOTS == 4, "the objects below fill the four slots");
    keep_cells_at_first_sight = true;
    bool filled = false;
    for (long long n = 0; n < PixelCache<Cell>::SLOTS; ++n)
        cache.mark_filled(cache.find(key_of(1.0, n), 4, &filled));
    cache.find(key_of(1.0, 0), 4, &filled);   // object 0 seen again: object 1 is now the oldest
    ASSERT_TRUE(filled);
    cache.find(key_of(1.0, 99), 4, &filled);  // a new object takes object 1's slot
    for (long long n : {0, 2, 3}) {
        cache.find(key_of(1.0, n), 4, &filled);
        EXPECT_TRUE(filled) << n;
    }
    cache.find(key_of(1.0, 1), 4, &filled);
    EXPECT_FALSE(filled);
    cache.clear();
    cache.find(key_of(1.0, 0), 4, &filled);
    EXPECT_FALSE(filled);
}

}  // namespace
