// pixel_cache.cpp -- the one setting the renderers' kept cells share, bound to its place in the
// scene's run record.
#include "render/pixel_cache.h"

#include "model/scene.h"

bool& keep_cells_at_first_sight = scene.run.keep_cells_at_first_sight;
