// batch_frames.cpp -- one frame of the batch renderer as DOALL draws it: the state walked to the
// frame, the frame drawn into the frame image, its files written under the output folder.
//
// A frame depends on what the frames before it left behind, so a process first walks every frame
// it has not drawn (bring_state_to).  While the files of one frame are flushed into place the
// next one is drawn; the frame is told of once its files are whole on the disk.
#include "app/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/frame.h"
#include "model/params.h"
#include "platform/data_dirs.h"
#include "platform/files.h"
#include "platform/frame_image.h"
#include "platform/report.h"
#include "platform/whole_file.h"

int bring_state_to(int frame)
{
    while (batch.next_state < frame) {
        if (batch_stop.signal)
            return BATCH_FAILED;   // the caller stops the run for the signal
        const int f = batch.next_state;
        batch.current_frame = f;
        I(I_THIS_FRAME) = f;
        batch.error_boxes = 0;
        batch.data_reports = 0;
        const int result = walk_frame();
        if (result == PICTURE_REFUSED || batch.error_boxes) {
            // A damaged data file has said its own line that stops the run.
            if (!owned_by_another_piece()) {
                if (result == PICTURE_REFUSED)
                    fprintf(stderr, "novanim-render: frame %03d (gone through for frame %03d): "
                                    "stopped, a picture it needs is missing or unreadable\n", f,
                            frame);
                else if (batch.error_boxes > batch.data_reports)
                    fprintf(stderr, "novanim-render: frame %03d (gone through for frame %03d): "
                                    "stopped after the message above\n", f, frame);
            }
            return BATCH_FAILED;
        }
        batch.next_state = f + 1;
    }
    return 0;
}

void batch_set_formats(int formats)
{
    if (formats != 0) {
        T(T_SAVE_AS_BMP) = (formats & FORMAT_BIT(FORMAT_BMP)) != 0;
        T(T_SAVE_AS_TGA) = (formats & FORMAT_BIT(FORMAT_TGA)) != 0;
    }
    save_as_png = (formats & FORMAT_BIT(FORMAT_PNG)) != 0;
}

int batch_formats()
{
    return (T(T_SAVE_AS_BMP) ? FORMAT_BIT(FORMAT_BMP) : 0) |
           (T(T_SAVE_AS_TGA) ? FORMAT_BIT(FORMAT_TGA) : 0) | (save_as_png ? FORMAT_BIT(FORMAT_PNG) : 0);
}


// Tells that `frame` is whole on the disk; false when a worker's parent cannot be told.
static bool tell_frame_written(int frame)
{
    if (batch.written_pipe >= 0) {
        // Told first: a worker stopped between the two is counted once, by what it told.
        const bool told = write(batch.written_pipe, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
        frame_counted(frame, nullptr);
        return told;
    }
    frame_counted(frame, batch.written_progress);
    return true;
}

// While the frames' files are flushed behind (whole_file.h), the frame drawn last is put in place
// while the next is drawn; it is waited for before the next frame's files are written and when
// the process's frames end, and told of then.  0, or BATCH_FAILED once its line is said.
int complete_frame_behind()
{
    if (batch.frame_behind < 0)
        return 0;
    const int frame = batch.frame_behind;
    batch.frame_behind = -1;
    std::string failed;
    if (finish_flush_behind(&failed) != 0) {
        say_write_failed(frame, failed.c_str(), -1);
        return BATCH_FAILED;
    }
    return tell_frame_written(frame) ? 0 : BATCH_FAILED;
}

// Renders one frame exactly as DOALL does and writes its files.  0 or BATCH_FAILED.
int render_one(int frame, const char* output_dir)
{
    if (bring_state_to(frame) != 0)
        return BATCH_FAILED;
    batch.current_frame = frame;
    I(I_THIS_FRAME) = frame;

    // The two steps of DOALL's frame, with the messages of the drawing looked at in between: the
    // files go to the output folder, and the first that cannot be written stops the run.
    batch.error_boxes = 0;
    batch.data_reports = 0;
    int result = render_frame(RENDER_TO_IMAGE);
    batch.next_state = frame + 1;
    if (result == PICTURE_REFUSED) {
        fprintf(stderr, "novanim-render: frame %03d: stopped, a picture it needs is missing or "
                        "unreadable\n", frame);
        return BATCH_FAILED;
    }
    // The program would have stopped on the message and waited for the user: a frame drawn past
    // an error (a map entry that could not be read, say) is not the frame the project asks for.
    if (batch.error_boxes) {
        if (batch.error_boxes > batch.data_reports)
            fprintf(stderr, "novanim-render: frame %03d: stopped after the message above\n", frame);
        return BATCH_FAILED;
    }
    if (complete_frame_behind() != 0)
        return BATCH_FAILED;
    errno = 0;   // a failed write's reason, when the system gave one
    frame_in_flight(frame);
    if (write_frame_files(output_dir, write_failed) != 0)
        return BATCH_FAILED;
    batch.current_frame = -1;
    if (flushing_behind()) {
        batch.frame_behind = frame;
        return 0;
    }
    return tell_frame_written(frame) ? 0 : BATCH_FAILED;
}

// The installed data folder belongs to the package manager: frames never go there (nor into a
// folder inside it), whether it is the project's folder, its OUTPUT PATH or --output-dir; the run
// is refused, before any folder is made, with one line naming the way out.  True when refused.
static bool refuse_installed_data_folder(const char* output_dir)
{
    std::string target;
    if (output_dir) {
        target = output_dir;
    } else {
        std::string probe = resolve_path(frame_file_path("X", nullptr).c_str());
        size_t slash = probe.rfind('/');
        target = slash == std::string::npos ? "." : probe.substr(0, slash == 0 ? 1 : slash);
    }
    if (!in_installed_data_dir(target))
        return false;
    std::error_code ec;
    std::string shown = std::filesystem::weakly_canonical(std::filesystem::absolute(target, ec), ec).string();
    fprintf(stderr, "novanim-render: the frames would go into the installed data folder %s, which is "
                    "never written; choose another folder with --output-dir DIR\n",
            shown.c_str());
    return true;
}

// The folder the frames go to: made when --output-dir names a missing one, and shown as a full
// name in messages.  It must take new files; tried with a real file, so that read-only mounts and
// full quotas are found before the first frame is drawn.  0, or BATCH_FAILED with a message.
int check_output_folder(const char* output_dir, std::string* folder)
{
    if (refuse_installed_data_folder(output_dir))
        return BATCH_FAILED;
    if (output_dir) {
        std::error_code ec;
        std::filesystem::create_directories(output_dir, ec);
        *folder = output_dir;
    } else {
        std::string probe = resolve_path(frame_file_path("X", nullptr).c_str());
        size_t slash = probe.rfind('/');
        *folder = slash == std::string::npos ? "." : probe.substr(0, slash == 0 ? 1 : slash);
    }
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(*folder, ec);
    if (!ec)
        *folder = full.lexically_normal().string();
    while (folder->size() > 1 && folder->back() == '/')
        folder->pop_back();
    std::string probe = temporary_name_for(*folder + "/probe");
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fprintf(stderr, "novanim-render: cannot write into output folder %s: %s\n",
                folder->c_str(), strerror(errno));
        return BATCH_FAILED;
    }
    close(fd);
    unlink(probe.c_str());
    return 0;
}

