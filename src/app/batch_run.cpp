// batch_run.cpp -- the batch renderer novanim-render's run: the command's steps in order (command
// line, start-up, project load, the frames in one process or in workers, the video).
//
// batch_render chooses the frames (the range asked for, less those --skip-existing finds), sets
// up what the workers share and the stop-signal handlers, and runs the frames in this process or
// through the worker pool; batch_main strings the steps together and turns the outcome into the
// exit status.  The other jobs live in their own files (batch_run.h lists them).
#include "app/batch_run.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mman.h>

#include "app/video.h"
#include "engine/frame.h"
#include "model/params.h"
#include "model/quality.h"
#include "platform/files.h"
#include "platform/whole_file.h"
#include "render/pixel_cache.h"

#ifndef NOVANIM_VERSION
#define NOVANIM_VERSION "1.0.0"
#endif

BatchState batch;
StopState batch_stop;

// A run the frames cannot be written for: a frame range out of order, or a PROJECT NAME that would
// put the frame files in another folder or hide them.  0, or BATCH_FAILED with its line.
static int refuse_run(int first, int last)
{
    if (first < 0 || last > BATCH_LAST_FRAME || first > last) {
        fprintf(stderr, "novanim-render: Frame Number Error! (frames %d to %d)\n", first, last);
        return BATCH_FAILED;
    }
    if (frame_stem_leaves_folder()) {
        fprintf(stderr, "novanim-render: PROJECT NAME \"%.5s\" would put the frame files in another "
                        "folder (no /, \\ or .. in it); choose the folder with OUTPUT PATH or "
                        "--output-dir\n", S(S_PROJECT_NAME));
        return BATCH_FAILED;
    }
    if (frame_stem_hidden()) {
        fprintf(stderr, "novanim-render: PROJECT NAME \"%.5s\" would make the frame files hidden "
                        "(a . first); choose another PROJECT NAME\n", S(S_PROJECT_NAME));
        return BATCH_FAILED;
    }
    return 0;
}

// The run's frames, first..last less those --skip-existing finds (*skipped), in the mapping the
// workers share; null, with its line, when the mapping cannot be made.
static SharedRun* share_run(int first, int last, const BatchRunOptions* run, const char* output_dir,
                            int* skipped)
{
    void* mapping = mmap(nullptr, sizeof(SharedRun), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        fprintf(stderr, "novanim-render: cannot set up the run: %s\n", strerror(errno));
        return nullptr;
    }
    SharedRun* shared = new (mapping) SharedRun;
    shared->failed.store(0);
    shared->data_said.store(0);
    shared->next_piece.store(0);
    shared->quiet_failure.store(-1);
    shared->jobs = 1;
    shared->count = 0;
    for (int f = first; f <= last; ++f) {
        if (run->skip_existing && frame_files_exist(f, output_dir))
            ++*skipped;
        else
            shared->frames[shared->count++] = f;
    }
    return shared;
}

// The frame files' names as the stop handler looks for them: the first frame's, less its number
// and extension.
static void name_frames_for_stop(int first, const char* output_dir)
{
    batch_stop.formats = 0;
    batch_stop.in_flight[0] = -1;
    batch_stop.in_flight[1] = -1;
    I(I_THIS_FRAME) = first;
    make_output_names();
    const std::string name = resolve_path(frame_file_path(tga_name, output_dir).c_str());
    if (name.size() > 7 && name.size() - 7 < sizeof batch_stop.frame_prefix) {
        std::memcpy(batch_stop.frame_prefix, name.data(), name.size() - 7);
        batch_stop.frame_prefix[name.size() - 7] = '\0';
        batch_stop.formats = batch_formats();
    }
}

// The run's frames one after the other in this process.  0, BATCH_FAILED, or (the handler ends
// the process) a stop signal.
static int render_in_this_process(const SharedRun* shared, const char* output_dir)
{
    StopHandlers handlers(ROLE_SINGLE);
    // Each frame's files go into place while the next frame is drawn.
    if (shared->count > 1)
        begin_flush_behind(true);
    int result = 0;
    for (int i = 0; i < shared->count && result == 0; ++i)
        result = render_one(shared->frames[i], output_dir);
    if (complete_frame_behind() != 0 && result == 0)
        result = BATCH_FAILED;
    end_flush_behind();
    return result;
}

