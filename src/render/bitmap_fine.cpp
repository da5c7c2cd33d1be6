// bitmap_fine.cpp -- the high-quality bitmap: filtered with its black as clear.
#include "bitmap_fine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sampled_pixels.h"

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

// The picture's clear pixels (black, where black is the background) counted over rectangles:
// sums[(y) * (w + 1) + x] is how many lie above row y and left of column x.
struct ClearCounts {
    long long w = 0, h = 0;
    std::vector<int> sums;

    explicit ClearCounts(const BitmapSetup& p) : w(p.picture.width), h(p.picture.height)
    {
        sums.assign(static_cast<size_t>((w + 1) * (h + 1)), 0);
        for (long long y = 0; y < h; ++y) {
            int row = 0;
            for (long long x = 0; x < w; ++x) {
                int r = 0, g = 0, b = 0;
                if (p.skip_black)
                    p.picture.colour(static_cast<int>(x), static_cast<int>(y), &r, &g, &b);
                row += p.skip_black && r + g + b == 0 ? 1 : 0;
                at(x + 1, y + 1) = at(x + 1, y) + row;
            }
        }
    }
    int& at(long long x, long long y) { return sums[static_cast<size_t>(y * (w + 1) + x)]; }
    int of(long long x, long long y) const { return sums[static_cast<size_t>(y * (w + 1) + x)]; }

    // Whether picture pixels x0 to x1 and y0 to y1 (both ends in) are all inside the picture and
    // none of them clear.
    bool solid(long long x0, long long y0, long long x1, long long y1) const
    {
        if (x0 < 0 || y0 < 0 || x1 >= w || y1 >= h || x1 < x0 || y1 < y0)
            return false;
        return count(x0, y0, x1, y1) == 0;
    }

    // Whether none of those pixels is a solid one of the picture (outside it is clear too).
    bool clear_only(long long x0, long long y0, long long x1, long long y1) const
    {
        x0 = std::max(x0, 0LL), y0 = std::max(y0, 0LL);
        x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
        if (x1 < x0 || y1 < y0)
            return true;
        return count(x0, y0, x1, y1) == (x1 - x0 + 1) * (y1 - y0 + 1);
    }

private:
    long long count(long long x0, long long y0, long long x1, long long y1) const
    {
        return of(x1 + 1, y1 + 1) - of(x0, y1 + 1) - of(x1 + 1, y0) + of(x0, y0);
    }
};

// The picture's colour blended over `under` by `own`, the share it hides.
Rgb blend_colour(Rgb under, const double (&rgb)[3], double own)
{
    const double back[3] = {static_cast<double>(under.r), static_cast<double>(under.g),
                            static_cast<double>(under.b)};
    int out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(static_cast<int>(back[i] + (rgb[i] - back[i]) * own + 0.5), 0, 255);
    return {out[0], out[1], out[2]};
}

