// video.cpp -- the batch renderer's --video: finding ffmpeg, its command line for the frame
// files, and running it into a temporary file renamed over the video when it is whole.
#include "app/video.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Finds ffmpeg, checks that the video's folder can be written, and runs ffmpeg over the numbered
// frame files in a child process. The frame pattern and the job reach ffmpeg as a plain argument
// list passed to execv, so no shell reads the names. Output goes to a hidden file beside the
// video, and only a finished run is renamed over the real name. A failure in the folder check or
// the run prints one line here and returns -1, while a failed search just returns an empty string.
std::string find_ffmpeg()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return "";
    const std::string folders = path;
    size_t start = 0;
    // The <= lets an empty last entry count: for "/a:" the second pass starts at 3, the text's
    // length, and tries "./ffmpeg". The pass after that starts at 4 and ends the loop.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry of PATH is the working folder.
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/ffmpeg";
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

std::string frame_pattern(const std::string& stem, const std::string& extension)
{
    std::string pattern;
    // A single '%' would be read as the start of a number field: the stem "a%b" with ".png" gives
    // "a%%b%03d.png".
    for (char c : stem) {
        if (c == '%')
            pattern += '%';
        pattern += c;
    }
    return pattern + "%03d" + extension;
}

std::vector<std::string> ffmpeg_arguments(const VideoJob& job, const std::string& temporary)
{
    const std::string fps = std::to_string(job.fps);
    // The frame count stops ffmpeg from reading on into higher-numbered files left in the folder.
    // The same rate on input and output keeps one video frame per picture. The pad turns a width
    // of 641 into ceil(320.5) * 2 = 642 and leaves 640 as it is.
    return {
        "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f", "image2", "-framerate", fps, "-start_number", std::to_string(job.first_frame),
        "-i", job.frame_pattern,
        "-frames:v", std::to_string(job.frame_count),
        // H.264 in 4:2:0 wants even sizes: an odd column or row of black is added.
        "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2",
        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-r", fps,
        temporary,
    };
}

// The temporary name of a video: a hidden name beside it ending in the video's own extension,
// which tells ffmpeg the container.
static std::string temporary_video_name(const std::string& output)
{
    const size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // "clip.mp4" gives ".mp4"; a name whose only dot comes first, such as ".mp4", counts as having
    // no extension.
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    // Staying in the video's own folder keeps the later rename within one file system, and the
    // process id keeps runs side by side apart.
    return folder + "/.~novanim-video." + std::to_string(getpid()) + extension;
}

int prepare_video_folder(const std::string& output)
{
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, creating the probe file in
    // it fails next and is reported there.
    std::filesystem::create_directories(folder, ec);
    std::string probe = (folder / ".~novanim-video-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        std::fprintf(stderr, "novanim-render: cannot write the video into %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return -1;
    }
    close(fd);
    unlink(probe.c_str());
    return 0;
}

int make_video(const std::string& ffmpeg, const VideoJob& job)
{
    const std::string temporary = temporary_video_name(job.output);
    std::vector<std::string> args = ffmpeg_arguments(job, temporary);
    // These pointers reach into ffmpeg and args, so neither may change or go away before execv;
    // the list must end with a null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ffmpeg.c_str()));
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Buffered text goes out before ffmpeg can print anything, and the child inherits no unwritten
    // copy of it.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "novanim-render: cannot start ffmpeg: %s\n", std::strerror(errno));
        return -1;
    }
    if (pid == 0) {
        execv(ffmpeg.c_str(), argv.data());
        std::fprintf(stderr, "novanim-render: cannot start %s: %s\n", ffmpeg.c_str(),
                     std::strerror(errno));
        // Reached only when execv failed. _exit skips the exit handlers inherited from the parent,
        // which then sees status 127 as a failed run.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while ffmpeg still runs, so the wait is taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The rename is tried only after a good exit, so a failed run leaves an earlier video of that
    // name untouched.
    if (!ok || std::rename(temporary.c_str(), job.output.c_str()) != 0) {
        std::remove(temporary.c_str());
        if (ok)
            std::fprintf(stderr, "novanim-render: cannot write %s: %s\n", job.output.c_str(),
                         std::strerror(errno));
        else if (WIFEXITED(status))
            std::fprintf(stderr, "novanim-render: ffmpeg could not make %s (exit status %d)\n",
                         job.output.c_str(), WEXITSTATUS(status));
        else
            std::fprintf(stderr, "novanim-render: ffmpeg ended by signal %d making %s\n",
                         WTERMSIG(status), job.output.c_str());
        return -1;
    }
    return 0;
}
