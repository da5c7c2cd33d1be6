// background.h -- the background fade of a star-field object.
#pragma once

void paint_background(int flags);
