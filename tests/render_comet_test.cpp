// render_comet_test.cpp -- the comet renderer: exact pixels of each shape against the blend
// arithmetic, its box, placement, fades, colour limits and the values that must draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/frame.h"
#include "model/angles.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "render/comet.h"
#include "support/frame_pixels.h"
#include "support/headless.h"
#include "ui/draw.h"

namespace {

const int MID = 200, EDGE = 201;        // palette entries the comets use
const Rgb MID_RGB{200, 100, 50};
const Rgb EDGE_RGB{0, 50, 250};
const Rgb BACK{40, 120, 200};           // what the frame holds before the comet
const int CX = 100, CY = 100;

// How many bytes of the frame differ from a snapshot.
int changed_bytes(const std::vector<uint8_t>& before)
{
    std::vector<uint8_t> now = frame_bytes();
    int n = 0;
    for (size_t i = 0; i < now.size(); ++i)
        n += now[i] != before[i];
    return n;
}

// The blend of one comet pixel at radius b, written out from the rules of the renderer.
Rgb expected(int type, double b, double light, Rgb mid = MID_RGB, Rgb edge = EDGE_RGB,
             Rgb back = BACK)
{
    double f = 1.0 - light * (1.0 - b);
    double t = type == COMET_COMA    ? 1.0 - (1.0 - f) * (1.0 - f)
               : type == COMET_TORUS ? 1.0 - std::sin(3.14 * f) * std::sin(3.14 * f)
                                     : f;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    auto one = [&](int m, int e, int k) {
        double c = (m + (e - m) * b) * light;
        int ci = c > 255 ? 255 : static_cast<int>(c);
        int v = static_cast<int>((1.0 - t) * ci) + static_cast<int>(t * k);
        return v > 255 ? 255 : v;
    };
    return {one(mid.r, edge.r, back.r), one(mid.g, edge.g, back.g), one(mid.b, edge.b, back.b)};
}

class CometTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 32);
        if (!frame_image)
            frame_image = create_bitmap_ex(24, 640, 480);
        fill_frame(BACK);
        clear_to_color(headless_screen(), makecol(1, 2, 3));
        set_entry(MID, MID_RGB);
        set_entry(EDGE, EDGE_RGB);
        I(I_THIS_FRAME) = 10;  // THIS FRAME
        I(I_WIDTH) = 640;
        I(I_HEIGHT) = 480;
        R(R_ASPECT_RATIO) = 1.0;  // screen aspect
        R(R_PIXELS_PER_DEGREE) = 10.0; // pixels per degree
        object_start_frame = 10;
        object_end_frame = 20;
        I(I_COMET_X_CENTRE) = CX;
        I(I_COMET_Y_CENTRE) = CY;
        I(I_COMET_MID_COLOUR) = MID;
        I(I_COMET_EDGE_COLOUR) = EDGE;
        R(R_COMET_DIAMETER) = 16.0;  // DIAMETER
        R(R_COMET_ASPECT_RATIO) = 1.0;  // ASPECT RATIO
        R(R_COMET_ILLUMINATION) = 1.0;  // ILLUMINATION
        I(I_COMET_TYPE) = COMET_COMA;
    }
    static void set_entry(int i, Rgb c)
    {
        ui_palette_rgb[i][0] = static_cast<uint8_t>(c.r);
        ui_palette_rgb[i][1] = static_cast<uint8_t>(c.g);
        ui_palette_rgb[i][2] = static_cast<uint8_t>(c.b);
    }
    static void draw(int flags = RENDER_TO_IMAGE)
    {
        render_comet(prepare_comet(), frame_target(flags));
    }
};

