// platform_file_cache_test.cpp -- files read once and kept: kept while unchanged, read again after
// every kind of change, never kept when freshly changed, and nothing kept of what is no regular
// file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/file_cache.h"
#include "support/headless.h"

namespace {

using Bytes = FileBytes;

void write(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

Bytes bytes_of(const std::string& text)
{
    const auto* first = reinterpret_cast<const uint8_t*>(text.data());
    return Bytes(first, first + text.size());
}

// Lets a file's last change fall far enough behind for its bytes to be kept.
void let_settle()
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(FRESH_FILE_NS) + std::chrono::milliseconds(20));
}

class FileCache : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(enter_temp_dir().empty()); }
    CachedFile slot;
};

TEST_F(FileCache, KeptWhileUnchangedAndReadAgainAfterEveryKindOfChange)
{
    const struct {
        const char* change;
        void (*apply)();
        const char* expected;
    } cases[] = {
        {"same length, other bytes", [] { write("a.bin", "HELLO"); }, "HELLO"},
        {"longer", [] { write("a.bin", "hello, world"); }, "hello, world"},
        {"another file renamed over it", [] { write("b.bin", "other"); std::rename("b.bin", "a.bin"); },
         "other"},
        {"touched", [] { utimensat(AT_FDCWD, "a.bin", nullptr, 0); }, "hello"},
        {"made unreadable and readable again", [] { chmod("a.bin", 0); chmod("a.bin", 0644); }, "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        forget_cached_file(slot);
        slot.reads = 0;
        write("a.bin", "hello");
        let_settle();
        const Bytes* first = cached_file_bytes(slot, "a.bin");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(*first, bytes_of("hello"));
        const Bytes* again = cached_file_bytes(slot, "a.bin");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(slot.reads, 1);   // kept
        c.apply();
        const Bytes* changed = cached_file_bytes(slot, "a.bin");
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(*changed, bytes_of(c.expected));
        EXPECT_EQ(slot.reads, 2);
    }
}

// A file changed within a clock tick of the read could keep its stamp through a second change:
// until it has been left alone for a while, every use reads it.
TEST_F(FileCache, FreshlyChangedFileIsReadAtEveryUse)
{
    write("a.bin", "one");
    ASSERT_NE(cached_file_bytes(slot, "a.bin"), nullptr);
    write("a.bin", "two");
    const Bytes* now = cached_file_bytes(slot, "a.bin");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(*now, bytes_of("two"));
    EXPECT_EQ(slot.reads, 2);
    let_settle();
    cached_file_bytes(slot, "a.bin");
    cached_file_bytes(slot, "a.bin");
    EXPECT_EQ(slot.reads, 3);
}

TEST_F(FileCache, AnotherPathReplacesWhatTheSlotKeeps)
{
    write("a.bin", "aaa");
    write("b.bin", "bbbb");
    let_settle();
    EXPECT_EQ(*cached_file_bytes(slot, "a.bin"), bytes_of("aaa"));
    EXPECT_EQ(*cached_file_bytes(slot, "b.bin"), bytes_of("bbbb"));
    EXPECT_EQ(*cached_file_bytes(slot, "a.bin"), bytes_of("aaa"));
    EXPECT_EQ(slot.reads, 3);
}

TEST_F(FileCache, NothingIsKeptOfWhatIsNoReadableRegularFile)
{
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0644), 0);   // opening it for reading would wait for a writer
    write("empty.bin", "");
    write("gone.bin", "soon gone");
    write("locked.bin", "secret");
    chmod("locked.bin", 0);
    let_settle();
    ASSERT_NE(cached_file_bytes(slot, "gone.bin"), nullptr);
    std::remove("gone.bin");
    EXPECT_EQ(cached_file_bytes(slot, "gone.bin"), nullptr);
    EXPECT_TRUE(slot.path.empty());
    EXPECT_TRUE(slot.bytes.empty());
    for (const char* name : {"missing.bin", "folder", "pipe", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cached_file_bytes(slot, name), nullptr);
        EXPECT_TRUE(slot.path.empty());
    }
    if (geteuid() != 0) {   // root reads a file whatever its mode says
        EXPECT_EQ(cached_file_bytes(slot, "locked.bin"), nullptr);
    }
    const Bytes* empty = cached_file_bytes(slot, "empty.bin");
    ASSERT_NE(empty, nullptr);   // an empty file is a file
    EXPECT_TRUE(empty->empty());
}

// A part of a file: the bytes from its offset, cut short where the file ends, under the file's
// own stamp; nothing of what is no readable regular file.
TEST_F(FileCache, PartOfAFileIsReadFromItsOffsetAndCutAtItsEnd)
{
    write("ten.bin", "0123456789");
    FileStamp expected;
    ASSERT_TRUE(file_stamp("ten.bin", &expected));
    const struct {
        uint64_t at;
        size_t count;
        const char* bytes;
    } cases[] = {
        {0, 4, "0123"}, {3, 4, "3456"}, {7, 10, "789"}, {9, 1, "9"},
        {10, 5, ""},    {1ULL << 62, 5, ""}, {4, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + "+" + std::to_string(c.count));
        Bytes bytes = bytes_of("left over");
        FileStamp stamp{};
        ASSERT_TRUE(read_file_part("ten.bin", c.at, c.count, &bytes, &stamp));
        EXPECT_EQ(bytes, bytes_of(c.bytes));
        EXPECT_EQ(stamp, expected);
    }
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    for (const char* name : {"missing.bin", "folder", "pipe", ""}) {
        SCOPED_TRACE(name);
        Bytes bytes = bytes_of("left over");
        FileStamp stamp{};
        EXPECT_FALSE(read_file_part(name, 0, 4, &bytes, &stamp));
        EXPECT_TRUE(bytes.empty());
    }
}

}  // namespace
