// frame_size.h -- the FrameImage's size as the code that never touches its pixels sees it (the
// parameter set's frame size, the project's checks): no graphics-library header.
#pragma once

// The largest frame on either side, whatever the screen: 8K video (7680x4320) and square
// frames up to 8192 fit, and an 8192x8192 frame is 192 MiB.
constexpr int FRAME_SIDE_MAX = 8192;

// The FrameImage's width and height in pixels; 0 while there is none.
int frame_image_width();
int frame_image_height();
