// platform_state.h -- the platform layer's context: what it keeps for every layer above it, in
// one record, as `scene` (model/scene.h) keeps the scene's state and `ui` (ui/ui_state.h) the
// interface's.  The layers above reach each piece by the name its own header declares (bound
// here), and know nothing of this record.
#pragma once

struct BITMAP;        // the graphics library's image
struct PreviewSink;   // platform/frame_target.h

struct PlatformState {
    BITMAP* frame_image = nullptr;               // the FrameImage (frame_image.h); made by size_frame_image
    const PreviewSink* preview_sink = nullptr;   // where drawn pixels are shown (frame_image.h); set by the interface
    // The message door (report.h); set at start-up by the interface or the batch renderer.
    int (*message_box_hook)(int kind, int n, const char* const* lines) = nullptr;
    bool data_dirs_enabled = true;               // the data folders are searched (data_dirs.h)
};

// The context.
extern PlatformState platform;
