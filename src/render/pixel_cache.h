// pixel_cache.h -- what a renderer worked out for each pixel of an object's box, kept from one
// frame to the next while the object stands still.
//
// A planet or ring that neither moves nor changes size or tilt looks at the same place of its
// map through every pixel, frame after frame; only the turn, the map's colours and the lighting
// change.  The renderer keeps the per-pixel results of that geometry (a dozen trigonometric calls
// a pixel) under a key made of every value they were worked out from, bit for bit, and takes them
// again when a later frame brings the very same key: the same inputs through the same code give
// the same doubles, so a frame drawn from the cache is the frame drawn without it.
//
// Invariants: a slot's cells hold its key's values only once `filled` is set, after the loop
// that wrote them has finished; a slot seen once holds its key and no cells; a key compares
// every bit of every input (a NaN, -0.0 and 0.0 are all told apart).  The caches are the
// renderers' own and read only by the thread that calls the renderer; the rows it shares out
// write different cells.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Whether an object's cells are made the first time it is seen, not the second: set while a run
// of several frames is drawn (DOALL, the batch renderer), where nearly every object is seen again;
// left off for a preview or a single frame, which would pay for cells never read.
// (scene.run.keep_cells_at_first_sight)
extern bool& keep_cells_at_first_sight;

// Every value a cached result depends on, as 64-bit words.  A key given more values than it
// holds is not usable and equals no key.
class PixelKey {
public:
    PixelKey& add(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return push(bits);
    }
    PixelKey& add(long long v) { return push(static_cast<uint64_t>(v)); }

    // The key of a record made of 64-bit values only (doubles and long longs, so no padding):
    // every field of the record is in the key, so a value the cells come to depend on cannot be
    // left out of it.
    template <class Record>
    static PixelKey of(const Record& record)
    {
        static_assert(std::is_trivially_copyable_v<Record>, "a key is the record's bytes");
        static_assert(sizeof(Record) % sizeof(uint64_t) == 0, "64-bit fields only: no padding");
        PixelKey made;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        for (size_t i = 0; i < sizeof(Record) / sizeof(uint64_t); ++i) {
            uint64_t w;
            std::memcpy(&w, bytes + i * sizeof w, sizeof w);
            made.push(w);
        }
        return made;
    }
    bool usable() const { return count_ <= WORDS; }
    bool operator==(const PixelKey& other) const
    {
        const size_t bytes = sizeof(uint64_t) * static_cast<size_t>(count_);
        return usable() && other.usable() && count_ == other.count_ &&
               std::memcmp(words_, other.words_, bytes) == 0;
    }

private:
    static constexpr int WORDS = 32;   // more than any renderer's key holds
    PixelKey& push(uint64_t w)
    {
        if (count_ < WORDS)
            words_[count_] = w;
        ++count_;
        return *this;
    }

    uint64_t words_[WORDS] = {};   // the values in the order they were added
    int count_ = 0;                // values added
};

// The columns of a kept row that hold drawn cells: every cell of the row outside [first, end) is
// one the renderer leaves alone, so a frame drawn from the kept cells visits only these.  Kept in
// a cache of their own under the same key as the cells, and worked out from those very cells.
struct DrawnSpan {
    long long first = 0, end = 0;   // empty (first == end) for a row with nothing drawn

    // Widens the span to take column i, right of every column taken before.
    void take(long long i)
    {
        if (first == end)
            first = i;
        end = i + 1;
    }
};

// A few slots of cells, each under its key; the slot used longest ago gives way to a new key.
template <class Cell>
class PixelCache {
public:
    static constexpr int SLOTS = 4;                      // objects of one kind a frame keeps
    // Cells of one object, at most: 16 MB held the objects of a 1024x768 frame, and the ring of
    // the demo laid out for 3840x2160 takes 25 MB.
    static constexpr size_t MAX_BYTES = 48u << 20;
    static_assert(MAX_BYTES / sizeof(Cell) > 1024 * 768, "a whole 1024x768 frame fits one slot");

    // The cells for `wanted` (`count` of them): *filled says whether they already hold its values.
    // Null when the key cannot be kept (too many values or cells), and the first time a key is
    // seen unless keep_cells_at_first_sight: then cells are made only for an object drawn a
    // second time the same way, so that a single frame pays nothing for them.
    Cell* find(const PixelKey& wanted, size_t count, bool* filled)
    {
        return find(wanted, count, filled, keep_cells_at_first_sight);
    }

    // find, with at_first_sight in place of keep_cells_at_first_sight: false for an object that
    // is seldom the same twice (a travelling one), whose cells are then made at its second sight.
    Cell* find(const PixelKey& wanted, size_t count, bool* filled, bool at_first_sight)
    {
        *filled = false;
        if (!wanted.usable() || count == 0 || count > MAX_BYTES / sizeof(Cell))
            return nullptr;
        ++clock_;
        Slot* oldest = &slots_[0];
        for (Slot& s : slots_) {
            if (s.count == count && s.key == wanted) {
                s.used = clock_;
                if (s.filled) {
                    ++hits_;
                    *filled = true;
                } else if (s.cells.size() != count) {
                    s.cells.assign(count, Cell{});   // seen before: kept from this time on
                }
                return s.cells.data();
            }
            if (s.used < oldest->used)
                oldest = &s;
        }
        oldest->key = wanted;
        oldest->count = count;
        oldest->filled = false;
        oldest->used = clock_;
        std::vector<Cell>().swap(oldest->cells);   // the memory of the object it held goes
        if (!at_first_sight)
            return nullptr;
        oldest->cells.assign(count, Cell{});
        return oldest->cells.data();
    }

    // The cells `cells` (from find) now hold their key's values.
    void mark_filled(const Cell* cells)
    {
        for (Slot& s : slots_)
            if (!s.cells.empty() && s.cells.data() == cells)
                s.filled = true;
    }

    // Finds that found their cells filled, since the start.
    unsigned long long hits() const { return hits_; }

    // Drops every slot (tests compare a frame drawn from the cache with one drawn afresh).
    void clear()
    {
        for (Slot& s : slots_)
            s = Slot{};
    }

private:
    struct Slot {
        PixelKey key;               // what the cells were (or will be) worked out from
        size_t count = 0;           // cells the key's box has
        std::vector<Cell> cells;    // one a pixel of the clipped box, row by row; none until the
                                    // key is seen a second time
        bool filled = false;        // the cells hold the key's values
        unsigned long long used = 0;   // clock_ when last found
    };
    Slot slots_[SLOTS];
    unsigned long long clock_ = 0;   // counts finds, for the oldest slot
    unsigned long long hits_ = 0;    // finds that found their cells filled
};
