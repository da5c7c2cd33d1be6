// batch_args.cpp -- the batch renderer's command line: the words after the program's name become
// a BatchOptions, or one line saying what is wrong with them.
//
// getopt_long reads the words, with the system tools' wording of its errors (option_error); each
// value is checked here against what the run can do (frames 0 to 999, 1 to 256 workers, the three
// frame formats, a video's rate), so that the start-up never sees a value it must refuse.  The
// help text is this file's too, beside the options it describes.
#include "app/batch_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "app/video.h"
#include "model/quality.h"
#include "platform/cpus.h"

// --format's words, indexed by FrameFormat.
static const char* const FORMAT_NAMES[] = {"bmp", "tga", "png"};
// take_option searches this array up to FRAME_FORMAT_COUNT, so a format added to the enum without
// its word stops the build here. Only the number of words is checked: their order must be kept by
// hand, since the index found becomes the bit in the formats mask.
static_assert(sizeof FORMAT_NAMES / sizeof FORMAT_NAMES[0] == FRAME_FORMAT_COUNT);

// The limits and defaults below are plain text, not built from BATCH_MAX_JOBS, VIDEO_MAX_FPS or
// ANTIALIAS_MAX, so changing one of those means editing this text and the messages in take_option
// too.
static const char usage_text[] =
    "Usage: novanim-render [OPTION]... PROJECT.CFG\n"
    "Renders the frames of a NOVANIM project with no display, writing the same TGA and BMP\n"
    "files as DOALL in the program.\n"
    "\n"
    "  -f, --frames A-B       render frames A to B (0 to 999; a single number renders one\n"
    "                         frame); default: the project's START FRAME to END FRAME\n"
    "  -j, --jobs N           render in N worker processes on this machine (1 to 256;\n"
    "                         default: one per processor it may use); the files are the same\n"
    "                         whatever N\n"
    "  -o, --output-dir DIR   write the frame files into DIR (made when missing) instead of\n"
    "                         the project's folder or its OUTPUT PATH\n"
    "      --format F         write the frames as F: tga (24-bit), bmp (8-bit, 3-3-2 palette)\n"
    "                         or png (24-bit, lossless); given more than once, in each;\n"
    "                         default: the project's SAVE AS TGA and SAVE AS BMP\n"
    "      --video FILE       also join the frames, in order, into an H.264 video FILE\n"
    "                         (yuv420p, an odd width or height padded to even) with ffmpeg\n"
    "      --fps N            frames a second of the video (1 to 240, default 25)\n"
    "      --skip-existing    render only the frames whose files are not there yet, so that a\n"
    "                         stopped run is finished by running it again\n"
    "      --quality Q        draw the frames in high quality (high: smooth and true-colour\n"
    "                         maps, stars with size and colour, ring shadows, filtered\n"
    "                         pictures) or as specified (spec), whatever the project says\n"
    "      --antialias K      smooth the objects' edges with K x K samples a pixel (1 to 4;\n"
    "                         1 is off), whatever the project's ANTIALIAS says\n"
    "  -q, --quiet            no progress lines, only warnings and errors\n"
    "      --verbose          also show the start-up's informational messages\n"
    "  -h, --help             show this text\n"
    "  -V, --version          show the version\n"
    "\n"
    "Progress and messages go to standard error.  A frame file is written under a temporary\n"
    "name and renamed when complete, so a file with a frame's name is always whole.\n"
    "Pictures and data files are looked up as the program does, from the project's folder.\n"
    "Exit status: 0 all frames written, 1 a project, picture or output file failed,\n"
    "2 a wrong command line, 130 or 143 stopped by SIGINT or SIGTERM.\n";

const char* batch_usage_text()
{
    return usage_text;
}

// Joins the reason and the offending word as "text: arg", or writes the reason alone when arg is
// null. snprintf cuts the line to the buffer and always ends it with a NUL; a null or zero-sized
// buffer drops the message.
static void set_error(char* error, int size, const char* text, const char* arg)
{
    if (error && size > 0)
        snprintf(error, static_cast<size_t>(size), "%s%s%s", text, arg ? ": " : "", arg ? arg : "");
}

