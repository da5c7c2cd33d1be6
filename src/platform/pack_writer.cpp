// pack_writer.cpp -- a library saver's packfile that writes into a file of our own.
#include "platform/pack_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t BUFFER_BYTES = 1 << 16;   // bytes gathered before each write: savers put bytes one by one

struct FileSink {
    int fd = -1;
    std::vector<unsigned char> buffer;
    size_t used = 0;
    int error = 0;   // errno of the first write that failed; nothing is written after it
};

void drain(FileSink& sink)
{
    size_t at = 0;
    while (sink.error == 0 && at < sink.used) {
        const ssize_t n = ::write(sink.fd, sink.buffer.data() + at, sink.used - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sink.error = n < 0 ? errno : EIO;
            break;
        }
        at += static_cast<size_t>(n);
    }
    sink.used = 0;
}

void put(FileSink& sink, const unsigned char* bytes, size_t count)
{
    while (count > 0 && sink.error == 0) {
        const size_t take = std::min(count, sink.buffer.size() - sink.used);
        std::memcpy(sink.buffer.data() + sink.used, bytes, take);
        sink.used += take;
        bytes += take;
        count -= take;
        if (sink.used == sink.buffer.size())
            drain(sink);
    }
}

FileSink* sink_of(void* user) { return static_cast<FileSink*>(user); }

const PACKFILE_VTABLE file_sink_vtable = {
    [](void* u) {   // fclose: what is gathered goes out; the file is the caller's to close
        drain(*sink_of(u));
        return sink_of(u)->error ? -1 : 0;
    },
    [](void*) { return EOF; },                                // getc: write only
    [](int, void*) { return EOF; },                           // ungetc
    [](void*, long, void*) -> long { return 0; },             // fread
    [](int c, void* u) {                                      // putc
        const unsigned char byte = static_cast<unsigned char>(c);
        put(*sink_of(u), &byte, 1);
        return sink_of(u)->error ? EOF : c;
    },
    [](const void* p, long n, void* u) -> long {              // fwrite
        if (n <= 0)
            return 0;
        put(*sink_of(u), static_cast<const unsigned char*>(p), static_cast<size_t>(n));
        return sink_of(u)->error ? 0 : n;
    },
    [](void*, int) { return -1; },                            // fseek: savers write straight on
    [](void*) { return 0; },                                  // feof
    [](void* u) { return sink_of(u)->error ? 1 : 0; },        // ferror
};

}  // namespace

int write_through_pack(const char* file, const std::function<int(PACKFILE*)>& save)
{
    FileSink sink;
    sink.fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (sink.fd < 0)
        return -1;
    sink.buffer.resize(BUFFER_BYTES);
    PACKFILE* f = pack_fopen_vtable(&file_sink_vtable, &sink);
    if (!f) {
        ::close(sink.fd);
        errno = ENOMEM;
        return -1;
    }
    int result = save(f);
    pack_fclose(f);
    if (::close(sink.fd) != 0 && sink.error == 0)
        sink.error = errno;
    if (sink.error != 0) {
        errno = sink.error;
        return -1;
    }
    return result;
}
