// Program spine: the command line, the mode fallback chain, the start-up sequence headless and
// the main loop's two exit questions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "model/params.h"
#include "platform/files.h"
#include "platform/data_dirs.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

// One row of the table below: the arguments after the program name, and the width and depth that
// must come out of them.
struct CommandLineCase {
    std::vector<const char*> args;
    int width;
    int depth;
};

// Only the first two arguments count and a later valid number replaces an earlier one of the same
// kind: "800 1024" gives 1024, while in "800 16 1024" the third is not read and the width stays
// 800. Values outside the accepted sets leave the defaults 640 and 8, so "32" and "1280" change
// nothing. Digits before other characters still count, as "800x" shows.
TEST(CommandLine, TwoNumbersInAnyOrderEachAWidthOrADepth)
{
    const CommandLineCase cases[] = {
        {{}, 640, 8},
        {{"24"}, 640, 24},
        {{"800", "16"}, 800, 16},
        {{"16", "800"}, 800, 16},
        {{"1024"}, 1024, 8},
        {{"15"}, 640, 15},
        {{"800", "1024"}, 1024, 8},
        {{"24", "16"}, 640, 16},
        {{"32"}, 640, 8},
        {{"1280"}, 640, 8},
        {{"640", "8"}, 640, 8},
        {{"big"}, 640, 8},
        {{"800", "16", "1024"}, 800, 16},
        {{"99999999999999999999"}, 640, 8},
        {{"-800"}, 640, 8},
        {{"800x"}, 800, 8},
        {{""}, 640, 8},
    };
    for (const CommandLineCase& c : cases) {
        std::vector<char*> argv{const_cast<char*>("novanim")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        // The list ends in a null pointer like the argv of main, so the count passed below is one
        // less than the vector's size.
        argv.push_back(nullptr);
        // Neither -1 is an expected result, so a row passes only if both outputs are written,
        // defaults included.
        int width = -1, depth = -1;
        read_command_line(static_cast<int>(argv.size()) - 1, argv.data(), &width, &depth);
        std::string what = "args:";
        for (const char* a : c.args)
            what += std::string(" ") + a;
        EXPECT_EQ(width, c.width) << what;
        EXPECT_EQ(depth, c.depth) << what;
    }
}

// What the program writes for a command line, through a temporary file; "" when it goes on to
// open its screen.
static std::string program_info(std::vector<const char*> args)
{
    // The arguments are taken by value, so putting the program name in front as argv[0] leaves the
    // caller's list alone.
    args.insert(args.begin(), "novanim");
    std::FILE* out = std::tmpfile();
    // EXPECT with a plain return, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_NE(out, nullptr);
    if (!out)
        return "";
    int ended = write_program_info(static_cast<int>(args.size()), const_cast<char**>(args.data()), out);
    std::string text;
    // A stream open for both writing and reading needs a reposition between the two; this one also
    // goes back to the first byte.
    std::rewind(out);
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
        text += static_cast<char>(c);
    std::fclose(out);
    // Checked on each call: the result is 1 exactly when something was written and 0 when nothing
    // was, so callers need to compare only the text.
    EXPECT_EQ(ended, text.empty() ? 0 : 1) << text;
    return text;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutAScreenOtherWordsAreIgnored)
{
    std::string usage = program_info({"--help"});
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(usage.rfind("Usage: novanim [WIDTH] [DEPTH]\n", 0), 0u) << usage;
    // the width and depth arguments, the data folders and where to read more
    for (const char* part : {"800 or 1024", "15, 16 or 24", "NOVANIM_DATA", "share/novanim", "nvrs.dat",
                             "man novanim", "novanim-render"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(program_info({"-h"}), usage);
    EXPECT_EQ(program_info({"800", "24", "--help"}), usage);   // wherever it stands
    // one line: the name and a version of numbers and dots, such as 1.0.0
    std::string version = program_info({"--version"});
    ASSERT_GT(version.size(), 10u) << version;
    EXPECT_EQ(version.rfind("novanim ", 0), 0u) << version;
    // The version starts at index 8, after "novanim ". The first character that is no digit or dot
    // must be the last one: in "novanim 1.0.0\n" that is index 13 of 14 characters.
    EXPECT_EQ(version.find_first_not_of("0123456789.", 8), version.size() - 1) << version;
    EXPECT_EQ(version.back(), '\n');
    EXPECT_EQ(program_info({"16", "-V"}), program_info({"--version"}));

    const std::vector<const char*> ignored[] = {
        {}, {"800", "16"}, {"help"}, {"--helpme"}, {"-help"}, {"--"}, {"version"}, {""}};
    for (const auto& args : ignored)
        EXPECT_EQ(program_info(args), "") << (args.empty() ? "(none)" : args[0]);
}

TEST(ModeChain, ReasonIsTheLibrarysOrWhatIsMissing)
{
    EXPECT_EQ(graphics_mode_reason("Unable to find a suitable graphics driver", ":5", 8),
              "Unable to find a suitable graphics driver");
    // An unset display and an empty one must give the same reason, and the depth must not alter
    // it: 8 and 24 are compared.
    for (const char* display : {static_cast<const char*>(nullptr), ""}) {
        std::string reason = graphics_mode_reason("", display, 8);
        EXPECT_NE(reason.find("no X display is set"), std::string::npos) << reason;
        EXPECT_EQ(graphics_mode_reason(nullptr, display, 24), reason);
    }
    std::string on_display = graphics_mode_reason("", ":7", 16);
    EXPECT_NE(on_display.find(":7"), std::string::npos) << on_display;
    EXPECT_NE(on_display.find("16-bit"), std::string::npos) << on_display;
}

static std::vector<int> tried;
static int refused_above = 0;   // widths above this are refused by the stand-in
static int refuse_all = 0;

static int fake_set_mode(int, int w, int h, int, int)
{
    tried.push_back(w);
    // Each attempt must keep the 4:3 shape: 1024 x 768, 800 x 600 or 640 x 480.
    EXPECT_EQ(h, w * 3 / 4);
    if (refuse_all || w > refused_above)
        return -1;
    return 0;
}

TEST(ModeChain, FallsFrom1024To800To640)
{
    struct Case {
        int width;
        int accepted_up_to;
        bool none;
        std::vector<int> tried;
        int result;
    };
    // The chain starts at the requested width and only goes down: 640 is not raised although 1024
    // would be accepted. When every width is refused the result is 0.
    const Case cases[] = {
        {1024, 1024, false, {1024}, 1024},
        {1024, 800, false, {1024, 800}, 800},
        {1024, 640, false, {1024, 800, 640}, 640},
        {800, 640, false, {800, 640}, 640},
        {640, 1024, false, {640}, 640},
        {1024, 0, true, {1024, 800, 640}, 0},
        {640, 0, true, {640}, 0},
    };
    for (const Case& c : cases) {
        tried.clear();
        refused_above = c.accepted_up_to;
        refuse_all = c.none;
        EXPECT_EQ(set_screen_mode(c.width, fake_set_mode), c.result) << c.width;
        EXPECT_EQ(tried, c.tried) << c.width;
    }
}

static std::vector<std::string> questions;
static std::vector<int> answers;
// Takes the place of the message box. Only yes/no boxes are recorded, but a box of any kind uses
// up one answer, so the answer list must count them all.
static int answer_box(int kind, int, const char* const* lines)
{
    if (kind == BOX_YES_NO)
        questions.push_back(lines[0]);
    if (answers.empty())
        return 'Y';    // a used-up answer list ends the loop rather than hanging it
    int a = answers.front();
    answers.erase(answers.begin());
    return a;
}

class Spine : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        enter_temp_dir();
        questions.clear();
        answers.clear();
        message_box_hook = answer_box;
    }
    void TearDown() override
    {
        // The hook is global and would otherwise stay in force for tests outside this fixture.
        message_box_hook = draw_message_box;
        input_script_clear();
    }
};

TEST_F(Spine, EscapeAsksBothQuestionsEveryTimeAndYesToTheSecondEnds)
{
    const std::string save = "EXIT!! Save PROJECT file first???";
    const std::string really = "REALLY EXIT ??????";
    // The first two keys must raise no question. The first Escape takes N, N and the loop goes on;
    // the second takes N, Y and ends it.
    input_script({'a', 324, 27, 27});
    answers = {'N', 'N', 'N', 'Y'};
    main_loop();
    EXPECT_EQ(questions, (std::vector<std::string>{save, really, save, really}));
    EXPECT_EQ(input_script_remaining(), 0);
    EXPECT_FALSE(file_exists("NOVANIM.CFG")) << "nothing saved without a yes";
}

TEST_F(Spine, YesToTheSaveQuestionSavesTheProject)
{
    input_script({27});
    answers = {'Y'};                        // save; then the project file's own questions, exit
    main_loop();
    // Saving may ask questions of its own in between, so only the first and last are fixed.
    // Answers after the single 'Y' come from the used-up list, which also says yes.
    ASSERT_GE(questions.size(), 2u);
    EXPECT_EQ(questions.front(), "EXIT!! Save PROJECT file first???");
    EXPECT_EQ(questions.back(), "REALLY EXIT ??????");
    EXPECT_TRUE(file_exists("NOVANIM.CFG"));
}

TEST_F(Spine, HotKeyOpensItsMenuAndTheEscapeLeavingItAsksNothing)
{
    input_script({289});                    // ALT+F; the menu then meets the used-up script's ESC
    answers = {'N', 'Y'};
    main_loop();
    EXPECT_EQ(questions.size(), 2u) << "one round of questions, from the ESC after the menu";
    EXPECT_EQ(current_menu, -1);
}

TEST_F(Spine, StartUpWithoutTheFontsDatafileFailsBeforeDrawing)
{
    // The fixture's fonts are set aside so that start_up has to look for the file itself; TearDown
    // restores neither this pointer nor data_dirs_enabled, so the test does it at its end.
    DATAFILE* fonts = resource_data;
    resource_data = nullptr;
    data_dirs_enabled = false;   // only the (empty) working folder: the build's data folder has the fonts
    EXPECT_EQ(start_up(8), -1);
    EXPECT_EQ(resource_data, nullptr);

    // a datafile that holds no fonts is refused as well
    FILE* f = fopen("nvrs.dat", "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char empty[12] = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.', 0, 0, 0, 0};
    fwrite(empty, 1, sizeof empty, f);
    fclose(f);
    EXPECT_EQ(start_up(8), -1);
    EXPECT_EQ(resource_data, nullptr);
    EXPECT_TRUE(questions.empty()) << "no box was shown";
    data_dirs_enabled = true;
    resource_data = fonts;
}

TEST_F(Spine, StartUpRunsTheWholeSequenceWithoutAScreen)
{
    for (const char* name : {"nvrs.dat", "novanim3.dat", "novanim1.top", "novanim.hlp"})
        copy_data_file(name);
    DATAFILE* fonts = resource_data;
    resource_data = nullptr;
    input_script({' '});                    // the title screen's key
    EXPECT_EQ(start_up(8), 0);
    EXPECT_EQ(input_script_remaining(), 0);
    EXPECT_EQ(draw_target, nullptr) << "the screen, which a headless run does not have";
    EXPECT_NE(resource_data, nullptr);
    EXPECT_EQ(ui_font_index, FONT_INTERFACE);
    EXPECT_EQ(current_menu, -1);
    EXPECT_EQ(current_window, -1);
    // The hit map must hold the main screen's codes once the title screen is gone. Codes are
    // layout slots: 40 is the first menu bar entry, 30 to 39 the function keys.
    EXPECT_EQ(hit_map[0][77], SLOT_CLOSE_BOX);
    EXPECT_EQ(hit_map[2][1], 40) << "menu bar";
    EXPECT_EQ(hit_map[28][1], 30) << "F1 HELP";
    EXPECT_EQ(hit_map[28][70], 39) << "F10 COPY";
    EXPECT_EQ(hit_map[28][77], SLOT_ESC);
    EXPECT_EQ(check_windows_state(), 0);
    // This datafile was loaded by start_up and is released before the fixture's pointer goes back;
    // the other order would unload the fixture's fonts.
    unload_datafile(resource_data);
    resource_data = fonts;
}

}  // namespace
