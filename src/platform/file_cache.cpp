// file_cache.cpp -- files read once and kept, read again when their stamp changes.
#include "platform/file_cache.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include "platform/files.h"

static int64_t nanoseconds(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

static FileStamp stamp_of(const struct stat& st)
{
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

int64_t clock_ns()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);   // the clock file times are taken from
    return nanoseconds(now);
}

bool stamp_settled_at(const FileStamp& stamp, int64_t time_ns)
{
    return time_ns - stamp.changed_ns >= FRESH_FILE_NS && time_ns - stamp.modified_ns >= FRESH_FILE_NS;
}

bool file_stamp(const std::string& path, FileStamp* stamp)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *stamp = stamp_of(st);
    return true;
}

void forget_cached_file(CachedFile& slot)
{
    slot.path.clear();
    slot.stamp = {};
    slot.settled = false;
    FileBytes().swap(slot.bytes);
}

// Reads the open file whole; the stamp is taken from the open file, so that the bytes and the
// stamp belong to the same file even when the name is replaced meanwhile.  False when it is no
// regular file, a read fails, or the file changed while it was read.
static bool read_whole(FILE* f, FileBytes* bytes, FileStamp* stamp)
{
    struct stat before, after;
    if (fstat(fileno(f), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size < 0)
        return false;
    bytes->resize(static_cast<size_t>(before.st_size));
    if (!bytes->empty() && std::fread(bytes->data(), 1, bytes->size(), f) != bytes->size())
        return false;
    if (std::fgetc(f) != EOF || std::ferror(f))
        return false;   // longer than its size said, or unreadable
    if (fstat(fileno(f), &after) != 0 || !(stamp_of(after) == stamp_of(before)))
        return false;   // written to while it was read
    *stamp = stamp_of(before);
    return true;
}

const FileBytes* cached_file_bytes(CachedFile& slot, const std::string& path)
{
    FileStamp now;
    if (!file_stamp(path, &now)) {
        forget_cached_file(slot);
        return nullptr;
    }
    if (slot.settled && slot.path == path && slot.stamp == now)
        return &slot.bytes;
    forget_cached_file(slot);
    const int64_t read_at = clock_ns();   // before the read: what is read is no older
    FILE* f = open_regular_file(path.c_str(), "rb");
    if (!f)
        return nullptr;
    ++slot.reads;
    FileBytes bytes;
    FileStamp stamp;
    const bool whole = read_whole(f, &bytes, &stamp);
    std::fclose(f);
    if (!whole)
        return nullptr;
    slot.path = path;
    slot.stamp = stamp;
    slot.bytes.swap(bytes);
    slot.settled = stamp_settled_at(stamp, read_at);
    return &slot.bytes;
}

bool read_file_part(const std::string& path, uint64_t at, size_t count, FileBytes* bytes,
                    FileStamp* stamp)
{
    bytes->clear();
    FILE* f = open_regular_file(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat before, after;
    bool ok = fstat(fileno(f), &before) == 0 && S_ISREG(before.st_mode) && before.st_size >= 0;
    if (ok) {
        const uint64_t size = static_cast<uint64_t>(before.st_size);
        const uint64_t left = at < size ? size - at : 0;
        const size_t wanted = left < count ? static_cast<size_t>(left) : count;
        bytes->resize(wanted);
        ok = wanted == 0 ||
             (at <= static_cast<uint64_t>(INT64_MAX) && fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 &&
              std::fread(bytes->data(), 1, wanted, f) == wanted);
        ok = ok && !std::ferror(f) && fstat(fileno(f), &after) == 0 &&
             stamp_of(after) == stamp_of(before);
    }
    std::fclose(f);
    if (!ok) {
        FileBytes().swap(*bytes);
        return false;
    }
    *stamp = stamp_of(before);
    return true;
}