// Untilted round shapes (DIAMETER 16, so the rim is 8 pixels out): centre, inside and rim pixels
// of every type, with the tail types at ASPECT RATIO 1 drawn like a Halo.
TEST_F(CometTest, RoundShapesBlendByRadius)
{
    struct Case {
        int type;
        int dx, dy;      // screen offset from the centre (dy downward)
        double light;
    } cases[] = {
        {COMET_COMA, 0, 0, 1.0},    {COMET_COMA, 4, 0, 1.0},    {COMET_COMA, -3, 4, 1.0},
        {COMET_COMA, 0, -7, 1.0},   {COMET_COMA, 3, -4, 0.6},   {COMET_COMA, 2, 2, 1.7},
        {COMET_HALO, 0, 0, 1.0},    {COMET_HALO, 5, 0, 1.0},    {COMET_HALO, -4, -3, 0.5},
        {COMET_TORUS, 0, 0, 1.0},   {COMET_TORUS, 4, 0, 1.0},   {COMET_TORUS, 0, 6, 1.0},
        {COMET_TORUS, -2, 1, 0.8},  {COMET_TAIL_RHS, -4, 0, 1.0}, {COMET_TAIL_RHS, 5, -2, 1.0},
        {COMET_TAIL_LHS, 6, 1, 1.0}, {COMET_TAIL_LHS, -3, 3, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.dx << "," << c.dy
                                        << " light " << c.light);
        fill_frame(BACK);
        I(I_COMET_TYPE) = c.type;
        R(R_COMET_ILLUMINATION) = c.light;
        draw();
        double b = std::hypot(c.dx, c.dy) / 8.0;
        int shape = c.type == COMET_TAIL_RHS || c.type == COMET_TAIL_LHS ? COMET_HALO : c.type;
        EXPECT_EQ(frame_at(CX + c.dx, CY + c.dy), expected(shape, b, c.light));
    }
    // Named anchors: an opaque Coma centre is MID COLOUR; a Torus centre leaves the frame.
    fill_frame(BACK);
    I(I_COMET_TYPE) = COMET_COMA;
    R(R_COMET_ILLUMINATION) = 1.0;
    draw();
    EXPECT_EQ(frame_at(CX, CY), MID_RGB);
    fill_frame(BACK);
    I(I_COMET_TYPE) = COMET_TORUS;
    draw();
    EXPECT_EQ(frame_at(CX, CY), BACK);
}

// A box of hb = 10 (DIAMETER 10.8) covers 11 rows and 11 columns: the last row and column are
// inside the 5.4-pixel rim and drawn; the next ones are not.
TEST_F(CometTest, BoxIncludesItsLastRowAndColumn)
{
    R(R_COMET_DIAMETER) = 10.8;
    draw();
    const double b = 5.0 / 5.4;
    EXPECT_EQ(frame_at(CX, CY - 5), expected(COMET_COMA, b, 1.0));
    EXPECT_EQ(frame_at(CX, CY + 5), expected(COMET_COMA, b, 1.0));
    EXPECT_EQ(frame_at(CX - 5, CY), expected(COMET_COMA, b, 1.0));
    EXPECT_EQ(frame_at(CX + 5, CY), expected(COMET_COMA, b, 1.0));
    EXPECT_EQ(frame_at(CX, CY + 6), BACK);
    EXPECT_EQ(frame_at(CX + 6, CY), BACK);
    EXPECT_NE(frame_at(CX + 5, CY), BACK);
}

// At rest a comet keeps its set size whatever REF DISTANCE says; travelling, it is projected and
// its width is capped at 320 pixels with the height following the aspect.
TEST_F(CometTest, PlacementScalesAndCapsOnlyWhenTravelling)
{
    R(R_REF_DISTANCE) = 50.0;  // REF DISTANCE
    R(R_COMET_DIAMETER) = 1000.0;
    R(R_COMET_ASPECT_RATIO) = 2.0;
    R(R_TRAVEL_DISTANCE) = 0.0;
    CometSetup comet_place = prepare_comet();
    EXPECT_EQ(comet_place.wi, 2000);
    EXPECT_EQ(comet_place.hi, 1000);
    EXPECT_EQ(comet_place.cx, CX);
    EXPECT_EQ(comet_place.cy, CY);

    // Straight ahead at its start frame: scale 1, so only the cap changes the size.
    I(I_COMET_X_CENTRE) = 320;
    I(I_COMET_Y_CENTRE) = 240;
    R(R_TRAVEL_DISTANCE) = 5.0;  // TRAVEL DISTANCE
    T(T_X_PERSPECTIVE) = 0;
    comet_place = set_up_comet();
    EXPECT_EQ(comet_place.wi, 320);
    EXPECT_EQ(comet_place.hi, 160);
    EXPECT_DOUBLE_EQ(comet_place.wc, 320.0);
    EXPECT_DOUBLE_EQ(comet_place.hc, 160.0);
    EXPECT_EQ(comet_place.cx, last_placement.centre_x);
    EXPECT_NEAR(comet_place.cx, 320, 1);
    EXPECT_EQ(comet_place.cy, 240);

    // Below the cap the size is the scaled DIAMETER; a tail comet is projected from its head
    // and comes back to its box centre.
    R(R_COMET_DIAMETER) = 40.0;
    I(I_COMET_TYPE) = COMET_TAIL_RHS;
    comet_place = set_up_comet();
    EXPECT_EQ(comet_place.wi, 80);
    EXPECT_EQ(comet_place.hi, 40);
    EXPECT_NEAR(last_placement.centre_x, 300, 1);   // the head, 20 pixels left of the centre
    EXPECT_EQ(comet_place.cx, last_placement.centre_x + 20);
}

