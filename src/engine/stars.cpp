// stars.cpp -- the star field: the catalogue "starcats.bin" (kept between frames while its file is
// unchanged) walked block by block and each star projected, twinkled and max-blended into the
// FrameImage as one pixel.
#include "stars.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/star_discs.h"
#include "model/angles.h"
#include "model/binary_reader.h"
#include "model/choice_values.h"
#include "model/data_files.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/quality.h"
#include "platform/file_cache.h"
#include "platform/frame_image.h"
#include "platform/report.h"

constexpr int STAR_BLOCKS = 10;          // blocks of the catalogue
constexpr int STAR_BLOCK_SIZE = 508;     // records per block
constexpr int STAR_RECORD_BYTES = 12;    // longitude, latitude (floats), red, green, blue, unused
static const char* const STAR_FILE = STAR_FILE_NAME;
// The whole catalogue: the 2-byte count and the 10 blocks of records.
constexpr size_t STAR_FILE_BYTES =
        2 + static_cast<size_t>(STAR_BLOCKS) * STAR_BLOCK_SIZE * STAR_RECORD_BYTES;
static_assert(STAR_FILE_BYTES == 60962);
static CachedFile star_file;             // the catalogue as last read, kept while it is unchanged


// One block of the catalogue and its screen positions; reused by every call.  Records past the
// end of a short file keep what the previous block left (zeros before the first block).
static uint8_t star_block[STAR_BLOCK_SIZE][STAR_RECORD_BYTES];   // raw records of the block
static int32_t star_x[STAR_BLOCK_SIZE];                          // projected column of each record
static int32_t star_y[STAR_BLOCK_SIZE];                          // projected row of each record

// The sine and cosine of each record's latitude as last worked out, by block and record, with the
// latitude they belong to: a record whose latitude is unchanged takes them again.
struct LatitudeTerms {
    uint32_t bits;    // the latitude's float bits
    bool known;       // sine and cosine hold that latitude's
    double sine;      // std::sin of the latitude
    double cosine;    // std::cos of the latitude
};
static LatitudeTerms star_latitude_terms[STAR_BLOCKS][STAR_BLOCK_SIZE];

// The turn of the sky to the view centre (L, B) of the frame being drawn: L and B are STAR
// LONGITUDE and STAR LATITUDE moved on by their increments, in degrees.  Set by set_sky_centre
// (draw_stars), read by rotate_sky; the same for every star, so worked out once per frame.
static double sky_lon_offset = 0.0;   // (180 + L) in radians, taken from each star's longitude
static double sky_sin_tilt = 0.0;     // sine of the pole's tilt, 90 - B degrees
static double sky_cos_tilt = 0.0;     // its cosine

static void set_sky_centre(double lon_deg, double lat_deg)
{
    const double tilt = (90.0 - lat_deg) * DEG_TO_RAD;
    sky_lon_offset = (180.0 + lon_deg) * DEG_TO_RAD;
    sky_sin_tilt = std::sin(tilt);
    sky_cos_tilt = std::cos(tilt);
}

// The view before any frame is drawn: centred on (0, 0).
static const bool sky_centre_initialised = (set_sky_centre(0.0, 0.0), true);