// The run's frames in worker processes.  0, BATCH_FAILED, or 128 + the stop signal once its line
// is said and what the workers left in `folder` is removed.
static int render_with_workers(SharedRun* shared, int jobs, const char* output_dir,
                               Progress* progress, const std::string& folder)
{
    StopHandlers handlers(ROLE_PARENT);
    const int result = render_in_workers(shared, jobs, output_dir, progress);
    if (result > 128) {
        // Whatever a worker could not remove itself (it was killed outright, say).
        remove_stale_temporaries(folder);
        write_stop_line(result - 128);
    }
    return result;
}

int batch_render(int first, int last, int jobs, const char* output_dir, const BatchRunOptions* run)
{
    const BatchRunOptions plain = {0, 0};
    if (!run)
        run = &plain;
    if (refuse_run(first, last) != 0)
        return BATCH_FAILED;
    std::string folder;
    if (check_output_folder(output_dir, &folder) != 0)
        return BATCH_FAILED;
    remove_stale_temporaries(folder);
    if (batch_formats() == 0)
        fprintf(stderr, "novanim-render: SAVE AS TGA and SAVE AS BMP are both off: the frames "
                        "are rendered but no file is written\n");

    // A DOALL of the project starts from its START FRAME; a range that begins later gets the
    // frames that run would give, a range that begins earlier is a DOALL moved to its start.
    batch.next_state = first < I(I_START_FRAME) ? first : I(I_START_FRAME);

    int skipped = 0;
    SharedRun* shared = share_run(first, last, run, output_dir, &skipped);
    if (!shared)
        return BATCH_FAILED;
    if (skipped && !run->quiet)
        fprintf(stderr, "novanim-render: %d of %d frames are there already; rendering the other "
                        "%d\n", skipped, last - first + 1, shared->count);

    if (jobs > shared->count)
        jobs = shared->count;
    batch.frames_skipped = skipped;
    batch.frames_written = 0;
    batch.states_handed = 0;
    const auto started = std::chrono::steady_clock::now();
    Progress progress;
    progress_start(&progress, shared->count, run->quiet);
    batch_stop.frames_written = 0;
    batch_stop.frames_in_run = shared->count;
    name_frames_for_stop(first, output_dir);
    batch_stop.clears_bar = progress.bar;
    // Still objects are kept from the first frame a process draws: a run of several frames draws
    // them again and again (each worker its share).
    const bool kept_before = keep_cells_at_first_sight;
    keep_cells_at_first_sight = shared->count > 1;
    int result = 0;
    batch.written_progress = &progress;
    batch.written_pipe = -1;
    if (jobs <= 1)
        result = render_in_this_process(shared, output_dir);
    else
        result = render_with_workers(shared, jobs, output_dir, &progress, folder);
    progress_end(&progress);
    batch.frames_written = progress.done;
    batch.render_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    batch.written_progress = nullptr;
    keep_cells_at_first_sight = kept_before;
    batch_stop.clears_bar = 0;
    batch.current_frame = -1;
    shared->~SharedRun();
    munmap(shared, sizeof(SharedRun));
    return result;
}

// What a --video needs before the first frame is drawn: frames it can be made from, the ffmpeg
// program (*ffmpeg) and the video's folder.  0, or the exit status with its line.
static int prepare_video(const std::string& video_file, std::string* ffmpeg)
{
    if (!(batch_formats() & (FORMAT_BIT(FORMAT_TGA) | FORMAT_BIT(FORMAT_PNG)))) {
        fprintf(stderr, "novanim-render: --video is made from TGA or PNG frames, and the project "
                        "writes neither: add --format tga or --format png\n");
        return BATCH_USAGE;
    }
    *ffmpeg = find_ffmpeg();
    if (ffmpeg->empty()) {
        fprintf(stderr, "novanim-render: --video needs the ffmpeg program, and there is none on "
                        "PATH (Debian: apt-get install ffmpeg)\n");
        return BATCH_FAILED;
    }
    return prepare_video_folder(video_file) != 0 ? BATCH_FAILED : 0;
}

// Joins the run's frames, from its first, into the video: the PNG frames when there are some
// (they are read fastest), else the TGA frames.  0, or non-zero once ffmpeg's failure is said.
static int join_video(const std::string& ffmpeg, VideoJob& job, const char* output_dir)
{
    I(I_THIS_FRAME) = job.first_frame;
    make_output_names();
    const char* extension = save_as_png ? ".png" : ".tga";
    const char* first_name = save_as_png ? png_name : tga_name;
    const std::string first_file = resolve_path(frame_file_path(first_name, output_dir).c_str());
    std::string stem = first_file.substr(0, first_file.size() - 7);   // less "NNN.ext"
    job.frame_pattern = frame_pattern(stem, extension);
    batch_stop.making_video = 1;
    const int made = make_video(ffmpeg, job);
    batch_stop.making_video = 0;
    return made;
}

