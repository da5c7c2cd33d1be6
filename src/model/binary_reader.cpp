// binary_reader.cpp -- the bounded little-endian reader and the matching writers.
#include "binary_reader.h"

#include <cstring>

// Turns bytes from an open file or a memory buffer into integers and doubles, and writes such
// values back out as bytes. An open call must come first because it clears the whole reader; the
// typed reads then go through read_le or read_be to read_block, which checks the bounds, copies
// and advances pos. Once failed is set, only another open clears it, so an error holds across a
// whole record. The writers keep no state and report only through their return value.
void reader_open_file(BinaryReader& r, FILE* f, const char* file_name)
{
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.file_name, sizeof r.file_name, "%s", file_name ? file_name : "");
    r.file = f;
    if (!f) {
        r.failed = 1;
        return;
    }
    // Measure the file once so every later read can be checked against its length.
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) {
        r.failed = 1;
        return;
    }
    long end = std::ftell(f);
    // The stream must go back to where it was, because read_block reads from the stream's own
    // position and takes it to match pos.
    if (end < 0 || std::fseek(f, here, SEEK_SET) != 0) {
        r.failed = 1;
        return;
    }
    r.size = static_cast<size_t>(end);
    r.pos = static_cast<size_t>(here);
}

void reader_open_memory(BinaryReader& r, const void* data, size_t size, const char* file_name)
{
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.file_name, sizeof r.file_name, "%s", file_name ? file_name : "");
    r.data = static_cast<const uint8_t*>(data);
    // A null buffer counts as empty, so a read of one or more bytes fails before data is touched.
    r.size = data ? size : 0;
}

size_t reader_remaining(const BinaryReader& r)
{
    // The sizes are unsigned, so subtracting a pos beyond size would wrap to a huge count.
    return r.pos <= r.size ? r.size - r.pos : 0;
}

int reader_seek(BinaryReader& r, size_t offset)
{
    if (r.failed || offset > r.size) {
        r.failed = 1;
        return -1;
    }
    if (r.file && std::fseek(r.file, static_cast<long>(offset), SEEK_SET) != 0) {
        r.failed = 1;
        return -1;
    }
    r.pos = offset;
    return 0;
}

int reader_skip(BinaryReader& r, size_t count)
{
    // Comparing with the bytes left avoids a sum that could wrap: with size 10 and pos 8, a count
    // of 3 fails and pos stays 8.
    if (r.failed || count > reader_remaining(r)) {
        r.failed = 1;
        return -1;
    }
    return reader_seek(r, r.pos + count);
}

int read_block(BinaryReader& r, void* out, size_t count)
{
    // An empty read touches neither out nor the source, but still reports an earlier failure.
    if (count == 0)
        return r.failed ? -1 : 0;
    if (r.failed || count > reader_remaining(r)) {
        r.failed = 1;
        std::memset(out, 0, count);
        return -1;
    }
    if (r.file) {
        // The file may have shrunk since it was measured; a short fread is a failure too.
        size_t got = std::fread(out, 1, count, r.file);
        if (got != count) {
            r.failed = 1;
            std::memset(out, 0, count);
            return -1;
        }
    } else {
        std::memcpy(out, r.data + r.pos, count);
    }
    r.pos += count;
    return 0;
}

static uint64_t read_le(BinaryReader& r, int bytes)
{
    uint8_t b[8] = {};
    if (read_block(r, b, static_cast<size_t>(bytes)) != 0)
        return 0;
    uint64_t v = 0;
    // Starts at the last byte, the most significant: 34 12 gives 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

uint8_t read_u8(BinaryReader& r) { return static_cast<uint8_t>(read_le(r, 1)); }
uint16_t read_u16(BinaryReader& r) { return static_cast<uint16_t>(read_le(r, 2)); }
// The cast restores the sign: bytes FF FF read as 65535 and become -1.
int16_t read_i16(BinaryReader& r) { return static_cast<int16_t>(read_le(r, 2)); }
uint32_t read_u32(BinaryReader& r) { return static_cast<uint32_t>(read_le(r, 4)); }
int32_t read_i32(BinaryReader& r) { return static_cast<int32_t>(static_cast<uint32_t>(read_le(r, 4))); }

double read_f64(BinaryReader& r)
{
    uint64_t bits = read_le(r, 8);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

static uint64_t read_be(BinaryReader& r, int bytes)
{
    uint8_t b[8] = {};
    if (read_block(r, b, static_cast<size_t>(bytes)) != 0)
        return 0;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b[i];
    return v;
}

uint16_t read_u16_be(BinaryReader& r) { return static_cast<uint16_t>(read_be(r, 2)); }
uint32_t read_u32_be(BinaryReader& r) { return static_cast<uint32_t>(read_be(r, 4)); }

int read_i32_array(BinaryReader& r, int32_t* out, size_t count)
{
    // The loop runs on after a failure, so the elements from the failed one onward become 0.
    for (size_t i = 0; i < count; ++i)
        out[i] = read_i32(r);
    return r.failed ? -1 : 0;
}

int read_f64_array(BinaryReader& r, double* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = read_f64(r);
    return r.failed ? -1 : 0;
}

static int write_le(FILE* f, uint64_t v, int bytes)
{
    uint8_t b[8];
    for (int i = 0; i < bytes; ++i) {
        b[i] = static_cast<uint8_t>(v & 0xff);
        v >>= 8;
    }
    return std::fwrite(b, 1, static_cast<size_t>(bytes), f) == static_cast<size_t>(bytes) ? 0 : -1;
}

int write_i32(FILE* f, int32_t v) { return write_le(f, static_cast<uint32_t>(v), 4); }

int write_f64(FILE* f, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return write_le(f, bits, 8);
}

int write_i32_array(FILE* f, const int32_t* v, size_t count)
{
    int rc = 0;
    // Later values are still written after an error; the OR keeps the first -1 in rc.
    for (size_t i = 0; i < count; ++i)
        rc |= write_i32(f, v[i]);
    return rc;
}

int write_f64_array(FILE* f, const double* v, size_t count)
{
    int rc = 0;
    for (size_t i = 0; i < count; ++i)
        rc |= write_f64(f, v[i]);
    return rc;
}

int write_block(FILE* f, const void* data, size_t count)
{
    if (count == 0)
        return 0;
    return std::fwrite(data, 1, count, f) == count ? 0 : -1;
}