// Fade IN at the start frame and Fade OUT at the end frame make the comet wholly transparent;
// half-way, the light is halved.
TEST_F(CometTest, FadesScaleTheLight)
{
    const std::vector<uint8_t> before = frame_bytes();
    struct Case { int fade, frame, start, end; } silent[] = {
        {1, 10, 10, 20}, {2, 20, 10, 20}, {1, 7, 7, 7}, {2, 7, 7, 7},
    };
    for (int type : {COMET_COMA, COMET_HALO, COMET_TORUS, COMET_TAIL_RHS}) {
        for (const auto& c : silent) {
            SCOPED_TRACE(testing::Message() << "type " << type << " fade " << c.fade);
            I(I_COMET_TYPE) = type;
            I(I_COMET_FADE_FUNCTION) = c.fade;
            I(I_THIS_FRAME) = c.frame;
            object_start_frame = c.start;
            object_end_frame = c.end;
            draw();
            EXPECT_EQ(changed_bytes(before), 0);
        }
    }
    fill_frame(BACK);
    I(I_COMET_TYPE) = COMET_COMA;
    I(I_COMET_FADE_FUNCTION) = 1;
    I(I_THIS_FRAME) = 15;
    object_start_frame = 10;
    object_end_frame = 20;
    draw();
    EXPECT_EQ(frame_at(CX, CY), expected(COMET_COMA, 0.0, 0.5));
    fill_frame(BACK);
    I(I_COMET_FADE_FUNCTION) = 2;
    I(I_THIS_FRAME) = 12;
    draw();
    EXPECT_EQ(frame_at(CX + 4, CY), expected(COMET_COMA, 0.5, 0.8));
}

// Tails at ASPECT RATIO 2 (DIAMETER 20: head radius 10, tail half-axis 30): the head is a circle
// at the left end for Tail RHS; Tail LHS is its mirror image; below ASPECT RATIO 1 both are Halo.
TEST_F(CometTest, TailsHaveHeadAndTailAndMirror)
{
    R(R_COMET_DIAMETER) = 20.0;
    R(R_COMET_ASPECT_RATIO) = 2.0;
    I(I_COMET_TYPE) = COMET_TAIL_RHS;
    draw();
    // Head centre 10 pixels left of the box centre; the tail reaches 30 pixels right of it.
    EXPECT_EQ(frame_at(CX - 10, CY), expected(COMET_HALO, 0.0, 1.0));
    EXPECT_EQ(frame_at(CX - 16, CY), expected(COMET_HALO, 0.6, 1.0));
    EXPECT_EQ(frame_at(CX + 5, CY), expected(COMET_HALO, 15.0 / 30.0, 1.0));
    EXPECT_EQ(frame_at(CX - 10, CY + 6), expected(COMET_HALO, 0.6, 1.0));
    const std::vector<uint8_t> rhs = frame_bytes();

    fill_frame(BACK);
    I(I_COMET_TYPE) = COMET_TAIL_LHS;
    draw();
    for (int dy = -11; dy <= 11; ++dy)
        for (int dx = -21; dx <= 21; ++dx) {
            const size_t at = static_cast<size_t>(3 * (CX - dx) + (CY + dy) * 1920);
            ASSERT_EQ(frame_at(CX + dx, CY + dy), (Rgb{rhs[at + 2], rhs[at + 1], rhs[at]}))
                << dx << "," << dy;
        }

    // A narrow tail comet is a Halo.
    R(R_COMET_ASPECT_RATIO) = 0.5;
    for (int tail : {COMET_TAIL_RHS, COMET_TAIL_LHS}) {
        fill_frame(BACK);
        I(I_COMET_TYPE) = COMET_HALO;
        draw();
        const std::vector<uint8_t> halo = frame_bytes();
        fill_frame(BACK);
        I(I_COMET_TYPE) = tail;
        draw();
        EXPECT_EQ(changed_bytes(halo), 0) << "type " << tail;
    }
}