int batch_main(int argc, char** argv)
{
    BatchOptions options;
    char error[256];
    if (parse_batch_args(argc - 1, argv + 1, &options, error, sizeof error) != 0) {
        fprintf(stderr, "novanim-render: %s\nTry 'novanim-render --help' for more information.\n",
                error);
        return BATCH_USAGE;
    }
    if (options.show_help) {
        fputs(batch_usage_text(), stdout);
        return BATCH_OK;
    }
    if (options.show_version) {
        printf("novanim-render %s\n", NOVANIM_VERSION);
        return BATCH_OK;
    }
    batch.verbose = options.verbose;
    // For this run only, whatever the project (and every worker forked from this process) says.
    override_picture_quality(options.quality, options.antialias);

    // Relative names typed by the user are taken from the folder the command was given in, before
    // the renderer moves into the project's folder.
    std::string video_file;
    if (options.video)
        video_file = std::filesystem::absolute(options.video).lexically_normal().string();
    std::string output_dir;
    if (options.output_dir)
        output_dir = std::filesystem::absolute(options.output_dir).lexically_normal().string();
    while (output_dir.size() > 1 && output_dir.back() == '/')
        output_dir.pop_back();

    // Into the project's folder first, so that the start-up reads the same data files (the
    // working folder's own copies first) as the frames do later.
    std::string project_file;
    if (batch_enter_project_folder(options.project, &project_file) != 0)
        return BATCH_FAILED;
    if (batch_start_up() != 0)
        return BATCH_FAILED;
    if (batch_load_project(project_file.c_str()) != 0)
        return BATCH_FAILED;
    int first = options.first_frame >= 0 ? options.first_frame : I(I_START_FRAME);
    int last = options.last_frame >= 0 ? options.last_frame : I(I_END_FRAME);
    batch_set_formats(options.formats);

    // The video is made from the PNG frames when there are some (they are read fastest), else
    // from the TGA frames; ffmpeg is looked for before the first frame is drawn.
    std::string ffmpeg;
    if (options.video) {
        const int ready = prepare_video(video_file, &ffmpeg);
        if (ready != 0)
            return ready;
    }
    // From the try of the video to its end a stop signal ends ffmpeg too and removes its file;
    // the frames' own run sets the handlers again for its time.
    StopHandlers whole_run(ROLE_SINGLE);
    if (options.first_frame >= 0 && I(I_START_FRAME) <= I(I_END_FRAME) &&
        (first < I(I_START_FRAME) || last > I(I_END_FRAME)))
        fprintf(stderr, "novanim-render: warning: frames %d-%d reach outside the project's frames "
                        "%d-%d (START FRAME to END FRAME); rendering them as asked\n", first, last,
                static_cast<int>(I(I_START_FRAME)), static_cast<int>(I(I_END_FRAME)));
    int jobs = options.jobs > 0 ? options.jobs : default_job_count();
    BatchRunOptions run = {options.skip_existing, options.quiet};
    VideoJob job{video_file, "", first, last - first + 1, options.fps};
    if (options.video) {
        batch_stop.making_video = 1;
        const int tried = try_video(ffmpeg, job);
        batch_stop.making_video = 0;
        if (tried != 0)
            return BATCH_FAILED;
    }
    int result = batch_render(first, last, jobs, options.output_dir ? output_dir.c_str() : nullptr,
                              &run);
    // One closing line, after the video when there is one, unless --quiet.
    const auto closing_line = [&](const char* video) {
        if (options.quiet)
            return;
        char line[256];
        format_summary(line, sizeof line, batch.frames_written, batch.frames_skipped,
                       batch.render_seconds, video);
        fprintf(stderr, "novanim-render: %s\n", line);
    };
    if (result != 0)
        return result;
    if (!options.video) {
        closing_line(nullptr);
        return result;
    }
    if (join_video(ffmpeg, job, options.output_dir ? output_dir.c_str() : nullptr) != 0)
        return BATCH_FAILED;
    closing_line(options.video);
    return BATCH_OK;
}
