// file_cache.h -- files read once and kept: a caller's slot holds a whole file's bytes and the
// stamp they were read under, and reads the file again only when its stamp has changed, so an
// edited, replaced or touched file is seen at the next use.
//
// File times advance in clock ticks of a few milliseconds, so a file changed again within the
// tick of its last change keeps its stamp.  Bytes read within FRESH_FILE_NS of the file's last
// change are therefore not trusted: such a file is read again at each use until it has been left
// alone that long.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// An allocator whose vectors grow without clearing the new bytes: a file's bytes are read over
// them at once, and clearing a map file's megabytes first would cost as much as the read.
template <class T>
struct ReadBufferAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = ReadBufferAllocator<U>;
    };
    ReadBufferAllocator() = default;
    template <class U>
    ReadBufferAllocator(const ReadBufferAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;   // default-initialised: left as it is for a byte
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A kept file's bytes.
using FileBytes = std::vector<uint8_t, ReadBufferAllocator<uint8_t>>;

// What tells one version of a file from another: which file it is and its size, modification and
// status-change times (nanoseconds).  An edit, a rename over it, a touch or a chmod changes one.
struct FileStamp {
    uint64_t device;        // file system holding the file
    uint64_t inode;         // the file on it
    int64_t size;           // bytes
    int64_t modified_ns;    // last modification of its contents
    int64_t changed_ns;     // last change of its contents, name or attributes
    bool operator==(const FileStamp&) const = default;
};

constexpr int64_t FRESH_FILE_NS = 100000000;   // 0.1 s, well above any file system's time step

// One kept file.  A slot keeps at most one file: asking it for another replaces what it holds.
struct CachedFile {
    std::string path;              // the file the bytes were read from; "" = nothing kept
    FileStamp stamp{};             // its stamp when they were read
    FileBytes bytes;               // its whole contents
    bool settled = false;          // the bytes were read FRESH_FILE_NS or more after its last change
    int reads = 0;                 // how many times the slot has read a file
};

// The stamp of a regular file; false when `path` is no regular file or cannot be examined.
bool file_stamp(const std::string& path, FileStamp* stamp);

// Now on the clock file times are taken from, in nanoseconds.
int64_t clock_ns();

// Whether what was read of a file with this stamp, from time_ns (clock_ns) on, may be kept: its
// last change lies FRESH_FILE_NS or more before.
bool stamp_settled_at(const FileStamp& stamp, int64_t time_ns);

// The contents of the regular file `path`: the slot's bytes when it holds that file under its
// present stamp, else the file read whole into the slot.  Null, with the slot emptied, when the
// path is no regular file or cannot be read whole; the caller then opens it its usual way.
const FileBytes* cached_file_bytes(CachedFile& slot, const std::string& path);

// Empties the slot, giving its memory back.
void forget_cached_file(CachedFile& slot);

// Up to `count` bytes of the regular file `path` from byte `at` on (fewer where the file ends
// first), with the stamp of the file they were read from, taken from the open file.  False when
// it is no regular file, cannot be read, or changed while it was read.  For a large file of which
// a caller needs a small part: it keeps nothing.
bool read_file_part(const std::string& path, uint64_t at, size_t count, FileBytes* bytes,
                    FileStamp* stamp);
