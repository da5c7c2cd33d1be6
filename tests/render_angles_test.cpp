// render_angles_test.cpp -- the angle, travel and placement helpers against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>

#include "model/angles.h"
#include "model/params.h"

TEST(Angles, ConstantsAreTheProgramsOwn)
{
    // The program's pi is not the full-precision one; every renderer relies on these values.
    EXPECT_EQ(PI, 3.1415926535898);
    EXPECT_EQ(DEG_TO_RAD, 0.017453292519943);
    EXPECT_EQ(RAD_TO_DEG, 360.0 / 6.2831853071796);
    EXPECT_EQ(TRAVEL_PERIOD, 6.28);
}

TEST(Angles, AngleRadAndDegTable)
{
    struct Case { double x, y, rad, deg; };
    static const Case cases[] = {
        {0, 0, 0, 0},
        {1, 0, 0, 0},
        {-1, 0, PI, 180},
        {1, -1, 7 * PI / 4, 315},
        {1, 1, PI / 4, 45},
        {-1, 1, 3 * PI / 4, 135},
        {-1, -1, 5 * PI / 4, 225},
        {0, 5, PI / 2, 90},
        {0, -5, 1.5 * PI, 270},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(angle_rad(c.x, c.y), c.rad, 1e-12) << c.x << "," << c.y;
        double d = -1;
        angle_deg(c.x, c.y, &d);
        EXPECT_NEAR(d, c.deg, 1e-3) << c.x << "," << c.y;
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 360.0);
    }
    // On the vertical axis the degree form is nudged off the axis, not exact.
    double up, down;
    angle_deg(0, 5, &up);
    angle_deg(0, -5, &down);
    EXPECT_LT(up, 90.0);
    EXPECT_GT(down, 270.0);
}

TEST(Angles, TravelOffsetTable)
{
    params_reset_initial();
    struct Case { int type, start, end, frame; double expected; };
    static const Case cases[] = {
        {0, 10, 20, 15, 5 * 2.0},                             // Linear: a distance per frame
        {1, 10, 20, 15, 2.0 * 25 / 100},                      // Accel
        {2, 10, 20, 10, 2.0},                                 // Decel: full at the start
        {2, 10, 20, 20, 0.0},                                 //        nothing at the end
        {3, 10, 20, 15, 2.0 * std::sin(6.28 * 5 / 10)},       // Sine, with the 6.28 period
        {4, 10, 20, 15, 2.0 * std::sin(6.28 * 5 / 10)},       // Cosine is the same curve
        {1, 7, 7, 8, 2.0 * 1 / (0.1 * 0.1)},                  // a one-frame span divides by 0.1
        {9, 10, 20, 13, 3 * 2.0},                             // unknown type behaves as Linear
    };
    for (const Case& c : cases) {
        I(I_THIS_FRAME) = c.frame;
        EXPECT_NEAR(travel_offset(2.0, c.type, c.start, c.end), c.expected, 1e-9)
            << "type " << c.type << " frame " << c.frame;
    }
}

TEST(Angles, PlaceInViewStraightAheadIsUnscaled)
{
    params_reset_initial();
    I(I_WIDTH) = 640;
    I(I_HEIGHT) = 480;
    R(R_PIXELS_PER_DEGREE) = 10.0;
    T(T_X_PERSPECTIVE) = 0;
    ViewPlacement v = place_in_view(320, 240, 50.0, 0.0, 0.0, 0.0, -1.0);
    EXPECT_DOUBLE_EQ(v.distance, 50.0);
    EXPECT_DOUBLE_EQ(v.scale, 1.0);
    EXPECT_NEAR(v.pos_x, 320.0, 1e-6);
    EXPECT_NEAR(v.pos_y, 240.0, 1e-9);
    EXPECT_EQ(v.centre_y, 240);

    // Travelling straight away (angle 0) doubles the distance and halves the scale; with
    // perspective on the off-centre object keeps its angle as it recedes along the view axis.
    v = place_in_view(320, 240, 50.0, 50.0, 0.0, 0.0, -1.0);
    EXPECT_DOUBLE_EQ(v.distance, 100.0);
    EXPECT_DOUBLE_EQ(v.scale, 0.5);
    T(T_X_PERSPECTIVE) = 1;
    v = place_in_view(320, 240, 50.0, 50.0, 0.0, 0.0, -1.0);
    EXPECT_NEAR(v.distance, 100.0, 1e-6);

    // Distance exactly zero becomes the caller's stand-in value rather than a division by zero.
    T(T_X_PERSPECTIVE) = 0;
    v = place_in_view(320, 240, 50.0, 50.0, 180.0, 0.0, -0.1);
    EXPECT_EQ(v.distance, -0.1);
    EXPECT_DOUBLE_EQ(v.scale, 50.0 / -0.1);
}

TEST(Angles, SphereRotateAtZeroLatitude)
{
    // With the planet's centre on its equator the centre of the disc (v = pi/2) maps to
    // latitude 0, and the disc's top (v = 0, u = -pi/2 up the view) to the north pole region.
    double lon, lat;
    sphere_rotate(sphere_view(0.0), PI / 2, 0.0, &lon, &lat);
    EXPECT_NEAR(lat, 0.0, 1e-12);
    EXPECT_NEAR(lon, 0.0, 1e-12);
    sphere_rotate(sphere_view(30 * DEG_TO_RAD), PI / 2, 0.0, &lon, &lat);
    EXPECT_NEAR(lat, -30 * DEG_TO_RAD, 1e-9);
    EXPECT_GE(lon, 0.0);
    EXPECT_LE(lon, 2 * PI);
}

TEST(Angles, TruncateToIntIsDefinedForWildValues)
{
    EXPECT_EQ(truncate_to_int(-2.7), -2);
    EXPECT_EQ(truncate_to_int(2.7), 2);
    EXPECT_EQ(truncate_to_int(1e300), 2147483647);
    EXPECT_EQ(truncate_to_int(-1e300), -2147483647 - 1);
    EXPECT_EQ(truncate_to_int(std::nan("")), 0);
}