// Tail RHS at ASPECT RATIO 1 is exactly the circle of radius DIAMETER / 2 about the box centre.
TEST_F(CometTest, TailAtAspectOneIsACircle)
{
    R(R_COMET_DIAMETER) = 30.0;
    I(I_COMET_TYPE) = COMET_HALO;
    draw();
    const std::vector<uint8_t> halo = frame_bytes();
    fill_frame(BACK);
    I(I_COMET_TYPE) = COMET_TAIL_RHS;
    draw();
    EXPECT_EQ(changed_bytes(halo), 0);
    EXPECT_EQ(frame_at(CX - 9, CY + 12), frame_at(CX + 9, CY + 12));
    EXPECT_EQ(frame_at(CX - 12, CY), frame_at(CX + 12, CY));
}

// ILLUMINATION 2 over a bright entry: the comet channel saturates at 255 before the blend.
TEST_F(CometTest, BrightChannelSaturatesBeforeBlend)
{
    set_entry(MID, {200, 200, 200});
    set_entry(EDGE, {200, 200, 200});
    R(R_COMET_ILLUMINATION) = 2.0;
    draw();
    // b = 0.75: F = 0.5, T = 0.75; the comet channel (400) is 255 before it is weighed.
    Rgb got = frame_at(CX + 6, CY);
    EXPECT_EQ(got.r, static_cast<int>(0.25 * 255) + static_cast<int>(0.75 * BACK.r));
    EXPECT_EQ(got.b, static_cast<int>(0.25 * 255) + static_cast<int>(0.75 * BACK.b));
    EXPECT_EQ(frame_at(CX, CY), (Rgb{255, 255, 255}));
}

// The screen's pixel aspect widens the drawn shape; TAIL ANGLE 90 turns it a quarter turn
// counter-clockwise, so a Tail RHS has its head below the centre and its tail above.
TEST_F(CometTest, AspectAndTailAngleTurnTheShape)
{
    R(R_ASPECT_RATIO) = 2.0;
    draw();
    for (int dx = 0; dx <= 8; ++dx)
        EXPECT_EQ(frame_at(CX + 2 * dx, CY), expected(COMET_COMA, dx / 8.0, 1.0)) << dx;

    R(R_ASPECT_RATIO) = 1.0;
    R(R_COMET_DIAMETER) = 20.0;
    R(R_COMET_ASPECT_RATIO) = 2.0;
    I(I_COMET_TYPE) = COMET_TAIL_RHS;
    fill_frame(BACK);
    draw();
    const std::vector<uint8_t> flat = frame_bytes();
    fill_frame(BACK);
    R(R_COMET_TAIL_ANGLE) = 90.0;
    draw();
    // Turned pixel at screen offset (dx, dy) is the flat pixel at (-dy, dx); the turn's sine and
    // cosine can move a radius across an integer step of both truncations of the blend.
    for (int dy = -30; dy <= 30; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            Rgb turned = frame_at(CX + dx, CY + dy);
            size_t at = 3 * static_cast<size_t>(CX - dy) + static_cast<size_t>(CY + dx) * 1920;
            Rgb was{flat[at + 2], flat[at + 1], flat[at]};
            ASSERT_NEAR(turned.r, was.r, 2) << dx << "," << dy;
            ASSERT_NEAR(turned.g, was.g, 2) << dx << "," << dy;
            ASSERT_NEAR(turned.b, was.b, 2) << dx << "," << dy;
        }
    }
    EXPECT_NE(frame_at(CX, CY - 15), BACK);   // the tail now points up
    EXPECT_EQ(frame_at(CX + 15, CY), BACK);   // and no longer right
}

