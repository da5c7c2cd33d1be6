// binary_reader.h -- the one bounded little-endian reader every binary file of the program goes
// through (defaults file, project files, map file, star catalogue, help file, pictures).
//
// A reader wraps either an open FILE* or a memory buffer.  Every read checks that the bytes are
// there before it touches them; the first short read marks the reader failed, fills the output
// with zeros and makes every later read fail too, so a caller may read a whole record and test
// `failed` once.  Nothing is ever read past the end of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct BinaryReader {
    FILE* file;                  // source when reading a file (not owned); nullptr for a buffer
    const uint8_t* data;         // source when reading a memory buffer (not owned)
    size_t size;                 // total bytes of the source (file length or buffer size)
    size_t pos;                  // next byte to read, counted from the start of the source
    int failed;                  // 0 while every read succeeded; 1 after the first short read
    char file_name[64];          // name used in error texts ("Error reading %s file.")
};

// Start reading an open file from its current position; `size` is measured from the file, `pos`
// starts at the current offset.  The FILE* stays the caller's.
void reader_open_file(BinaryReader& r, FILE* f, const char* file_name);
// Start reading a memory buffer of `size` bytes.
void reader_open_memory(BinaryReader& r, const void* data, size_t size, const char* file_name);

// Bytes left between pos and the end of the source.
size_t reader_remaining(const BinaryReader& r);
// Move to an absolute offset; offsets past the end fail the reader.  0 on success.
int reader_seek(BinaryReader& r, size_t offset);
// Skip `count` bytes; 0 on success.
int reader_skip(BinaryReader& r, size_t count);

// Little-endian reads.  On failure the result is 0 and r.failed is set.
uint8_t read_u8(BinaryReader& r);
uint16_t read_u16(BinaryReader& r);
int16_t read_i16(BinaryReader& r);
uint32_t read_u32(BinaryReader& r);
int32_t read_i32(BinaryReader& r);
double read_f64(BinaryReader& r);
// Big-endian reads, for the one file of the graphics library's own format (the resource datafile).
uint16_t read_u16_be(BinaryReader& r);
uint32_t read_u32_be(BinaryReader& r);

// Raw bytes; 0 on success, else the output is zero-filled and the reader failed.
int read_block(BinaryReader& r, void* out, size_t count);
// Arrays of little-endian values; 0 on success.
int read_i32_array(BinaryReader& r, int32_t* out, size_t count);
int read_f64_array(BinaryReader& r, double* out, size_t count);

// Little-endian writers for the program's own formats; 0 on success, non-zero on a write error.
int write_i32(FILE* f, int32_t v);
int write_f64(FILE* f, double v);
int write_i32_array(FILE* f, const int32_t* v, size_t count);
int write_f64_array(FILE* f, const double* v, size_t count);
int write_block(FILE* f, const void* data, size_t count);
