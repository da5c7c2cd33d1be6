// platform_state.cpp -- the platform layer's context, and the names of its pieces bound to their
// places in it.
#include "platform/platform_state.h"

#include "platform/data_dirs.h"
#include "platform/frame_image.h"
#include "platform/report.h"

PlatformState platform;

BITMAP*& frame_image = platform.frame_image;
const PreviewSink*& preview_sink = platform.preview_sink;
int (*&message_box_hook)(int kind, int n, const char* const* lines) = platform.message_box_hook;
bool& data_dirs_enabled = platform.data_dirs_enabled;