// Reads a whole decimal number of at most 9 digits; -1 when the text is anything else.
static int read_count(const char* text)
{
    // Nine digits at most keep atoi within an int (999999999 is below 2147483647). Leading zeros
    // count towards the nine, so a ten-digit "0000000001" is refused.
    if (!text || !*text || strlen(text) > 9)
        return -1;
    // Checking every character rules out signs, spaces and trailing text, which atoi alone would
    // let through: "4x" would read as 4. The cast matters because isdigit is undefined for a
    // negative char.
    for (const char* p = text; *p; ++p)
        if (!isdigit(static_cast<unsigned char>(*p)))
            return -1;
    return atoi(text);
}

// Splits at the first dash and leaves the rest to read_count. "10-20" gives 10 and 20, and "7"
// gives 7 for both. "5-" and "-5" leave one side empty and fail; "1-2-3" fails because its second
// half is "2-3". The outputs are written only on success, so a failed call leaves the caller's
// values as they were.
int parse_frame_range(const char* text, int* first, int* last)
{
    if (!text)
        return -1;
    const char* dash = strchr(text, '-');
    std::string a = dash ? std::string(text, static_cast<size_t>(dash - text)) : std::string(text);
    std::string b = dash ? std::string(dash + 1) : a;
    int fa = read_count(a.c_str());
    int fb = read_count(b.c_str());
    if (fa < 0 || fb < 0 || fa > BATCH_LAST_FRAME || fb > BATCH_LAST_FRAME || fa > fb)
        return -1;
    *first = fa;
    *last = fb;
    return 0;
}

// Option codes of the long options that have no short form.
enum LongOnlyOption : int {
    // Starting at 256 keeps these codes above any character, so none can be mistaken for a short
    // option's letter in take_option's switch or in optopt.
    OPTION_VERBOSE = 256,
    OPTION_SKIP_EXISTING,
    OPTION_FORMAT,
    OPTION_VIDEO,
    OPTION_FPS,
    OPTION_QUALITY,
    OPTION_ANTIALIAS,
};

// With a null flag pointer, getopt_long returns the last column as its result. An option with a
// short form carries the same letter there, so both spellings reach one case of take_option. The
// row of zeros ends the table for getopt_long and for long_option_named.
static const struct option long_options[] = {
    {"frames", required_argument, nullptr, 'f'},
    {"jobs", required_argument, nullptr, 'j'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, OPTION_FORMAT},
    {"video", required_argument, nullptr, OPTION_VIDEO},
    {"fps", required_argument, nullptr, OPTION_FPS},
    {"skip-existing", no_argument, nullptr, OPTION_SKIP_EXISTING},
    {"quality", required_argument, nullptr, OPTION_QUALITY},
    {"antialias", required_argument, nullptr, OPTION_ANTIALIAS},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, OPTION_VERBOSE},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
static const char short_options[] = ":f:j:o:qhV";   // ':' first: a missing value returns ':'

// The long option that the text "--name[=value]" names; null when none or more than one begin
// so (*ambiguous is then set).
static const struct option* long_option_named(const char* text, int* ambiguous)
{
    // The text must begin with "--", which option_error checks before calling.
    std::string name(text + 2);
    name = name.substr(0, name.find('='));
    const struct option* found = nullptr;
    int matches = 0;
    for (const struct option* o = long_options; o->name; ++o) {
        // A full name wins at once, even if it also begins a longer one; *ambiguous is left alone
        // on this path, so the caller sets it to 0 first.
        if (name == o->name)
            return o;
        // Abbreviations are matched as getopt_long matches them, so that the message fits its
        // verdict. "--verb" begins only verbose and is found; "--ver" begins verbose and version,
        // which makes two matches and an ambiguous name.
        if (!name.empty() && strncmp(o->name, name.c_str(), name.size()) == 0) {
            found = o;
            ++matches;
        }
    }
    *ambiguous = matches > 1;
    return matches == 1 ? found : nullptr;
}

