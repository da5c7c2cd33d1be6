// Where frames may go: a folder inside the installed data folder is told apart from its
// neighbours, through links and "..", for folders that exist and for folders not made yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/data_dirs.h"

namespace {

namespace fs = std::filesystem;

struct InsideCase {
    const char* folder;   // relative to the scratch root
    bool inside;
};

TEST(InstalledDataFolder, FoldersInsideItAndNotInsideIt)
{
    fs::path root = fs::temp_directory_path() / ("novanim-inside-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "share/novanim/TURN");
    fs::create_directories(root / "share/novanim2");
    fs::create_directories(root / "home/space");
    fs::create_symlink(root / "share/novanim", root / "home/link");
    const std::string dir = (root / "share/novanim").string();

    const InsideCase cases[] = {
        {"share/novanim", true},
        {"share/novanim/", true},
        {"share/novanim/TURN", true},
        {"share/novanim/frames/new", true},       // not made yet
        {"share/novanim/../novanim", true},
        {"home/link", true},                      // a link to it
        {"home/link/frames", true},
        {"share/novanim2", false},                // a common prefix of characters only
        {"share", false},
        {"share/novanim/..", false},
        {"home/space", false},
        {"home/space/frames", false},
    };
    for (const InsideCase& c : cases) {
        std::string folder = (root / c.folder).string();
        EXPECT_EQ(folder_inside(folder, dir), c.inside) << c.folder;
        EXPECT_EQ(folder_inside(folder, dir + "/"), c.inside) << c.folder << " (dir with a slash)";
    }
    EXPECT_FALSE(folder_inside((root / "share/novanim").string(), ""));
    fs::remove_all(root);
}

TEST(InstalledDataFolder, TheBuildsDataFolderIsNotAnInstalledOne)
{
    // The tests run from the build, whose data folder is beside the executable, not installed.
    for (const std::string& dir : installed_data_dirs())
        EXPECT_FALSE(folder_inside(NOVANIM_DATA_DIR, dir)) << dir;
    EXPECT_FALSE(in_installed_data_dir(NOVANIM_DATA_DIR));
}

}  // namespace
