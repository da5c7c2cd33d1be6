// video.h -- the batch renderer's --video: the rendered frame files joined, in frame order, into
// one H.264 video by the ffmpeg program.
#pragma once

#include <string>
#include <vector>

constexpr int VIDEO_DEFAULT_FPS = 25;   // frames a second when --fps is not given
constexpr int VIDEO_MAX_FPS = 240;      // the most --fps takes

// What one video is made of.
struct VideoJob {
    std::string output;          // the video file, absolute
    std::string frame_pattern;   // the frame files as ffmpeg's numbered-picture input reads them
    int first_frame;             // number of the first frame file
    int frame_count;             // frames in the video
    int fps;                     // frames a second
};

// The full name of the ffmpeg program found on PATH, or "" when there is none.
std::string find_ffmpeg();

// The pattern ffmpeg's numbered-picture input reads for frame files named `stem` + three digits +
// `extension`: every '%' of the stem doubled, then "%03d" and the extension.
std::string frame_pattern(const std::string& stem, const std::string& extension);

// The arguments after the program name that make `job` into `temporary` (H.264, yuv420p, a frame
// of odd width or height padded to even with black on the right or bottom).
std::vector<std::string> ffmpeg_arguments(const VideoJob& job, const std::string& temporary);

// Makes the video's folder when it is missing and tries a file in it, so that a video that could
// not be written is found before the frames are drawn; removes the temporary videos that runs of
// this machine which no longer run left there.  0, or -1 with a line on standard error.
int prepare_video_folder(const std::string& output);

// Has `ffmpeg` make a one-frame video of the job's kind (H.264, yuv420p, the container its name
// asks for) under the temporary name beside job.output, and removes it: a container that cannot
// hold the stream, or an ffmpeg without the encoder, is found before the frames are drawn.  0, or
// -1 with a line on standard error (ffmpeg's own reason in it).
int try_video(const std::string& ffmpeg, const VideoJob& job);

// Runs `ffmpeg` (its full name) on the job: the video is written beside job.output under a
// temporary name and renamed when ffmpeg has finished well.  0, or -1 with a line on standard
// error and no file left.
int make_video(const std::string& ffmpeg, const VideoJob& job);

// The temporary video name of this process beside `output`: ".~novanim-video.HOST.PID" and the
// video's own extension, which tells ffmpeg the container.
std::string temporary_video_name(const std::string& output);

// ffmpeg runs in a process group of its own (a Ctrl-C at the terminal reaches the renderer, which
// ends it), and the kernel ends it when the renderer dies.  While it runs, a stop signal's
// handler ends it and removes its temporary file with end_video_child, which is safe there.
void end_video_child();