// The message of a command-line error found by getopt_long, worded as the system's tools word it.
static void option_error(int code, int bad_option, const char* arg, char* error, int error_size)
{
    char text[160];
    // The word getopt_long stopped at is a long option's only when the failing option is that
    // one (a short option inside a cluster leaves the word before it there).
    int ambiguous = 0;
    // For an ambiguous name o is null and the flag is set; for an unknown name o is null and the
    // flag stays 0. The messages below tell the two apart that way.
    const struct option* o =
        arg && strncmp(arg, "--", 2) == 0 ? long_option_named(arg, &ambiguous) : nullptr;
    // getopt_long leaves optopt 0 for an unknown or ambiguous long name, and the option's code
    // when a value is missing or not allowed. In "--quiet -xq" the word passed in is "--quiet" but
    // bad_option is 'x', not the 'q' of quiet, so the error is rightly reported as a short
    // option's.
    bool is_long = arg && strncmp(arg, "--", 2) == 0 &&
                   (bad_option == 0 || (o && o->val == bad_option));
    std::string name = is_long ? std::string(arg).substr(0, std::string(arg).find('=')) : "";
    // The order of the tests counts: a missing value has its own code and comes first, and a known
    // long option that gets past it can only have been given a value it does not take, as in
    // "--quiet=1".
    if (code == ':' && is_long)
        snprintf(text, sizeof text, "option '--%s' requires an argument", o ? o->name : name.c_str() + 2);
    else if (code == ':')
        snprintf(text, sizeof text, "option requires an argument -- '%c'", bad_option);
    else if (is_long && ambiguous)
        snprintf(text, sizeof text, "option '%s' is ambiguous", name.c_str());
    else if (is_long && o)
        snprintf(text, sizeof text, "option '--%s' doesn't allow an argument", o->name);
    else if (is_long)
        snprintf(text, sizeof text, "unrecognized option '%s'", arg);
    else
        snprintf(text, sizeof text, "invalid option -- '%c'", bad_option);
    set_error(error, error_size, text, nullptr);
}

// Takes one option getopt_long found into *options.  0, or BATCH_USAGE with the reason in error.
static int take_option(int code, const char* value, BatchOptions* options, int* fps_given,
                       char* error, int error_size)
{
    // A repeated option replaces its earlier value, except --format, which adds to it. The error
    // codes '?' and ':' never get here, because parse_batch_args handles them first.
    switch (code) {
    case 'h':
        options->show_help = 1;
        break;
    case 'V':
        options->show_version = 1;
        break;
    case 'q':
        options->quiet = 1;
        break;
    case OPTION_VERBOSE:
        options->verbose = 1;
        break;
    case OPTION_SKIP_EXISTING:
        options->skip_existing = 1;
        break;
    case 'f':
        if (parse_frame_range(value, &options->first_frame, &options->last_frame)) {
            set_error(error, error_size, "--frames wants A-B with 0 <= A <= B <= 999", value);
            return BATCH_USAGE;
        }
        break;
    case 'j': {
        int jobs = read_count(value);
        // The -1 that read_count returns for text that is no number falls under the same test as
        // 0. So "--jobs 0" is refused, and the 0 that stands for one worker per processor can only
        // come from leaving the option out.
        if (jobs < 1 || jobs > BATCH_MAX_JOBS) {
            set_error(error, error_size, "--jobs wants a number from 1 to 256", value);
            return BATCH_USAGE;
        }
        options->jobs = jobs;
        break;
    }
    case 'o':
        // getopt_long accepts an empty value, as in "--output-dir=", so it has to be caught here.
        if (!value || !*value) {
            set_error(error, error_size, "--output-dir wants a folder", nullptr);
            return BATCH_USAGE;
        }
        // The pointer goes straight into the caller's argument strings, as it does for video and
        // project, so those must outlive the options.
        options->output_dir = value;
        break;
    case OPTION_FORMAT: {
        int f = 0;
        // Case is ignored, so "PNG" works as "png" does; the words of --quality must match
        // exactly. The loop ends at FRAME_FORMAT_COUNT when no word fits.
        while (f < FRAME_FORMAT_COUNT && strcasecmp(value, FORMAT_NAMES[f]) != 0)
            ++f;
        if (f == FRAME_FORMAT_COUNT) {
            set_error(error, error_size, "--format wants tga, bmp or png", value);
            return BATCH_USAGE;
        }
        // "--format png --format bmp" gives 4 | 1 = 5; naming a format twice changes nothing.
        options->formats |= FORMAT_BIT(static_cast<FrameFormat>(f));
        break;
    }
    case OPTION_VIDEO:
        if (!value || !*value) {
            set_error(error, error_size, "--video wants a file name", nullptr);
            return BATCH_USAGE;
        }
        options->video = value;
        break;
    case OPTION_QUALITY:
        if (value && strcmp(value, "high") == 0) {
            options->quality = 1;
        } else if (value && strcmp(value, "spec") == 0) {
            options->quality = 0;
        } else {
            set_error(error, error_size, "--quality wants high or spec", value);
            return BATCH_USAGE;
        }
        break;
    case OPTION_ANTIALIAS: {
        const int k = read_count(value);
        // 0 is refused because in BatchOptions it means the project's own setting; 1 is how the
        // command line switches smoothing off against the project.
        if (k < 1 || k > ANTIALIAS_MAX) {
            set_error(error, error_size, "--antialias wants a number from 1 to 4", value);
            return BATCH_USAGE;
        }
        options->antialias = k;
        break;
    }
    case OPTION_FPS: {
        int fps = read_count(value);
        if (fps < 1 || fps > VIDEO_MAX_FPS) {
            set_error(error, error_size, "--fps wants a number from 1 to 240", value);
            return BATCH_USAGE;
        }
        // The rate starts at VIDEO_DEFAULT_FPS, so its value cannot show whether the option was
        // typed; the separate flag lets check_option_set tell.
        options->fps = fps;
        *fps_given = 1;
        break;
    }
    }
    return 0;
}