// A turned comet, pixel by pixel, against its radius worked out the long way (the pixel's angle,
// turned back by TAIL ANGLE, then the shape): every pixel within the rim is blended as the rules
// say, every pixel beyond it is left as it was, whichever way the renderer tells them apart.
TEST_F(CometTest, TurnedShapesCoverExactlyThePixelsWithinTheirRim)
{
    struct Case {
        int type;
        double diameter, aspect_ratio, tail_angle, screen_aspect;
    } cases[] = {
        {COMET_TAIL_LHS, 30.0, 6.0, -8.0, 1.0},   {COMET_TAIL_RHS, 24.0, 4.0, 33.0, 1.2},
        {COMET_COMA, 40.0, 3.0, 127.0, 1.0},      {COMET_HALO, 36.0, 2.5, -200.0, 1.1},
        {COMET_TORUS, 50.0, 1.5, 271.5, 1.0},     {COMET_TAIL_LHS, 12.0, 9.0, 359.0, 1.0},
        {COMET_TAIL_RHS, 60.0, 2.0, 9999.0, 1.0}, {COMET_COMA, 20.0, 5.0, 45.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " turned " << c.tail_angle);
        fill_frame(BACK);
        I(I_COMET_TYPE) = c.type;
        R(R_COMET_DIAMETER) = c.diameter;
        R(R_COMET_ASPECT_RATIO) = c.aspect_ratio;
        R(R_COMET_TAIL_ANGLE) = c.tail_angle;
        R(R_ASPECT_RATIO) = c.screen_aspect;
        R(R_COMET_ILLUMINATION) = 1.0;
        const CometSetup p = prepare_comet();
        ASSERT_TRUE(p.valid);
        render_comet(p, frame_target(RENDER_TO_IMAGE));
        const double hw = p.wc / 2.0, hh = p.hc / 2.0, q = p.wc / p.hc, tail = p.wc - hh;
        int inside = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const double dx = (x - p.cx) / p.aspect, dy = p.cy - y;
                const double r = std::hypot(dx, dy);
                double a = 0.0;
                angle_deg(dx, dy, &a);
                const double g = (a - p.tail_angle) * DEG_TO_RAD;
                const double u = std::cos(g) * r, v = std::sin(g) * r;
                double b = std::hypot(u, q * v) / hw;
                if (p.shape == COMET_TAIL_RHS) {
                    const double u1 = u + hw - hh;
                    b = u1 <= 0.0 ? std::hypot(u1, v) / hh : std::hypot(u1, v * tail / hh) / tail;
                } else if (p.shape == COMET_TAIL_LHS) {
                    const double u1 = u - (hw - hh);
                    b = u >= hw - hh ? std::hypot(u1, v) / hh : std::hypot(u1, v * tail / hh) / tail;
                }
                const Rgb want = b <= 1.0 ? expected(p.shape, b, 1.0) : BACK;
                inside += b <= 1.0;
                ASSERT_EQ(frame_at(x, y), want) << x << "," << y << " b " << b;
            }
        }
        EXPECT_GT(inside, 50);   // the shape is in the window looked at
    }
}

// Sizes and values with no drawable shape leave the frame as it was and do not crash.
TEST_F(CometTest, UnusableValuesDrawNothing)
{
    const std::vector<uint8_t> before = frame_bytes();
    const double inf = INFINITY, nan = NAN;
    struct Case { int param; double value; } cases[] = {
        {19, 0.0}, {20, 0.0}, {19, -16.0}, {19, nan}, {20, inf}, {19, 1e300}, {0, 0.0},
        {0, nan}, {0, 1e300}, {21, nan}, {21, inf}, {34, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "R" << c.param << " = " << c.value);
        SetUp();
        R(c.param) = c.value;
        draw();
        EXPECT_EQ(changed_bytes(before), 0);
    }
    // Travelling past the viewer (a negative distance, so a negative size) draws nothing.
    for (double travel : {-40.0, -1e300}) {
        SetUp();
        R(R_REF_DISTANCE) = 10.0;
        R(R_TRAVEL_DISTANCE) = travel;
        I(I_THIS_FRAME) = 11;
        draw();
        EXPECT_EQ(changed_bytes(before), 0);
    }
    // Huge but finite sizes and far-off centres are clipped to the frame without a long loop.
    SetUp();
    R(R_COMET_DIAMETER) = 5e7;
    I(I_COMET_X_CENTRE) = 2000000000;
    draw();
    EXPECT_EQ(changed_bytes(before), 0);
    // Colour indexes beyond the table are taken as its nearest entry.
    SetUp();
    set_entry(255, {9, 99, 199});
    I(I_COMET_MID_COLOUR) = 100000;
    I(I_COMET_EDGE_COLOUR) = -5;
    draw();
    EXPECT_EQ(frame_at(CX, CY), (Rgb{9, 99, 199}));
    // A negative light (a fade previewed outside its range) gives black, not wrapped bytes.
    SetUp();
    R(R_COMET_ILLUMINATION) = -1.0;
    draw();
    EXPECT_EQ(frame_at(CX, CY), (Rgb{0, 0, 0}));
}

