// pixel_cache.cpp -- the one setting the renderers' kept cells share.
#include "render/pixel_cache.h"

bool keep_cells_at_first_sight = false;   // set by DOALL and the batch renderer for their runs
