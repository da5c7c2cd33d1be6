// star_discs.cpp -- one star of the high-quality picture as a small disc.
#include "star_discs.h"

#include <algorithm>
#include <cmath>

#include "platform/frame_image.h"

namespace {
constexpr double FAINT_SIGMA = 0.4;   // a faint star: mostly its own pixel, a trace beside it
constexpr double SIGMA_GROWTH = 1.1;  // radius added at intensity 1 (squared: bright stars stand out)
constexpr double SIGMA_MAX = 2.6;     // the widest disc, at BRIGHTNESS well above 1
constexpr int REACH_MAX = 8;          // three radii of the widest disc
}  // namespace

StarSpread star_spread(double intensity)
{
    const double i = std::isfinite(intensity) ? std::max(0.0, intensity) : 0.0;
    StarSpread s;
    s.peak = std::min(1.0, i);
    s.sigma = std::min(SIGMA_MAX, FAINT_SIGMA + SIGMA_GROWTH * i * i);
    s.reach = std::min(REACH_MAX, static_cast<int>(std::ceil(3.0 * s.sigma)));
    return s;
}

void draw_star_disc(double cx, double cy, const uint8_t rgb[3], double factor, int x0, int y0,
                    int x1, int y1, const FrameTarget& target)
{
    const int brightest = std::max({rgb[0], rgb[1], rgb[2]});
    if (brightest == 0 || !(cx > x0 - REACH_MAX - 2.0 && cx < x1 + REACH_MAX + 2.0) ||
        !(cy > y0 - REACH_MAX - 2.0 && cy < y1 + REACH_MAX + 2.0))
        return;   // no pixel of the rectangle within reach (or no number at all)
    const StarSpread s = star_spread(factor * brightest / 255.0);
    if (s.peak <= 0.0)
        return;
    // The hue at full strength: the catalogue colour brought up to its brightest channel.
    double full[3];
    for (int k = 0; k < 3; ++k)
        full[k] = 255.0 * rgb[k] / brightest;
    // Pixels whose centres lie within `reach` of the star's centre, inside the rectangle.
    const double left = std::floor(cx - 0.5) - s.reach, top = std::floor(cy - 0.5) - s.reach;
    const int first_x = static_cast<int>(std::max<double>(x0, left));
    const int last_x = static_cast<int>(std::min<double>(x1 - 1, left + 2 * s.reach + 1));
    const int first_y = static_cast<int>(std::max<double>(y0, top));
    const int last_y = static_cast<int>(std::min<double>(y1 - 1, top + 2 * s.reach + 1));
    const double spread = 1.0 / (2.0 * s.sigma * s.sigma);
    for (int y = first_y; y <= last_y; ++y) {
        const double dy = y + 0.5 - cy;
        for (int x = first_x; x <= last_x; ++x) {
            const double dx = x + 0.5 - cx;
            const double v = s.peak * std::exp(-(dx * dx + dy * dy) * spread);
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = std::clamp(static_cast<int>(full[k] * v), 0, 255);
            if (c[0] + c[1] + c[2] == 0)
                continue;
            // Max-blend, as every star: a disc never darkens what lies beneath it.
            Rgb shown{c[0], c[1], c[2]};
            if (target.to_image)
                shown = target.keep_brighter(x, y, shown);
            target.show(x, y, shown, PreviewRule::AS_IS);
        }
    }
}