// A comet half off the top-left corner draws the part inside the frame.
TEST_F(CometTest, ClipsAtTheFrameEdges)
{
    I(I_COMET_X_CENTRE) = 2;
    I(I_COMET_Y_CENTRE) = 3;
    draw();
    EXPECT_EQ(frame_at(0, 0), expected(COMET_COMA, std::hypot(2, 3) / 8.0, 1.0));
    EXPECT_EQ(frame_at(2, 3), MID_RGB);
    I(I_COMET_X_CENTRE) = 638;
    I(I_COMET_Y_CENTRE) = 478;
    I(I_WIDTH) = 639;  // a frame narrower than the image: column 639 is not the frame's
    fill_frame(BACK);
    draw();
    EXPECT_EQ(frame_at(638, 478), MID_RGB);
    EXPECT_EQ(frame_at(639, 478), BACK);
    // A frame size beyond the frame image (from a damaged project) stops at the image's edge.
    I(I_WIDTH) = 5000;
    I(I_HEIGHT) = 5000;
    fill_frame(BACK);
    draw();
    EXPECT_EQ(frame_at(639, 479), expected(COMET_COMA, std::hypot(1, 1) / 8.0, 1.0));
}

// The preview plots the blended pixel, in colour or grey; without RENDER_TO_DISPLAY the screen
// is not touched, and the frame image is written either way.
TEST_F(CometTest, PreviewShowsTheBlendedPixel)
{
    BITMAP* scr = headless_screen();
    const int untouched = getpixel(scr, CX, CY);
    draw(RENDER_TO_IMAGE);
    EXPECT_EQ(getpixel(scr, CX, CY), untouched);

    fill_frame(BACK);
    T(T_PREVIEW_RGB) = 1;
    draw(RENDER_TO_DISPLAY);
    EXPECT_EQ(frame_at(CX, CY), MID_RGB);
    Rgb at = frame_at(CX + 4, CY);
    EXPECT_EQ(getpixel(scr, CX + 4, CY), makecol(at.r, at.g, at.b));

    T(T_PREVIEW_RGB) = 0;
    fill_frame(BACK);
    draw(RENDER_TO_IMAGE | RENDER_TO_DISPLAY);
    int grey = (at.r + at.g + at.b) / 3;
    EXPECT_EQ(getpixel(scr, CX + 4, CY), makecol(grey, grey, grey));
}

// A travelling comet held at its widest keeps its shape from frame to frame: from the third frame
// on its radii are taken from the kept ones, and every frame is the frame drawn with nothing kept,
// whatever the light, colours and place; a comet that grows as it comes is never taken.
TEST_F(CometTest, KeptRadiiGiveTheCometDrawnAfresh)
{
    I(I_COMET_TYPE) = COMET_TAIL_LHS;
    R(R_COMET_ASPECT_RATIO) = 5.0;   // 450 pixels wide at DIAMETER 90: held at 320
    R(R_COMET_TAIL_ANGLE) = -8.0;
    R(R_REF_DISTANCE) = 600.0;
    R(R_VERTICAL_ANGLE) = -3.0;
    I(I_COMET_X_CENTRE) = 200;
    I(I_COMET_Y_CENTRE) = 200;
    auto frame_of = [&](int frame, bool afresh) {
        I(I_THIS_FRAME) = frame;
        if (afresh)
            forget_kept_comets();
        fill_frame(BACK);
        draw();
        return frame_bytes();
    };
    struct Case {
        const char* what;
        double diameter;
        double travel;        // TRAVEL DISTANCE a frame
        double angle;         // TRAVEL ANGLE: -90 across the view, 0 along the line of sight
        double illumination;  // changed from the third frame on: the radii stay, the colours not
        bool kept;            // whether the later frames take the kept radii
    };
    const Case cases[] = {
        {"held at its widest, moving across", 90.0, 5.0, -90.0, 0.7, true},
        {"standing still", 40.0, 0.0, -90.0, 1.6, true},
        {"growing as it comes", 30.0, -40.0, 0.0, 1.0, false},
    };
    fill_frame(BACK);
    const std::vector<uint8_t> back = frame_bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R(R_COMET_DIAMETER) = c.diameter;
        R(R_TRAVEL_DISTANCE) = c.travel;
        R(R_TRAVEL_ANGLE) = c.angle;
        auto light_for = [&](int frame) {
            R(R_COMET_ILLUMINATION) = frame < 13 ? 1.3 : c.illumination;
        };
        std::vector<std::vector<uint8_t>> afresh;
        for (int frame = 10; frame < 16; ++frame) {
            light_for(frame);
            afresh.push_back(frame_of(frame, true));
        }
        forget_kept_comets();
        for (int frame = 10; frame < 16; ++frame) {
            SCOPED_TRACE(frame);
            light_for(frame);
            const unsigned long long taken = kept_comets_taken();
            const std::vector<uint8_t> kept = frame_of(frame, false);
            EXPECT_EQ(kept_comets_taken() - taken, c.kept && frame >= 12 ? 1u : 0u);
            EXPECT_GT(changed_bytes(back), 1000);   // the comet is drawn, not just kept
            EXPECT_TRUE(kept == afresh[static_cast<size_t>(frame - 10)]);
        }
    }
}