// The picture's colour blended over sample (x, y).
Rgb blend_over(const FrameTarget& target, int x, int y, const double (&rgb)[3], double own)
{
    return blend_colour(target.get(x, y), rgb, own);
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
    // The picture's colour over (x, y) read about (sx, sy) over (span_x, span_y) picture pixels,
    // its ramp taken at (x, y); false where it is clear there.
    auto lit_colour = [&](long long x, long long y, double sx, double sy, double span_x,
                          double span_y, double (&rgb)[3], double* own) {
        const Covered c = read_picture(p, sx, sy, span_x, span_y);
        if (!(c.cover > 0.0))
            return false;   // the picture's background: the frame shows through
        // The picture's own colour there, lit.
        rgb[0] = c.r / c.cover, rgb[1] = c.g / c.cover, rgb[2] = c.b / c.cover;
        int lit = 0;
        for (double& v : rgb) {
            v = std::clamp(p.light * v, 0.0, 255.0);
            lit += static_cast<int>(v);
        }
        const double t = ramp_transparency(p, width, height, static_cast<int>(x - left),
                                           static_cast<int>(y - top), lit);
        *own = std::min(1.0, c.cover) * (1.0 - t);   // how much the picture hides
        return true;
    };
    const long long K = std::clamp(p.samples, 1, 4);
    // Drawn supersampled, a frame pixel (K x K samples) whose samples all read solid picture
    // pixels is read once, over its whole span, and that colour blended over each sample; only
    // the pixels at the picture's edges and by its clear pixels take every sample.
    const ClearCounts clear = K > 1 ? ClearCounts(p) : ClearCounts(BitmapSetup{});
    // A frame kept as whole pixels (platform/sampled_pixels.h): the pixel owning sample (x, y)
    // has its samples made before one of them is blended.
    auto open = [&target](long long x, long long y) {
        if (SampledPixels* const sampled = target.sampled)
            sampled->open(sampled->pixel_x(x), sampled->pixel_y(y));
    };
    if (target.sampled && K <= 1)
        target.sampled->open_samples(first_x, first_y, end_x, end_y);
    auto whole_pixel = [&](long long px, long long py) {
        const long long sx0 = px * K, sy0 = py * K;
        if (sx0 < first_x || sy0 < first_y || sx0 + K > end_x || sy0 + K > end_y)
            return false;
        // The picture pixels any of its readings may take, with room to spare.
        const double reach_x = std::max(wx, 1.0) / 2.0 + 0.5, reach_y = std::max(wy, 1.0) / 2.0 + 0.5;
        const double ax = (static_cast<double>(sx0) - x0) * wx - reach_x;
        const double bx = (static_cast<double>(sx0 + K) - x0) * wx + reach_x;
        const double ay = (static_cast<double>(sy0) - y0) * wy - reach_y;
        const double by = (static_cast<double>(sy0 + K) - y0) * wy + reach_y;
        if (!(std::fabs(ax) < 1e9 && std::fabs(bx) < 1e9 && std::fabs(ay) < 1e9 && std::fabs(by) < 1e9))
            return false;
        const long long pa_x = static_cast<long long>(std::floor(ax)), pa_y = static_cast<long long>(std::floor(ay));
        const long long pb_x = static_cast<long long>(std::ceil(bx)), pb_y = static_cast<long long>(std::ceil(by));
        if (clear.clear_only(pa_x, pa_y, pb_x, pb_y))
            return true;   // every reading is clear: the frame shows through
        if (!clear.solid(pa_x, pa_y, pb_x, pb_y))
            return false;
        const double k = static_cast<double>(K);
        double rgb[3], own;
        if (!lit_colour(sx0 + K / 2, sy0 + K / 2, (static_cast<double>(sx0) + k / 2.0 - x0) * wx,
                        (static_cast<double>(sy0) + k / 2.0 - y0) * wy, wx * k, wy * k, rgb, &own))
            return true;
        SampledPixels* const sampled = target.sampled;
        Rgb under;
        if (sampled && px < sampled->width && py < sampled->height &&
            sampled->uniform(static_cast<int>(px), static_cast<int>(py), &under)) {
            // Its samples hold one colour: so does the blend, kept once.
            sampled->put_whole(static_cast<int>(px), static_cast<int>(py), blend_colour(under, rgb, own));
            return true;
        }
        open(sx0, sy0);
        const int x_first = static_cast<int>(sx0), y_first = static_cast<int>(sy0);
        const int n = static_cast<int>(K);
        // The samples under a pixel mostly hold one colour: blended once.
        const bool alike = target.alike(x_first, y_first, n, n);
        const Rgb once = blend_over(target, x_first, y_first, rgb, own);
        for (int y = y_first; y < y_first + n; ++y)
            for (int x = x_first; x < x_first + n; ++x) {
                const Rgb colour = alike ? once : blend_over(target, x, y, rgb, own);
                if (target.to_image)
                    target.put(x, y, colour);
                target.show(x, y, colour, PreviewRule::AS_IS);
            }
        return true;
    };
    if (K > 1) {
        for (long long py = first_y / K; py <= (end_y - 1) / K && first_y < end_y; ++py)
            for (long long px = first_x / K; px <= (end_x - 1) / K && first_x < end_x; ++px) {
                if (whole_pixel(px, py))
                    continue;
                for (long long y = std::max(first_y, py * K); y < std::min(end_y, py * K + K); ++y)
                    for (long long x = std::max(first_x, px * K); x < std::min(end_x, px * K + K); ++x) {
                        double rgb[3], own;
                        if (!lit_colour(x, y, (static_cast<double>(x) + 0.5 - x0) * wx,
                                        (static_cast<double>(y) + 0.5 - y0) * wy, wx, wy, rgb, &own))
                            continue;
                        open(x, y);
                        const Rgb colour = blend_over(target, static_cast<int>(x), static_cast<int>(y), rgb, own);
                        if (target.to_image)
                            target.put(static_cast<int>(x), static_cast<int>(y), colour);
                        target.show(static_cast<int>(x), static_cast<int>(y), colour, PreviewRule::AS_IS);
                    }
            }
        return 0;
    }
    for (long long y = first_y; y < end_y; ++y) {
        for (long long x = first_x; x < end_x; ++x) {
            double rgb[3], own;
            if (!lit_colour(x, y, (static_cast<double>(x) + 0.5 - x0) * wx,
                            (static_cast<double>(y) + 0.5 - y0) * wy, wx, wy, rgb, &own))
                continue;
            const Rgb colour = blend_over(target, static_cast<int>(x), static_cast<int>(y), rgb, own);
            if (target.to_image)
                target.put(static_cast<int>(x), static_cast<int>(y), colour);
            target.show(static_cast<int>(x), static_cast<int>(y), colour, PreviewRule::AS_IS);
        }
    }
    return 0;
}
