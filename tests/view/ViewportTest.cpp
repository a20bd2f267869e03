#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "view/Viewport.h"

namespace brenlock::test {
namespace {

constexpr double Eps = 1e-9;

// --- projections --------------------------------------------------------------------------------

struct TProjectionCase {
  TViewKind Kind;
  int Bearing;
  T3DVector Point;  // east, north, up
  TPoint2 Expected;
};

// The point 3 ft east, 4 ft north and 5 ft up, seen from every side.
const TProjectionCase ProjectionCases[] = {
    {TViewKind::Plan, 0, {3, 4, 5}, {3, 4}},      // east right, north up
    {TViewKind::Plan, 90, {3, 4, 5}, {-4, 3}},    // east up: north to the left
    {TViewKind::Plan, 180, {3, 4, 5}, {-3, -4}},  // south up
    {TViewKind::Plan, 270, {3, 4, 5}, {4, -3}},   // west up: north to the right
    {TViewKind::Plan,
     30,
     {3, 4, 5},
     {3 * std::cos(std::numbers::pi / 6) - 4 * 0.5, 3 * 0.5 + 4 * std::cos(std::numbers::pi / 6)}},
    {TViewKind::Profile, 0, {3, 4, 5}, {3, 5}},     // looking north: east to the right
    {TViewKind::Profile, 90, {3, 4, 5}, {-4, 5}},   // looking east: north to the left
    {TViewKind::Profile, 180, {3, 4, 5}, {-3, 5}},  // looking south: east to the left
    {TViewKind::Profile, 270, {3, 4, 5}, {4, 5}},   // looking west: north to the right
    {TViewKind::Profile, 45, {3, 4, 5}, {-std::sqrt(0.5), 5}},
    {TViewKind::Profile, 135, {1, -1, -2}, {0, -2}},  // a point on the line of sight
};

TEST(Projection, KnownPoints) {
  for (const TProjectionCase& c : ProjectionCases) {
    const TPoint2 p = TProjection::Make(c.Kind, c.Bearing).Project(c.Point);
    EXPECT_NEAR(p.X, c.Expected.X, Eps) << "bearing " << c.Bearing;
    EXPECT_NEAR(p.Y, c.Expected.Y, Eps) << "bearing " << c.Bearing;
  }
}

TEST(Projection, BearingIsBroughtIntoOneTurn) {
  EXPECT_EQ(TProjection::Make(TViewKind::Plan, -15).Bearing(), 345);
  EXPECT_EQ(TProjection::Make(TViewKind::Profile, 375).Bearing(), 15);
  EXPECT_EQ(TProjection::Make(TViewKind::Plan, 360).Bearing(), 0);
}

// Right, up and forward are an orthonormal frame at every step of 15 degrees, and the projection
// is the point's components along right and up.
TEST(Projection, AxesAreOrthonormalAndAgreeWithProject) {
  auto dot = [](const T3DVector& a, const T3DVector& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; };
  const T3DVector point{12.5, -7.25, 3};
  for (TViewKind kind : {TViewKind::Plan, TViewKind::Profile}) {
    for (int bearing = 0; bearing < 360; bearing += 15) {
      const TProjection projection = TProjection::Make(kind, bearing);
      const T3DVector r = projection.Right(), u = projection.Up(), f = projection.Forward();
      EXPECT_NEAR(dot(r, r), 1, Eps);
      EXPECT_NEAR(dot(u, u), 1, Eps);
      EXPECT_NEAR(dot(f, f), 1, Eps);
      EXPECT_NEAR(dot(r, u), 0, Eps);
      EXPECT_NEAR(dot(r, f), 0, Eps);
      EXPECT_NEAR(dot(u, f), 0, Eps);
      const TPoint2 p = projection.Project(point);
      EXPECT_NEAR(p.X, dot(point, r), Eps) << bearing;
      EXPECT_NEAR(p.Y, dot(point, u), Eps) << bearing;
    }
  }
}

TEST(Projection, BoxCoversItsCorners) {
  TBox3 box;
  box.Add(T3DVector{0, 0, 0});
  box.Add(T3DVector{10, 20, 5});
  const TRect2 r = TProjection::Make(TViewKind::Plan, 90).ProjectBox(box);
  EXPECT_NEAR(r.MinX, -20, Eps);
  EXPECT_NEAR(r.MaxX, 0, Eps);
  EXPECT_NEAR(r.MinY, 0, Eps);
  EXPECT_NEAR(r.MaxY, 10, Eps);
  EXPECT_TRUE(TProjection{}.ProjectBox(TBox3{}).Empty());
}

// --- the viewport -------------------------------------------------------------------------------

TViewport Viewport(int width, int height, TProjection projection = {}) {
  TViewport v;
  v.SetSize(width, height);
  v.SetProjection(projection);
  return v;
}

TEST(Viewport, ScreenAxesPointRightAndDown) {
  TViewport v = Viewport(200, 100);
  v.SetCentre({10, 20, 0});
  v.SetScale(2);
  const TPoint2 centre = v.ToScreen({10, 20, 99});
  EXPECT_DOUBLE_EQ(centre.X, 100);
  EXPECT_DOUBLE_EQ(centre.Y, 50);
  const TPoint2 northEast = v.ToScreen({15, 30, 0});  // 5 ft east, 10 ft north of the centre
  EXPECT_DOUBLE_EQ(northEast.X, 110);
  EXPECT_DOUBLE_EQ(northEast.Y, 30);
}

TEST(Viewport, ScreenAndWorldRoundTrip) {
  for (TViewKind kind : {TViewKind::Plan, TViewKind::Profile}) {
    for (int bearing : {0, 15, 100, 225}) {
      TViewport v = Viewport(640, 480, TProjection::Make(kind, bearing));
      v.SetCentre({100, -50, 7});
      v.SetScale(0.37);
      const TPoint2 s{123.5, 401.25};
      const TPoint2 back = v.ToScreen(v.ScreenToWorld(s));
      EXPECT_NEAR(back.X, s.X, 1e-9);
      EXPECT_NEAR(back.Y, s.Y, 1e-9);
    }
  }
}

struct TFitCase {
  const char* Name;
  TRect2 Plane;
  double ExpectedScale;
};

// A 200 x 100 window with 10 pixels of margin leaves 180 x 80.
const TFitCase FitCases[] = {
    {"Square", {0, 0, 100, 100}, 0.8},  // height limits
    {"Wide", {-500, 0, 400, 50}, 0.2},  // width limits: 180 / 900
    {"Flat", {0, 5, 360, 5}, 0.5},      // no height: width alone
    {"Upright", {7, 0, 7, 40}, 2},      // no width: height alone
    {"Point", {3, 4, 3, 4}, 1.5},       // keeps the zoom it had
};

TEST(Viewport, FitToBounds) {
  for (const TFitCase& c : FitCases) {
    TViewport v = Viewport(200, 100);
    v.SetScale(1.5);
    v.FitPlaneRect(c.Plane, 10);
    EXPECT_NEAR(v.Scale(), c.ExpectedScale, 1e-12) << c.Name;
    // The rectangle is centred, inside the margins, and touches them on its limiting side.
    const TPoint2 a = v.PlaneToScreen({c.Plane.MinX, c.Plane.MaxY});
    const TPoint2 b = v.PlaneToScreen({c.Plane.MaxX, c.Plane.MinY});
    EXPECT_NEAR((a.X + b.X) / 2, 100, 1e-9) << c.Name;
    EXPECT_NEAR((a.Y + b.Y) / 2, 50, 1e-9) << c.Name;
    EXPECT_GE(a.X, 10 - 1e-9) << c.Name;
    EXPECT_LE(b.X, 190 + 1e-9) << c.Name;
    EXPECT_GE(a.Y, 10 - 1e-9) << c.Name;
    EXPECT_LE(b.Y, 90 + 1e-9) << c.Name;
  }
}

TEST(Viewport, FitToNothingChangesNothing) {
  TViewport v = Viewport(200, 100);
  v.SetCentre({1, 2, 3});
  v.SetScale(4);
  v.FitPlaneRect(TRect2{}, 10);
  EXPECT_EQ(v.Scale(), 4);
  EXPECT_EQ(v.Centre().X, 1);
  EXPECT_EQ(v.Centre().Y, 2);
}

TEST(Viewport, ZoomKeepsThePointUnderTheCursor) {
  for (TViewKind kind : {TViewKind::Plan, TViewKind::Profile}) {
    for (const double factor : {1.25, 0.5, 8.0}) {
      TViewport v = Viewport(800, 600, TProjection::Make(kind, 30));
      v.SetCentre({5, 5, 5});
      v.SetScale(0.75);
      const TPoint2 cursor{610, 95};
      const T3DVector under = v.ScreenToWorld(cursor);
      v.ZoomAbout(factor, cursor);
      EXPECT_DOUBLE_EQ(v.Scale(), 0.75 * factor);
      const TPoint2 after = v.ToScreen(under);
      EXPECT_NEAR(after.X, cursor.X, 1e-9);
      EXPECT_NEAR(after.Y, cursor.Y, 1e-9);
    }
  }
}

TEST(Viewport, ZoomStopsAtItsLimits) {
  TViewport v = Viewport(100, 100);
  v.SetScale(1);
  v.ZoomAbout(1e30, {0, 0});
  EXPECT_EQ(v.Scale(), TViewport::MaxScale);
  v.ZoomAbout(1e-40, {0, 0});
  EXPECT_EQ(v.Scale(), TViewport::MinScale);
  v.ZoomAbout(std::nan(""), {0, 0});
  v.ZoomAbout(-2, {0, 0});
  EXPECT_EQ(v.Scale(), TViewport::MinScale);
}

TEST(Viewport, PanMovesThePicture) {
  TViewport v = Viewport(300, 300, TProjection::Make(TViewKind::Profile, 60));
  v.SetScale(3);
  const T3DVector p{40, -10, 2};
  const TPoint2 before = v.ToScreen(p);
  v.PanBy(25, -40);
  const TPoint2 after = v.ToScreen(p);
  EXPECT_NEAR(after.X - before.X, 25, 1e-9);
  EXPECT_NEAR(after.Y - before.Y, -40, 1e-9);
}

// Turning the view or switching to profile turns the picture about the point at the centre of the
// window, at the same zoom.
TEST(Viewport, NewProjectionKeepsCentreAndZoom) {
  TViewport v = Viewport(400, 300);
  v.SetCentre({12, 34, 56});
  v.SetScale(2.5);
  v.SetProjection(TProjection::Make(TViewKind::Profile, 75));
  EXPECT_EQ(v.Scale(), 2.5);
  const TPoint2 c = v.ToScreen({12, 34, 56});
  EXPECT_NEAR(c.X, 200, 1e-9);
  EXPECT_NEAR(c.Y, 150, 1e-9);
}

}  // namespace
}  // namespace brenlock::test