static float record_float(const uint8_t* p)
{
    uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
            (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// rotate_sky with the sine and cosine of the star's latitude given: they stay the same from frame
// to frame, while the longitude's turn moves with the view.
static void rotate_sky_with(double lon, double sin_lat, double cos_lat, double* lon_out,
                            double* lat_out)
{
    const double dlon = lon - sky_lon_offset;
    const double cos_dlon = std::cos(dlon);
    double q = sin_lat * sky_sin_tilt + cos_lat * cos_dlon * sky_cos_tilt;
    q = std::clamp(q, -1.0, 1.0);   // rounding can step a hair past the poles
    *lat_out = std::asin(q);
    *lon_out = angle_rad(sin_lat * sky_cos_tilt - cos_lat * cos_dlon * sky_sin_tilt,
                         -cos_lat * std::sin(dlon));
}

void rotate_sky(double lon, double lat, double* lon_out, double* lat_out)
{
    rotate_sky_with(lon, std::sin(lat), std::cos(lat), lon_out, lat_out);
}

// Star channel: g times the catalogue value, truncated, at most 255.  A negative factor (TWINKLE
// above 1, a negative BRIGHTNESS) gives 0 rather than a wrapped byte.
static int star_channel(double g, int value)
{
    return std::clamp(truncate_to_int(g * value), 0, 255);
}

// What draws the stars of one frame: the rectangle they land in, the projection of the sky and
// the light of the frame.
struct StarProjection {
    int x0, y0, x1, y1;        // the star rectangle, inside the frame; x1 and y1 outside it
    bool room;                 // false when no star can land (the catalogue is still read)
    double sx, sy;             // pixels per degree across (PIXELS/DEGREE x ASPECT RATIO) and down
    int wrap;                  // pixels of one full turn of the sky
    bool precise;              // STAR CALC: each star turned to the sky's centre
    double l0, b0;             // the centre subtracted from a star's place when not precise
    long long sign;            // North looks up, South mirrors it
    int half_w, half_h;        // the frame centre
    double twinkle;            // TWINKLE
    double twinkle_phase;      // the frame's step along the twinkle curve
    double brightness;         // BRIGHTNESS
    bool discs;                // stars as discs of their size and colour
};

// The star rectangle, clamped to the frame on its lower and right edges (and to its upper left
// corner as well), and the projection: a cylindrical map of the sky centred on (L, B).  Sets the
// sky's centre for the precise projection.
static StarProjection star_projection(int x0, int y0, int x1, int y1, const FrameTarget& target)
{
    StarProjection v{};
    const int w = target.width;
    const int h = target.height;
    if (y1 >= h)
        y1 = h - 1;
    if (x1 >= w)
        x1 = w - 1;
    // Stars land only inside the frame as well, whatever the rectangle's upper left corner says.
    v.x0 = std::max(x0, 0);
    v.y0 = std::max(y0, 0);
    v.x1 = x1;
    v.y1 = y1;
    // No star can land (the rectangle lies off the frame, or the frame has no pixels while it is
    // walked past): the catalogue is still read, for what a short one leaves in the block buffer
    // and for its report, but nothing is projected.
    v.room = v.x0 < v.x1 && v.y0 < v.y1;

    v.sx = R(R_PIXELS_PER_DEGREE) * R(R_ASPECT_RATIO);
    v.sy = R(R_PIXELS_PER_DEGREE);
    v.wrap = truncate_to_int(360.0 * v.sx);
    const double t = static_cast<double>(I(I_THIS_FRAME)) - object_start_frame;
    const double centre_lon = R(R_STAR_LONGITUDE) + t * R(R_STAR_LONG_INC);
    const double centre_lat = R(R_STAR_LATITUDE) + t * R(R_STAR_LAT_INC);
    set_sky_centre(centre_lon, centre_lat);
    v.precise = T(T_STAR_CALC) != 0;
    v.l0 = v.precise ? 0.0 : centre_lon;
    v.b0 = v.precise ? 0.0 : centre_lat;
    v.sign = I(I_STARS_ENABLE) == STARS_SOUTH ? 1 : -1;
    v.half_w = w / 2;
    v.half_h = h / 2;
    v.twinkle = R(R_STAR_TWINKLE);
    v.twinkle_phase = 20.0 * I(I_THIS_FRAME);
    v.brightness = R(R_STAR_BRIGHTNESS);
    v.discs = picture_quality().high;
    return v;
}

// Reads the next block of the catalogue into star_block; a short file leaves the rest of the
// buffer as it was.  A kept file's whole records are taken in one copy, and the first record it
// lacks fails the reader as reading record by record does.
static void read_star_block(BinaryReader& reader)
{
    if (!reader.file && !reader.failed) {
        const size_t whole = std::min<size_t>(STAR_BLOCK_SIZE,
                                              reader_remaining(reader) / STAR_RECORD_BYTES);
        if (whole > 0)
            read_block(reader, star_block, whole * STAR_RECORD_BYTES);
        if (whole < static_cast<size_t>(STAR_BLOCK_SIZE)) {
            uint8_t record[STAR_RECORD_BYTES];
            read_block(reader, record, sizeof record);
        }
    }
    for (int k = 0; k < STAR_BLOCK_SIZE && !reader.failed && reader.file; ++k) {
        uint8_t record[STAR_RECORD_BYTES];
        if (read_block(reader, record, sizeof record) == 0)
            std::memcpy(star_block[k], record, sizeof record);
    }
}

// Projects every record of block `block` (in star_block) into star_x, star_y.
static void project_star_block(const StarProjection& v, int block)
{
    for (int k = 0; k < STAR_BLOCK_SIZE; ++k) {
        double lon = record_float(star_block[k]);
        double lat = record_float(star_block[k] + 4);
        if (v.precise) {
            LatitudeTerms& terms = star_latitude_terms[block][k];
            const uint32_t bits = static_cast<uint32_t>(star_block[k][4]) |
                    (static_cast<uint32_t>(star_block[k][5]) << 8) |
                    (static_cast<uint32_t>(star_block[k][6]) << 16) |
                    (static_cast<uint32_t>(star_block[k][7]) << 24);
            if (!terms.known || terms.bits != bits)
                terms = {bits, true, std::sin(lat), std::cos(lat)};
            rotate_sky_with(lon, terms.sine, terms.cosine, &lon, &lat);
        }
        // Worked in 64 bits so that wild view values cannot overflow; a position that far out
        // is off the frame anyway.
        long long x = v.half_w + v.sign * truncate_to_int((RAD_TO_DEG * lon - v.l0) * v.sx);
        long long y = v.half_h + v.sign * truncate_to_int((RAD_TO_DEG * lat - v.b0) * v.sy);
        for (int pass = 0; pass < 2; ++pass) {
            if (x < 0)
                x += v.wrap;
            if (x >= v.wrap)
                x -= v.wrap;
        }
        star_x[k] = static_cast<int32_t>(std::clamp<long long>(x, INT32_MIN, INT32_MAX));
        star_y[k] = static_cast<int32_t>(std::clamp<long long>(y, INT32_MIN, INT32_MAX));
    }
}

// Draws the projected stars of the block that land in the rectangle; how many did.
static int draw_star_block(const StarProjection& v, const FrameTarget& target)
{
    int count = 0;
    for (int k = 0; k < STAR_BLOCK_SIZE; ++k) {
        const int x = star_x[k];
        const int y = star_y[k];
        if (x < v.x0 || x >= v.x1 || y < v.y0 || y >= v.y1)
            continue;
        const double g = (1.0 - v.twinkle * std::sin((k + v.twinkle_phase) / 100.0)) * v.brightness;
        if (v.discs) {
            // Centred on the star's own pixel: a faint star stays a point of its full colour
            // wherever in the pixel it falls, and the discs move as the points do.
            draw_star_disc(x + 0.5, y + 0.5, star_block[k] + 8, g, v.x0, v.y0, v.x1, v.y1, target);
            ++count;
            continue;
        }
        int r = star_channel(g, star_block[k][8]);
        int gr = star_channel(g, star_block[k][9]);
        int b = star_channel(g, star_block[k][10]);
        // A star never darkens what lies beneath it; the preview shows the pixel as it is then.
        Rgb c{r, gr, b};
        if (target.to_image)
            c = target.keep_brighter(x, y, c);
        target.show(x, y, c, PreviewRule::BLACK_UNSHOWN);
        ++count;
    }
    return count;
}

int draw_stars(int flags)
{
    int x0 = I(I_SKY_START_X), x1 = I(I_SKY_END_X), y0 = I(I_SKY_START_Y), y1 = I(I_SKY_END_Y);
    if (y0 == y1 || x0 == x1)
        return 0;
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const FrameTarget target =
        frame_image_target(frame_width(), frame_height(), flags, T(T_PREVIEW_RGB) != 0);
    const StarProjection view = star_projection(x0, y0, x1, y1, target);

    // The catalogue is read once and kept while its file is unchanged; a file that cannot be kept
    // (not read whole) is streamed as it stands.
    BinaryReader reader;
    FILE* f = nullptr;
    if (const auto* bytes = cached_file_bytes(star_file, locate_data_file(STAR_FILE))) {
        reader_open_memory(reader, bytes->data(), bytes->size(), STAR_FILE);
    } else {
        f = open_data_file(STAR_FILE);
        if (!f)
            return 0;
        reader_open_file(reader, f, STAR_FILE);
    }
    // Every frame draws from the catalogue again; a short one is reported once (again only when
    // another short catalogue takes its place).
    static long long reported_size = -1;   // length of the short catalogue last reported
    if (reader.size < STAR_FILE_BYTES && static_cast<long long>(reader.size) != reported_size) {
        reported_size = static_cast<long long>(reader.size);
        file_problem_box(FileOutcome{FileStatus::damaged, FileRole::star_catalogue, STAR_FILE});
    }
    read_i16(reader);   // the star count; the catalogue always holds 10 blocks

    int count = 0;
    for (int block = 0; block < STAR_BLOCKS; ++block) {
        read_star_block(reader);
        if (!view.room)
            continue;
        project_star_block(view, block);
        count += draw_star_block(view, target);
    }
    if (f)
        std::fclose(f);
    return count;
}
