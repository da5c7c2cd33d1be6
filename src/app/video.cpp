// video.cpp -- the batch renderer's --video: finding ffmpeg, its command line for the frame
// files, a one-frame try of the video before the frames are drawn, and running it into a
// temporary file renamed over the video when it is whole.  ffmpeg ends with the renderer: it runs
// in a process group of its own that a stop signal's handler ends, and the kernel ends it when the
// renderer dies.
#include "app/video.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/whole_file.h"

namespace {

// What a stop signal's handler needs of the ffmpeg that runs: only these.
volatile sig_atomic_t child_pid = 0;         // its pid, which is its process group too; 0 = none
char child_temporary[4096];                  // the temporary file it writes
volatile sig_atomic_t child_temporary_set = 0;

constexpr const char* VIDEO_PREFIX = ".~novanim-video.";

}  // namespace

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

std::string temporary_video_name(const std::string& output)
{
    const size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    return folder + "/" + VIDEO_PREFIX + short_host_name() + "." + std::to_string(getpid()) + extension;
}

// Removes from `folder` the temporary videos of runs of this machine that no longer run:
// ".~novanim-video.HOST.PID..." with this host, and the older ".~novanim-video.PID...".
static void remove_stale_videos(const std::string& folder)
{
    DIR* d = opendir(folder.c_str());
    if (!d)
        return;
    const std::string host = short_host_name();
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(VIDEO_PREFIX, 0) != 0)
            continue;
        std::string rest = name.substr(std::strlen(VIDEO_PREFIX));
        if (!rest.empty() && !std::isdigit(static_cast<unsigned char>(rest[0]))) {
            if (rest.compare(0, host.size() + 1, host + ".") != 0)
                continue;   // another machine's run: it may still be running
            rest.erase(0, host.size() + 1);
        }
        char* end = nullptr;
        const long pid = std::strtol(rest.c_str(), &end, 10);
        if (end == rest.c_str() || (*end != '.' && *end != '\0') || pid <= 0 || pid == getpid())
            continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;   // that run goes on (or runs as someone else)
        unlink((folder + "/" + name).c_str());
    }
    closedir(d);
}

void end_video_child()
{
    const pid_t pid = child_pid;
    if (pid > 0) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (child_temporary_set)
        unlink(child_temporary);
}

// Starts ffmpeg with `args` writing `temporary`, in a process group of its own that dies with
// this process; its error output goes to `error_fd` (closed here) when that is not -1.  Its pid,
// or -1 with errno when it could not be started.
static int run_ffmpeg(const std::string& ffmpeg, std::vector<std::string> args,
                      const std::string& temporary, int error_fd)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ffmpeg.c_str()));
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Known to the stop handler before ffmpeg can make it.
    child_temporary_set = 0;
    std::snprintf(child_temporary, sizeof child_temporary, "%s", temporary.c_str());
    child_temporary_set = 1;
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)   // the renderer died before the line above
            _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (error_fd >= 0)
            dup2(error_fd, STDERR_FILENO);
        execv(ffmpeg.c_str(), argv.data());
        std::fprintf(stderr, "novanim-render: cannot start %s: %s\n", ffmpeg.c_str(),
                     std::strerror(errno));
        _exit(127);
    }
    setpgid(pid, pid);   // also here, so that the group is there whichever runs first
    child_pid = pid;
    if (error_fd >= 0)
        close(error_fd);
    return pid;
}

// Waits for the ffmpeg run_ffmpeg started; its wait status.
static int wait_ffmpeg(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    child_pid = 0;
    return status;
}

// The temporary file ffmpeg wrote, gone.
static void remove_video_temporary(const std::string& temporary)
{
    std::remove(temporary.c_str());
    child_temporary_set = 0;
}

int prepare_video_folder(const std::string& output)
{
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    std::error_code ec;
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
    remove_stale_videos(folder.empty() ? "." : folder.string());
    return 0;
}

