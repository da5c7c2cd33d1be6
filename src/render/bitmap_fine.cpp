// bitmap_fine.cpp -- the high-quality bitmap: filtered with its black as clear.
#include "bitmap_fine.h"

#include <algorithm>
#include <cmath>

namespace {

// A colour weighted by its cover, and the cover.
struct Covered {
    double r = 0.0, g = 0.0, b = 0.0;   // colour times cover, summed
    double cover = 0.0;                 // cover summed
};

// Adds picture pixel (x, y) with weight w: clear when it is black and black is the background,
// nothing outside the picture.
void add_pixel(const BitmapSetup& p, Covered& c, long long x, long long y, double w)
{
    if (x < 0 || y < 0 || x >= p.picture.width || y >= p.picture.height || !(w > 0.0))
        return;
    int r, g, b;
    p.picture.colour(static_cast<int>(x), static_cast<int>(y), &r, &g, &b);
    if (p.skip_black && r + g + b == 0)
        return;
    c.r += w * r;
    c.g += w * g;
    c.b += w * b;
    c.cover += w;
}

// The picture under the frame pixel whose centre lies at (sx, sy) in picture pixels and which
// spans (wx, wy) picture pixels: bilinear when the picture is scaled up along both, else the mean
// over the span.
Covered read_picture(const BitmapSetup& p, double sx, double sy, double wx, double wy)
{
    Covered c;
    if (wx <= 1.0 && wy <= 1.0) {
        const double fx = sx - 0.5, fy = sy - 0.5;
        const double x0 = std::floor(fx), y0 = std::floor(fy);
        const double ax = fx - x0, ay = fy - y0;
        const long long ix = static_cast<long long>(x0), iy = static_cast<long long>(y0);
        add_pixel(p, c, ix, iy, (1.0 - ax) * (1.0 - ay));
        add_pixel(p, c, ix + 1, iy, ax * (1.0 - ay));
        add_pixel(p, c, ix, iy + 1, (1.0 - ax) * ay);
        add_pixel(p, c, ix + 1, iy + 1, ax * ay);
        return c;
    }
    // The span, at least a picture pixel along each side.
    const double hx = std::max(wx, 1.0) / 2.0, hy = std::max(wy, 1.0) / 2.0;
    const double left = sx - hx, right = sx + hx, top = sy - hy, bottom = sy + hy;
    // What lies outside the picture counts as clear: only its pixels are visited.
    const double total = (right - left) * (bottom - top);
    const long long y_end = std::min<long long>(p.picture.height, static_cast<long long>(std::ceil(bottom)));
    const long long x_end = std::min<long long>(p.picture.width, static_cast<long long>(std::ceil(right)));
    for (long long y = std::max<long long>(0, static_cast<long long>(std::floor(top))); y < y_end; ++y) {
        const double h = std::min<double>(static_cast<double>(y + 1), bottom) - std::max<double>(static_cast<double>(y), top);
        for (long long x = std::max<long long>(0, static_cast<long long>(std::floor(left))); x < x_end; ++x) {
            const double w =
                (std::min<double>(static_cast<double>(x + 1), right) - std::max<double>(static_cast<double>(x), left)) * h;
            add_pixel(p, c, x, y, w);
        }
    }
    if (total > 0.0) {
        c.r /= total;
        c.g /= total;
        c.b /= total;
        c.cover /= total;
    }
    return c;
}

// TRANS FUNCTION's ramp and the fade's floor at destination pixel (column, row) of a picture
// `width` x `height` pixels on the frame, for a lit colour summing to `lit`, as the specified
// renderer has them.
double ramp_transparency(const BitmapSetup& p, int width, int height, int column, int row, int lit)
{
    double t = p.fade_floor;
    const double u = transparency_ramp(p, width, height, column, row, lit);
    t = std::max(t, u);
    return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
}

}  // namespace

int render_bitmap_fine(const BitmapSetup& p, const FrameTarget& target)
{
    if (!p.valid || !p.picture.rows || !target.pixels || p.picture.width != p.bw ||
        p.picture.height != p.bh)
        return 1;
    // Edges of the scaled picture, as the specified renderer places it.
    const double x0 = p.pos_x - p.sw / 2.0;
    const double y0 = p.pos_y - p.sh / 2.0;
    const int left = static_cast<int>(x0), top = static_cast<int>(y0);
    const int width = static_cast<int>((x0 + p.sw) - x0);
    const int height = static_cast<int>((y0 + p.sh) - y0);
    // The frame pixels the picture reaches, inside the frame.
    const long long first_x = std::max<long long>(0, static_cast<long long>(std::floor(x0)));
    const long long end_x = std::min<long long>(target.width, static_cast<long long>(std::ceil(x0 + p.sw)));
    const long long first_y = std::max<long long>(0, static_cast<long long>(std::floor(y0)));
    const long long end_y = std::min<long long>(target.height, static_cast<long long>(std::ceil(y0 + p.sh)));
    const double wx = 1.0 / p.xs, wy = 1.0 / p.ys;   // picture pixels a frame pixel spans
    for (long long y = first_y; y < end_y; ++y) {
        for (long long x = first_x; x < end_x; ++x) {
            const Covered c = read_picture(p, (static_cast<double>(x) + 0.5 - x0) * wx,
                                           (static_cast<double>(y) + 0.5 - y0) * wy, wx, wy);
            if (!(c.cover > 0.0))
                continue;   // the picture's background: the frame shows through
            // The picture's own colour there, lit.
            double rgb[3] = {c.r / c.cover, c.g / c.cover, c.b / c.cover};
            int lit = 0;
            for (double& v : rgb) {
                v = std::clamp(p.light * v, 0.0, 255.0);
                lit += static_cast<int>(v);
            }
            const double t = ramp_transparency(p, width, height, static_cast<int>(x - left),
                                               static_cast<int>(y - top), lit);
            const double own = std::min(1.0, c.cover) * (1.0 - t);   // how much the picture hides
            const Rgb under = target.get(static_cast<int>(x), static_cast<int>(y));
            const double back[3] = {static_cast<double>(under.r), static_cast<double>(under.g),
                                    static_cast<double>(under.b)};
            int out[3];
            for (int i = 0; i < 3; ++i)
                out[i] = std::clamp(static_cast<int>(back[i] + (rgb[i] - back[i]) * own + 0.5), 0, 255);
            const Rgb colour{out[0], out[1], out[2]};
            if (target.to_image)
                target.put(static_cast<int>(x), static_cast<int>(y), colour);
            target.show(static_cast<int>(x), static_cast<int>(y), colour, PreviewRule::AS_IS);
        }
    }
    return 0;
}
