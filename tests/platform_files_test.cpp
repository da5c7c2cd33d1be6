// platform_files_test.cpp -- the file-name layer: DOS names found case-blind, new names made
// openable, and the wildcard directory search.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/headless.h"

namespace {

void touch(const std::string& name)
{
    std::ofstream(name) << "x";
}

class FileNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(enter_temp_dir().empty());
        std::filesystem::create_directories("NovAnim/Pics");
        touch("NovAnim/Pics/Ship.Tga");
        touch("NovAnim/Pics/b.tga");
        touch("NovAnim/Pics/c.tgax");
        touch("NovAnim/Pics/d.bmp");
        std::filesystem::create_directory("NovAnim/Pics/dir.tga");
        touch("Demo.cfg");
    }
};

TEST_F(FileNames, WildcardsAreCaseBlind)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const std::vector<Case> cases = {
        {"*.CFG", "demo.cfg", true},     {"*.CFG", "DEMO.CFG", true},   {"*.CFG", "demo.cfgx", false},
        {"*.CFG", "cfg", false},         {"?.T*", "a.tga", true},       {"?.T*", "ab.tga", false},
        {"a*b*c", "aXbYbZc", true},      {"a*b*c", "aXbYcZ", false},    {"*", "", true},
        {"", "", true},                  {"", "a", false},              {"**.tga", "x.TGA", true},
        {"*.*", "name.ext", true},       {"s???.tga", "SHIP.TGA", true}, {"s???.tga", "SHIPS.TGA", false},
        // '[' and '\\' are plain characters in a DOS pattern, not a set or a quote.
        {"[a].tga", "[A].TGA", true},    {"[a].tga", "a.tga", false},   {"[!a]*", "b", false},
        {"a\\*", "A\\x", true},          {"a\\*", "a*", false},          {"a\\", "a\\", true},
        // A leading '.' and a '/' are taken by '*' and '?' like any character.
        {"*", ".hidden", true},          {"?x", ".x", true},            {"a*b", "a/b", true},
        // Case-blind for A-Z only: the bytes of other letters are compared as they are.
        {"\xC9*", "\xE9t\xE9", false},   {"\xC9*", "\xC9t", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST_F(FileNames, ResolvesDosNamesCaseBlind)
{
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(resolve_path((here + "\\NOVANIM\\PICS\\SHIP.TGA").c_str()), here + "/NovAnim/Pics/Ship.Tga");
    EXPECT_EQ(resolve_path("NOVANIM\\PICS\\SHIP.TGA"), "NovAnim/Pics/Ship.Tga");
    EXPECT_EQ(resolve_path("novanim/pics/ship.tga"), "NovAnim/Pics/Ship.Tga");
    EXPECT_EQ(resolve_path("DEMO.CFG"), "Demo.cfg");
    // A name that does not exist yet keeps its own spelling, with slashes, for creating it.
    EXPECT_EQ(resolve_path("NEW\\FILE.CFG"), "NEW/FILE.CFG");
    EXPECT_EQ(resolve_path(""), "");
    EXPECT_EQ(resolve_path(nullptr), "");

    EXPECT_TRUE(file_exists("demo.CFG"));
    EXPECT_TRUE(file_exists("novanim\\pics\\SHIP.tga"));
    EXPECT_FALSE(file_exists("NOVANIM\\PICS"));          // a folder is not a file
    EXPECT_FALSE(file_exists("missing.cfg"));

    // The one-look form: whether the name leads to a regular file, and the name to open it by,
    // whichever way it is found: as written, case-blind, through a link, or not at all.
    std::filesystem::create_symlink("Demo.cfg", "Link.cfg");
    std::filesystem::create_symlink("gone.cfg", "Dangling.cfg");
    struct Case {
        const char* name;
        bool regular;
        const char* path;   // what it gives when regular
    };
    const Case cases[] = {
        {"Demo.cfg", true, "Demo.cfg"},
        {"demo.CFG", true, "Demo.cfg"},
        {"novanim\\pics\\SHIP.tga", true, "NovAnim/Pics/Ship.Tga"},
        {"LINK.CFG", true, "Link.cfg"},
        {"NOVANIM\\PICS", false, nullptr},          // a folder
        {"NovAnim/Pics/dir.tga", false, nullptr},   // a folder named like a picture
        {"Dangling.cfg", false, nullptr},           // a link to nothing, as written
        {"dangling.CFG", false, nullptr},           // and case-blind
        {"missing.cfg", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        std::string path = "untouched";
        EXPECT_EQ(regular_file_path(c.name, &path), c.regular) << c.name;
        EXPECT_EQ(path, c.regular ? c.path : "untouched") << c.name;
        EXPECT_EQ(regular_file_path(c.name, nullptr), c.regular) << c.name;
    }

    FILE* f = open_file("NOVANIM\\PICS\\ship.TGA", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fgetc(f), 'x');
    fclose(f);
    EXPECT_EQ(open_file("", "rb"), nullptr);
}

TEST_F(FileNames, DirectorySearchFindsRegularFilesCaseBlind)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(find_files("NOVANIM\\PICS\\*.TGA"), (Names{"b.tga", "Ship.Tga"}));
    EXPECT_EQ(find_files("novanim/pics/*.bmp"), Names{"d.bmp"});
    EXPECT_EQ(find_files("*.CFG"), Names{"Demo.cfg"});
    EXPECT_EQ(find_files("NOVANIM\\PICS\\*.TGA", 1), Names{"b.tga"});
    EXPECT_TRUE(find_files("NOWHERE\\*.TGA").empty());
    EXPECT_TRUE(find_files("*.PCX").empty());
    EXPECT_TRUE(find_files("").empty());
}

}  // namespace