int try_video(const std::string& ffmpeg, const VideoJob& job)
{
    // One black 16 x 16 frame as a TGA picture beside the video, made into a video of the job's
    // kind under the job's own temporary name.
    const std::string temporary = temporary_video_name(job.output);
    const std::string picture = temporary + ".try.tga";
    {
        unsigned char tga[18 + 3 * 16 * 16] = {0, 0, 2};
        tga[12] = 16, tga[14] = 16, tga[16] = 24;
        FILE* f = std::fopen(picture.c_str(), "wb");
        const bool written = f && std::fwrite(tga, 1, sizeof tga, f) == sizeof tga;
        if (!f || std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "novanim-render: cannot write the video %s: %s\n",
                         job.output.c_str(), std::strerror(errno));
            std::remove(picture.c_str());
            return -1;
        }
    }
    VideoJob one = job;
    one.frame_pattern = picture;
    one.frame_count = 1;
    std::vector<std::string> args = ffmpeg_arguments(one, temporary);
    // A single picture, not a numbered sequence.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "-start_number") {
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) {
        std::remove(picture.c_str());
        return 0;   // no way to try: the encoding itself will tell
    }
    const int pid = run_ffmpeg(ffmpeg, args, temporary, errors[1]);
    if (pid < 0) {
        close(errors[0]);
        close(errors[1]);
        std::remove(picture.c_str());
        std::fprintf(stderr, "novanim-render: cannot start ffmpeg: %s\n", std::strerror(errno));
        return -1;
    }
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (said.size() < 16384)
            said.append(buffer, static_cast<size_t>(n));
    }
    close(errors[0]);
    const int status = wait_ffmpeg(pid);
    remove_video_temporary(temporary);
    std::remove(picture.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return 0;
    // ffmpeg's reason: its first line that names one.
    std::string reason;
    size_t start = 0;
    while (start < said.size() && reason.empty()) {
        size_t end = said.find('\n', start);
        if (end == std::string::npos)
            end = said.size();
        std::string line = said.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '-'))
            line.pop_back();
        // "[webm @ 0x55d0c2b0] Only VP8 ...": the part after ffmpeg's own tag.
        if (line.size() > 1 && line[0] == '[') {
            const size_t close = line.find("] ");
            if (close != std::string::npos)
                line.erase(0, close + 2);
        }
        if (!line.empty())
            reason = line;
        start = end + 1;
    }
    std::fprintf(stderr, "novanim-render: ffmpeg cannot make %s as H.264 (yuv420p) video%s%s\n",
                 job.output.c_str(), reason.empty() ? "" : ": ", reason.c_str());
    return -1;
}

int make_video(const std::string& ffmpeg, const VideoJob& job)
{
    const std::string temporary = temporary_video_name(job.output);
    const int pid = run_ffmpeg(ffmpeg, ffmpeg_arguments(job, temporary), temporary, -1);
    if (pid < 0) {
        std::fprintf(stderr, "novanim-render: cannot start ffmpeg: %s\n", std::strerror(errno));
        child_temporary_set = 0;
        return -1;
    }
    const int status = wait_ffmpeg(pid);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok || std::rename(temporary.c_str(), job.output.c_str()) != 0) {
        const int reason = errno;
        remove_video_temporary(temporary);
        if (ok)
            std::fprintf(stderr, "novanim-render: cannot write %s: %s\n", job.output.c_str(),
                         std::strerror(reason));
        else if (WIFEXITED(status))
            std::fprintf(stderr, "novanim-render: ffmpeg could not make %s (exit status %d)\n",
                         job.output.c_str(), WEXITSTATUS(status));
        else
            std::fprintf(stderr, "novanim-render: ffmpeg ended by signal %d making %s\n",
                         WTERMSIG(status), job.output.c_str());
        return -1;
    }
    child_temporary_set = 0;
    return 0;
}