// What no single option can tell: the options that only make sense together, and the project.
static int check_option_set(const BatchOptions* options, int fps_given, char* error, int error_size)
{
    if (fps_given && !options->video) {
        set_error(error, error_size, "--fps sets the rate of a --video; no --video given", nullptr);
        return BATCH_USAGE;
    }
    const int video_formats = FORMAT_BIT(FORMAT_TGA) | FORMAT_BIT(FORMAT_PNG);
    // With no --format the mask is 0 and the project's toggles decide later, so nothing can be
    // judged yet and the set passes. "--video" with bmp alone gives 1 & 6 = 0 and is refused;
    // adding tga gives 3 & 6 = 2 and passes.
    if (options->video && options->formats && !(options->formats & video_formats)) {
        set_error(error, error_size, "--video is made from TGA or PNG frames: add --format tga or png",
                  nullptr);
        return BATCH_USAGE;
    }
    // Help and version need no project, but they excuse nothing else: "--help --fps 30" still
    // fails the test above.
    if (!options->project && !options->show_help && !options->show_version) {
        set_error(error, error_size, "no project file given", nullptr);
        return BATCH_USAGE;
    }
    return 0;
}

// Resets every field, lets getopt_long hand each option to take_option, takes the remaining word
// as the project, then checks the combination. The initialiser is positional, so a field added to
// BatchOptions must get its default at the same place. After a failure the options may be partly
// filled; after success the error text is empty.
int parse_batch_args(int argc, char** argv, BatchOptions* options, char* error, int error_size)
{
    *options = BatchOptions{nullptr, -1, -1, 0, nullptr, 0, 0, 0, 0, 0, 0, nullptr, VIDEO_DEFAULT_FPS,
                            -1, 0};
    int fps_given = 0;
    set_error(error, error_size, "", nullptr);
    // getopt_long wants the program's name first and may reorder the words: it works on a copy.
    std::vector<char*> words;
    // The cast is harmless because getopt_long moves the pointers around but does not write to the
    // characters.
    words.push_back(const_cast<char*>("novanim-render"));
    for (int i = 0; i < argc; ++i)
        words.push_back(argv[i]);
    // The closing null keeps the shape of a real argv; count leaves it out.
    words.push_back(nullptr);
    const int count = static_cast<int>(words.size()) - 1;
    // Silences getopt_long's own printing, since the reason must go into the error buffer instead.
    opterr = 0;
    optind = 0;   // 0: start afresh, forgetting any earlier parse
    int code;
    while ((code = getopt_long(count, words.data(), short_options, long_options, nullptr)) != -1) {
        if (code == '?' || code == ':') {
            // optind already points past the word in most cases, hence the step back; option_error
            // sorts out the cluster case where it does not.
            option_error(code, optopt, words[static_cast<size_t>(optind - 1)], error, error_size);
            return BATCH_USAGE;
        }
        if (take_option(code, optarg, options, &fps_given, error, error_size) != 0)
            return BATCH_USAGE;
    }
    // getopt_long has moved the words that are no options to the end, so "P.CFG -j 4" and "-j 4
    // P.CFG" both leave the project at optind.
    for (int i = optind; i < count; ++i) {
        if (options->project) {
            set_error(error, error_size, "only one project file, not another",
                      words[static_cast<size_t>(i)]);
            return BATCH_USAGE;
        }
        options->project = words[static_cast<size_t>(i)];
    }
    // Done only after all words are read, so that --fps may come before its --video.
    return check_option_set(options, fps_given, error, error_size);
}

int default_job_count()
{
    // Keeps the default within what --jobs itself accepts: 512 usable processors give 256, and a
    // count below 1 gives 1.
    return std::clamp(usable_cpus(), 1, BATCH_MAX_JOBS);
}