// Drawn supersampled (K x K samples a frame pixel), a pixel wholly inside the rim takes the colour
// at its middle for all its samples and one wholly outside is left alone: for every shape, turned
// or not, on wide pixels too and for each K, the samples drawn are those the comet drawn sample by
// sample draws, and each frame pixel's mean is close to theirs.
TEST_F(CometTest, SupersampledPixelsInsideTheRimTakeTheirMiddlesColour)
{
    struct Case { int type; double aspect, angle, pixel_aspect; int k; };
    const Case cases[] = {
        {COMET_COMA, 1.0, 0.0, 1.0, 2},      {COMET_HALO, 2.0, 20.0, 1.0, 3},
        {COMET_TORUS, 1.5, -35.0, 0.83, 2},  {COMET_TAIL_LHS, 5.0, -8.0, 1.0, 3},
        {COMET_TAIL_RHS, 4.0, 12.0, 1.2, 4}, {COMET_COMA, 0.6, 70.0, 1.0, 4},
    };
    I(I_COMET_X_CENTRE) = 300;
    I(I_COMET_Y_CENTRE) = 240;
    R(R_COMET_DIAMETER) = 90.0;
    fill_frame(BACK);
    const std::vector<uint8_t> back = frame_bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " aspect " << c.aspect << " angle "
                                          << c.angle << " pixel aspect " << c.pixel_aspect << " K " << c.k);
        I(I_COMET_TYPE) = c.type;
        R(R_COMET_ASPECT_RATIO) = c.aspect;
        R(R_COMET_TAIL_ANGLE) = c.angle;
        R(R_ASPECT_RATIO) = c.pixel_aspect;
        auto drawn = [&](int samples) {
            fill_frame(BACK);
            forget_kept_comets();
            CometSetup comet = prepare_comet();
            comet.samples = samples;
            comet.shift = c.k % 2 == 0 ? -0.5 : 0.0;
            render_comet(comet, frame_target(RENDER_TO_IMAGE));
            return frame_bytes();
        };
        const std::vector<uint8_t> each = drawn(1), once = drawn(c.k);
        int drawn_samples = 0;
        for (size_t at = 0; at < each.size(); at += 3) {
            const bool by_each = each[at] != back[at] || each[at + 1] != back[at + 1] || each[at + 2] != back[at + 2];
            const bool by_once = once[at] != back[at] || once[at + 1] != back[at + 1] || once[at + 2] != back[at + 2];
            ASSERT_EQ(by_each, by_once) << at / 3 % 640 << "," << at / 3 / 640;
            drawn_samples += by_each;
        }
        EXPECT_GT(drawn_samples, 2000);
        const int k = c.k;
        const PixelSumDifference d =
            pixel_sum_difference(each, once, k, frame_image->w / k, frame_image->h / k);
        // In levels of a pixel's mean: at most 8 anywhere (the head's middle, where the radius
        // has its point), under half a level over the comet.
        EXPECT_LE(d.worst, 8 * k * k);
        const double pixels = 3.0 * drawn_samples / (k * k);
        EXPECT_LT(static_cast<double>(d.total) / (k * k) / pixels, 0.5);
    }
}

}  // namespace