// Whether `file` is the whole frame file of `format` the project gives at w x h: its length and
// the header fields that tell the picture (kind, size, depth) are those the writer gives, and a
// PNG ends with its closing chunk.  An empty, cut or longer file, or one of another size or kind
// (another project's, a file written by hand), is not.
bool frame_file_whole(const std::string& file, FrameFormat format, int w, int h)
{
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    const long long size = st.st_size;
    uint8_t head[33] = {};
    uint8_t tail[12] = {};
    const bool read_head = size >= 33 && pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    const bool read_tail =
        size >= 12 && pread(fd, tail, sizeof tail, static_cast<off_t>(size - 12)) == static_cast<ssize_t>(sizeof tail);
    close(fd);
    if (!read_head)
        return false;
    const auto le16 = [&](int at) { return head[at] | head[at + 1] << 8; };
    const auto le32 = [&](int at) {
        return static_cast<long long>(head[at] | head[at + 1] << 8 | head[at + 2] << 16) |
               static_cast<long long>(head[at + 3]) << 24;
    };
    const auto be32 = [&](int at) {
        return static_cast<long long>(head[at]) << 24 |
               static_cast<long long>(head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]);
    };
    switch (format) {
    case FORMAT_TGA:
        // No identifier or palette, uncompressed true colour, 24 bits, bottom-up rows.
        return size == 18 + 3LL * w * h && head[0] == 0 && head[1] == 0 && head[2] == 2 &&
               le16(12) == w && le16(14) == h && head[16] == 24;
    case FORMAT_BMP: {
        // 8 bits with the 256-colour palette, rows padded to four bytes.
        const long long expected = 54 + 1024 + static_cast<long long>(h) * ((w + 3) / 4 * 4);
        return size == expected && head[0] == 'B' && head[1] == 'M' && le32(2) == expected &&
               le32(10) == 54 + 1024 && le32(18) == w && le32(22) == h && le16(28) == 8;
    }
    case FORMAT_PNG: {
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        static const uint8_t closing[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        // The header chunk first (8-bit RGB), the closing chunk last.
        return read_tail && std::memcmp(head, signature, 8) == 0 && be32(8) == 13 &&
               std::memcmp(head + 12, "IHDR", 4) == 0 && be32(16) == w && be32(20) == h &&
               head[24] == 8 && head[25] == 2 && std::memcmp(tail, closing, 12) == 0;
    }
    default:
        return false;
    }
}

// A frame is there when every file the project writes for it is whole under its final name, as
// frame_file_whole tells: a frame file of another run (cut by a full disk, emptied by a copy that
// failed, another size) is rendered again.
bool frame_files_exist(int frame, const char* output_dir)
{
    char stem[6];
    frame_name_stem(stem);
    const struct { FrameFormat format; const char* extension; } outputs[] = {
        {FORMAT_BMP, "bmp"}, {FORMAT_TGA, "tga"}, {FORMAT_PNG, "png"},
    };
    const int w = std::clamp<int>(I(I_WIDTH), 1, FRAME_SIDE_MAX);
    const int h = std::clamp<int>(I(I_HEIGHT), 1, FRAME_SIDE_MAX);
    bool any = false;
    for (const auto& out : outputs) {
        if (!(batch_formats() & FORMAT_BIT(out.format)))
            continue;
        char name[64];
        snprintf(name, sizeof name, "%s%03d.%s", stem, frame, out.extension);
        std::string file = resolve_path(frame_file_path(name, output_dir).c_str());
        if (!frame_file_whole(file, out.format, w, h))
            return false;
        any = true;
    }
    return any;
}
