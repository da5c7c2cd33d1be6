// The bounded little-endian reader: values, short reads that fail cleanly, seeks, both sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "model/binary_reader.h"
#include "model_fixtures.h"
#include "support/headless.h"

// Checks the reader against byte layouts small enough to work out by hand. Each test builds its
// input in memory or in a temporary file, opens a BinaryReader on it and reads in layout order,
// since every read moves the position on. The reader carries its own failure flag, which a test
// inspects after the reads, and opening it again starts afresh.
TEST(ModelReader, ReadsLittleEndianValuesFromMemory)
{
    Bytes b;
    b.u8(0xfe).i16(-2).i32(-123456).f64(-0.5).i16(0x1234);
    BinaryReader r;
    reader_open_memory(r, b.b.data(), b.size(), "mem.bin");
    EXPECT_EQ(read_u8(r), 0xfe);
    EXPECT_EQ(read_i16(r), -2);
    EXPECT_EQ(read_i32(r), -123456);
    EXPECT_EQ(read_f64(r), -0.5);
    EXPECT_EQ(read_u16(r), 0x1234);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(reader_remaining(r), 0u);
    EXPECT_STREQ(r.file_name, "mem.bin");
}

TEST(ModelReader, ShortReadFailsOnceAndForAllWithZeros)
{
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    BinaryReader r;
    reader_open_memory(r, data, sizeof data, "short.bin");
    // Bytes 1, 2, 3, 4 with the lowest first give 0x04030201, leaving 2 of the 6.
    EXPECT_EQ(read_i32(r), 0x04030201);
    double d = 7;
    d = read_f64(r);  // only two bytes left
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(read_u8(r), 0);  // the two bytes still there are not handed out after a failure
    uint8_t block[4] = {9, 9, 9, 9};
    // The failed read still overwrites the caller's block, so the 9s don't survive as if they were
    // data.
    EXPECT_NE(read_block(r, block, 4), 0);
    EXPECT_EQ(block[0], 0);

    // Seeks and skips past the end fail too.
    reader_open_memory(r, data, sizeof data, "short.bin");
    // The end itself is a valid position: 6 of 6 is accepted, 7 is not.
    EXPECT_EQ(reader_seek(r, 6), 0);
    EXPECT_NE(reader_seek(r, 7), 0);
    reader_open_memory(r, data, sizeof data, "short.bin");
    // As a size_t, -1 becomes the largest possible count, which must not pass for a small step
    // back.
    EXPECT_NE(reader_skip(r, static_cast<size_t>(-1)), 0);
    EXPECT_EQ(r.failed, 1);
}

TEST(ModelReader, ReadsFilesFromTheirCurrentPositionAndMeasuresThem)
{
    enter_temp_dir();
    Bytes b;
    b.i32(11).i32(22).i32(33);
    write_file("three.bin", b.b);
    FILE* f = std::fopen("three.bin", "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 4, SEEK_SET);
    BinaryReader r;
    reader_open_file(r, f, "three.bin");
    EXPECT_EQ(r.size, 12u);
    // The size covers the whole file, but 4 of its 12 bytes lie before the starting position.
    EXPECT_EQ(reader_remaining(r), 8u);
    int32_t v[3] = {};
    // Unlike a short single value, a short array keeps the whole elements that were read.
    EXPECT_NE(read_i32_array(r, v, 3), 0);  // only two are there
    EXPECT_EQ(v[0], 22);
    EXPECT_EQ(v[1], 33);
    EXPECT_EQ(v[2], 0);
    reader_open_file(r, f, "three.bin");
    // Seeks count from the start of the file, not from where the reader was opened, so this
    // reaches 11.
    EXPECT_EQ(reader_seek(r, 0), 0);
    EXPECT_EQ(read_i32(r), 11);
    std::fclose(f);

    // A null file is a failed reader, not a crash.
    reader_open_file(r, nullptr, "none.bin");
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(read_i32(r), 0);
}

TEST(ModelReader, WritersProduceWhatTheReaderReads)
{
    enter_temp_dir();
    FILE* f = std::fopen("round.bin", "wb");
    ASSERT_NE(f, nullptr);
    const double reals[2] = {1e300, -3.25};
    const int32_t ints[2] = {-1, 0x7fffffff};
    EXPECT_EQ(write_f64_array(f, reals, 2), 0);
    EXPECT_EQ(write_i32_array(f, ints, 2), 0);
    EXPECT_EQ(write_block(f, "ab", 2), 0);
    // Closing flushes the buffered output, which must reach the file before it is read back.
    std::fclose(f);
    std::vector<uint8_t> bytes = read_file("round.bin");
    // Two 8-byte reals, two 4-byte integers and 2 characters make 26, so the first integer starts
    // at byte 16.
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes[16], 0xff);
    BinaryReader r;
    reader_open_memory(r, bytes.data(), bytes.size(), "round.bin");
    EXPECT_EQ(read_f64(r), 1e300);
    EXPECT_EQ(read_f64(r), -3.25);
    EXPECT_EQ(read_i32(r), -1);
    EXPECT_EQ(read_i32(r), 0x7fffffff);
    EXPECT_EQ(read_u8(r), 'a');
}
