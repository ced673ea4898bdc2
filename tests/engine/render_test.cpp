// Tessellation, pictures and the SDL drawing device rendering into SDL's offscreen driver.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "engine/render_device.h"
#include "engine/render_geometry.h"
#include "engine/window.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Built from the path the compiler was given, so the source tree must still be there at run time,
// and a relative path also needs the matching working directory.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

using testsupport::TempDir;

// Averages the triangles' own centroids, weighted by area; taking the absolute area makes winding
// irrelevant. A strip 30 wide and 100 high, cut along its diagonal, has triangle centroids at
// about (20, 33.3) and (10, 66.7), which average to (15, 50). Empty geometry gives the origin
// instead of a division by zero.
Vec2 Centroid(const GeometryBuilder& g) {
  Vec2 sum;
  float area = 0;
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    Vec2 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
         c = g.vertices[g.indices[i + 2]].position;
    float w = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    sum += (a + b + c) * (w / 3);
    area += w;
  }
  return area > 0 ? sum * (1 / area) : Vec2{};
}

struct FillCase {
  const char* name;
  ImageFill fill;
  // Share of the rectangle that must be covered, after the fill amount has been limited to the
  // range 0 to 1.
  float areaFraction;
  Vec2 centroid;  // of what is shown, in the 100×100 rectangle; negative: not checked
};

// A radial amount is an angle, yet it can be compared with an area here because the rectangle is
// square and the amounts are multiples of an eighth of a turn. An eighth from the bottom is the
// triangle between the centre, the middle of the bottom edge and a corner: 50 × 50 / 2 = 1250 of
// 10000.
TEST(GeometryTest, ImageFillsShowTheRightShareOnTheRightSide) {
  using M = FillMethod;
  using O = FillOrigin;
  const FillCase cases[] = {
      {"horizontal from the left", {M::Horizontal, 0.3f, O::Left, true}, 0.3f, {15, 50}},
      {"horizontal from the right", {M::Horizontal, 0.3f, O::Right, true}, 0.3f, {85, 50}},
      {"vertical from the bottom", {M::Vertical, 0.25f, O::Bottom, true}, 0.25f, {50, 12.5f}},
      {"vertical from the top", {M::Vertical, 0.6f, O::Top, true}, 0.6f, {50, 70}},
      {"radial: an eighth from the bottom",
       {M::Radial360, 0.125f, O::Bottom, true},
       0.125f,
       {-1, -1}},
      {"radial: a quarter clockwise from the top",
       {M::Radial360, 0.25f, O::Top, true},
       0.25f,
       {75, 75}},
      {"radial: a quarter anticlockwise from the top",
       {M::Radial360, 0.25f, O::Top, false},
       0.25f,
       {25, 75}},
      {"radial: half from the left", {M::Radial360, 0.5f, O::Left, true}, 0.5f, {-1, -1}},
      {"radial: three quarters", {M::Radial360, 0.75f, O::Right, true}, 0.75f, {-1, -1}},
      {"empty gauge", {M::Radial360, 0, O::Bottom, true}, 0, {-1, -1}},
      {"full gauge", {M::Radial360, 1, O::Bottom, true}, 1, {50, 50}},
      {"amount above one is full", {M::Horizontal, 1.5f, O::Left, true}, 1, {50, 50}},
      {"amount below zero is empty", {M::Vertical, -0.5f, O::Bottom, true}, 0, {-1, -1}},
      {"no fill method shows everything", {M::None, 0.2f, O::Left, true}, 1, {50, 50}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    GeometryBuilder g;
    g.AddFilledRect({0, 0, 100, 100}, Color::White(), c.fill);
    EXPECT_NEAR(g.Area() / 10000, c.areaFraction, 1e-4f);
    // Area alone cannot tell the sides apart: 0.3 from the left and 0.3 from the right both cover
    // 3000, but they balance at x 15 and x 85.
    if (c.centroid.x >= 0) {
      Vec2 at = Centroid(g);
      EXPECT_NEAR(at.x, c.centroid.x, 0.5f);
      EXPECT_NEAR(at.y, c.centroid.y, 0.5f);
    }
  }
}

TEST(GeometryTest, FilledPictureKeepsItsTextureInPlace) {
  GeometryBuilder g;
  g.AddFilledRect({0, 0, 200, 100}, Color::White(), {FillMethod::Horizontal, 0.5f});
  // The right edge of the shown half samples the middle of the picture, not its edge.
  for (const Vertex& v : g.vertices) {
    EXPECT_NEAR(v.uv.x, v.position.x / 200, 1e-5f);
    // Positions run upwards and picture coordinates downwards, so y 0 pairs with v 1.
    EXPECT_NEAR(v.uv.y, 1 - v.position.y / 100, 1e-5f);
  }
}

TEST(GeometryTest, ConcavePolygonsAreClippedIntoEarsOfEitherWinding) {
  // An L of area 3 whose one inward corner is (1, 1). A triangle spanning that corner would cover
  // ground outside the shape.
  std::vector<Vec2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "anticlockwise");
    std::vector<Vec2> pts = ell;
    if (reversed) std::reverse(pts.begin(), pts.end());
    GeometryBuilder g;
    ASSERT_TRUE(g.AddPolygon(pts, Color::White()));
    EXPECT_NEAR(g.Area(), 3, 1e-5f);
    // Clipping ears turns n corners into n - 2 triangles, so six corners give four.
    EXPECT_EQ(g.indices.size(), 4u * 3);
  }
  GeometryBuilder g;
  // Repeated and straight-through corners are harmless.
  std::vector<Vec2> square{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  ASSERT_TRUE(g.AddPolygon(square, Color::White()));
  EXPECT_NEAR(g.Area(), 4, 1e-5f);

  GeometryBuilder bad;
  // The edge from (0, 0) to (2, 2) crosses the one from (2, 0) to (0, 2), so this is no simple
  // polygon. The line after it has three corners but no area.
  std::vector<Vec2> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  EXPECT_FALSE(bad.AddPolygon(bowTie, Color::White()));
  std::vector<Vec2> line{{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(bad.AddPolygon(line, Color::White()));
  // A refused polygon must leave nothing behind, or the triangles found before the failure would
  // still be drawn with the next shape.
  EXPECT_TRUE(bad.vertices.empty());
  EXPECT_TRUE(bad.indices.empty());
}

TEST(GeometryTest, RoundedRectanglesLoseOnlyTheirCorners) {
  GeometryBuilder g;
  g.AddRoundedRect({10, 10, 100, 50}, 10, Color::White(), 16);
  // Four corner squares of side r lose what the circle of radius r does not cover, (4 - π)r². For
  // r = 10 that is about 86, leaving 4914. The tolerance allows for arcs made of straight
  // segments.
  const float exact = 100 * 50 - (4 - kPi) * 10 * 10;
  EXPECT_NEAR(g.Area(), exact, 3);
  GeometryBuilder huge;
  huge.AddRoundedRect({0, 0, 40, 20}, 500, Color::White(), 16);  // radius clamped to 10
  // Half the shorter side is 20 / 2 = 10, so the short ends become half circles and the area is
  // about 800 - 86 = 714.
  EXPECT_NEAR(huge.Area(), 40 * 20 - (4 - kPi) * 100, 3);
}

TEST(GeometryTest, PolylinesHaveTheirWidthAndGradient) {
  GeometryBuilder g;
  const Vec2 straight[] = {{0, 0}, {50, 0}, {100, 0}};
  g.AddPolyline(straight, {10, 10, Color::White(), Color::Black(), false});
  EXPECT_NEAR(g.Area(), 100 * 10, 1e-3f);
  // Three points give two vertices each, one on either side of the line, so vertices[2] belongs to
  // the middle point and carries the even mix of white and black.
  ASSERT_EQ(g.vertices.size(), 6u);
  EXPECT_EQ(g.vertices.front().color, Color::White());
  EXPECT_EQ(g.vertices.back().color, Color::Black());
  EXPECT_NEAR(g.vertices[2].color.r, 0.5f, 1e-5f);  // half way along

  GeometryBuilder taper;
  taper.AddPolyline(straight, {10, 0, Color::White(), Color::White(), false});
  // The width falls evenly from 10 to 0, which averages 5 over a length of 100.
  EXPECT_NEAR(taper.Area(), 100 * 10 / 2.0f, 1e-3f);

  GeometryBuilder ring;
  const Vec2 square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  ring.AddPolyline(square, {2, 2, Color::White(), Color::White(), true});
  // The band lies half outside and half inside the square: 102² - 98² = 10404 - 9604 = 800.
  EXPECT_NEAR(ring.Area(), 4 * 100 * 2, 1);  // mitred corners: the outline's own area

  GeometryBuilder none;
  // Two equal points have no direction to set a width across, so nothing may be emitted.
  const Vec2 dot[] = {{5, 5}, {5, 5}};
  none.AddPolyline(dot, {});
  EXPECT_TRUE(none.Empty());
}

// The three refusals cover an index past the last vertex, a negative index and a count that is not
// a multiple of three. The shared builder must still be empty after them, which shows that
// checking comes before appending.
TEST(GeometryTest, MeshesAreCheckedBeforeTheyAreDrawn) {
  const Vertex tri[3] = {{{0, 0}, Color::White(), {0, 1}},
                         {{10, 0}, Color::White(), {1, 1}},
                         {{0, 10}, Color::White(), {0, 0}}};
  GeometryBuilder g;
  const int outOfRange[] = {0, 1, 3};
  EXPECT_FALSE(g.AddMesh(tri, outOfRange));
  const int negative[] = {0, -1, 2};
  EXPECT_FALSE(g.AddMesh(tri, negative));
  const int partial[] = {0, 1};
  EXPECT_FALSE(g.AddMesh(tri, partial));
  EXPECT_TRUE(g.Empty());

  EXPECT_TRUE(g.AddMesh(tri, {}, Affine2::Translation(100, 200)));  // plain triangle list
  EXPECT_TRUE(g.AddMesh(tri, std::vector<int>{2, 1, 0}));
  ASSERT_EQ(g.indices.size(), 6u);
  // The second mesh starts with its own index 2; the first mesh left three vertices in the
  // builder, so it is stored as 2 + 3 = 5.
  EXPECT_EQ(g.indices[3], 5);  // the second mesh's indices follow the first's vertices
  EXPECT_EQ(g.vertices[1].position, (Vec2{110, 200}));
}

struct SvgCase {
  const char* name;
  const char* svg;
  // Empty when the text gives no usable size.
  std::optional<Vec2> size;
};

// Points convert at 96 pixels to 72 points, so 72pt gives 96. With a width alone, the height
// follows the viewBox's proportions: 60 × 80 / 120 = 40. The first two viewBox numbers are its
// origin and do not affect the size, as the case starting at -5 shows.
TEST(PictureTest, SvgNativeSizeComesFromWidthHeightOrViewBox) {
  const SvgCase cases[] = {
      {"plain numbers", "<svg width=\"64\" height=\"32\">", Vec2{64, 32}},
      {"pixels", "<svg height='20px' width='10px' viewBox='0 0 1 1'>", Vec2{10, 20}},
      {"points", "<svg width=\"72pt\" height=\"36pt\">", Vec2{96, 48}},
      {"only a viewBox", "<svg viewBox=\"0 0 120 80\">", Vec2{120, 80}},
      {"viewBox with commas", "<svg viewBox=\"-5,-5,40,20\">", Vec2{40, 20}},
      {"width and a viewBox", "<svg width=\"60\" viewBox=\"0 0 120 80\">", Vec2{60, 40}},
      {"percentages fall back on the viewBox",
       "<svg width=\"100%\" height=\"100%\" "
       "viewBox=\"0 0 30 10\">",
       Vec2{30, 10}},
      {"prologue and comment first",
       "<?xml version=\"1.0\"?><!-- <svg width=\"1\" height=\"1\"> --><svg\n width=\"8\" "
       "height=\"9\">",
       Vec2{8, 9}},
      {"another element's width is not the picture's",
       "<svg viewBox=\"0 0 50 50\"><rect width=\"500\" height=\"500\"/></svg>", Vec2{50, 50}},
      {"stroke-width is not width", "<svg stroke-width=\"3\" viewBox=\"0 0 5 6\">", Vec2{5, 6}},
      {"no size at all", "<svg><rect/></svg>", std::nullopt},
      {"not an SVG", "<html width=\"5\" height=\"5\">", std::nullopt},
      {"zero size", "<svg width=\"0\" height=\"0\">", std::nullopt},
  };
  for (const SvgCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadSvgNativeSize(c.svg), c.size);
  }
}

TEST(PictureTest, CatalogFindsSvgAndPngAndNamesWhatIsMissingOnce) {
  TempDir dir;
  fs::create_directories(dir.path() / "Graphics" / "Menu");
  fs::copy_file(kFixtures / "Graphics" / "Test" / "Badge.svg",
                dir.path() / "Graphics" / "Menu" / "Soul.svg");
  Image png{3, 2, std::vector<uint8_t>(3 * 2 * 4, 255)};
  ASSERT_TRUE(SavePng(png, (dir.path() / "Graphics" / "Menu" / "Jade.png").string()));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // catalog looks for it. Its extension is right but its contents do not decode, which must count
  // as missing.
  std::ofstream(dir.path() / "Graphics" / "Menu" / "Fake.png") << "not a png";

  // Declared before the catalog because the callback holds a reference to it, and locals are
  // destroyed in reverse order.
  std::vector<std::string> log;
  PictureCatalog catalog(dir.path(), [&](std::string_view l) { log.emplace_back(l); });
  PictureId soul = catalog.Find("Graphics/Menu/Soul");
  EXPECT_EQ(catalog.Info(soul).kind, PictureKind::Svg);
  EXPECT_EQ(catalog.Info(soul).nativeSize, (Vec2{64, 32}));
  EXPECT_EQ(catalog.Find("Graphics/Menu/Soul"), soul);
  PictureId jade = catalog.Find("Graphics/Menu/Jade");
  EXPECT_EQ(catalog.Info(jade).kind, PictureKind::Png);
  EXPECT_EQ(catalog.Info(jade).nativeSize, (Vec2{3, 2}));
  EXPECT_TRUE(log.empty());

  // A failed lookup gets an id too, and the catalog remembers it: the second call returns the same
  // id without logging again.
  PictureId missing = catalog.Find("Graphics/Menu/Nothing");
  EXPECT_EQ(catalog.Find("Graphics/Menu/Nothing"), missing);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Graphics/Menu/Nothing"), std::string::npos);
  EXPECT_EQ(catalog.Info(missing).kind, PictureKind::Missing);

  EXPECT_EQ(catalog.Info(catalog.Find("Graphics/Menu/Fake")).kind, PictureKind::Missing);
  // A path may not leave the asset root.
  for (const char* path :
       {"../Graphics/Menu/Soul", "Graphics/../../etc/passwd", "/etc/passwd", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(catalog.Info(catalog.Find(path)).kind, PictureKind::Missing);
  }
  // The total is one line for the absent picture, one for the fake PNG and one for each of the
  // four paths.
  EXPECT_EQ(log.size(), 6u);  // one line for each bad path
  // An id the catalog did not hand out gives the missing entry instead of an access beyond its
  // table.
  EXPECT_EQ(catalog.Info(PictureId{999}).kind, PictureKind::Missing);
}

// An offscreen window with the software renderer and its drawing device.
struct Screen {
  // Member order matters: destruction runs from last to first, so the device goes before its
  // window, and the log outlives both while their callbacks may still append to it.
  std::vector<std::string> log;
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderDevice> device;

  explicit Screen(int width = 1920, int height = 1080, fs::path assets = kFixtures) {
    WindowConfig config;
    config.backend = WindowBackend::Offscreen;
    config.width = width;
    config.height = height;
    // The callback keeps the address of this object, so a Screen must stay where it was built;
    // moving one would leave the callback with the old address.
    config.log = [this](std::string_view l) { log.emplace_back(l); };
    window = OpenWindow(config);
    // Without a window the device stays null, which is why the tests assert on the device before
    // they use it.
    if (!window) return;
    RenderConfig render;
    render.assetRoot = std::move(assets);
    render.log = config.log;
    device = window->CreateRenderDevice(render);
  }
  // Pixel at a design position (y up).
  static Color At(const Image& image, const Letterbox& box, Vec2 design) {
    // The conversion turns y over, because image rows count from the top. At 1920 × 1080 the
    // design point (200, 150) lands at x 200, row 930. The casts then pick the pixel that contains
    // the point.
    Vec2 p = box.DesignToOutput(design);
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

// Compares alpha as well as colour. The default tolerance of 0.02 is about five steps of 255,
// enough for rounding but far less than the gaps between the test colours.
bool Near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
         std::fabs(a.b - b.b) <= tol && std::fabs(a.a - b.a) <= tol;
}

const Color kBackground = Color::FromBytes(20, 30, 40);
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kBlue = Color::FromBytes(0, 0, 255);
const Color kGreen = Color::FromBytes(0, 255, 0);

TEST(SdlRenderTest, ShapesAndPicturesLandWhereTheDesignSaysAndSaveAsPng) {
  Screen screen;
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  PictureId badge = d.FindPicture("Graphics/Test/Badge");
  EXPECT_EQ(d.NativeSize(badge), (Vec2{64, 32}));
  PictureId missing = d.FindPicture("Graphics/Test/Nowhere");

  d.BeginFrame(kBackground);
  d.DrawRect({100, 100, 200, 100}, kRed);
  d.DrawRoundedRect({400, 100, 300, 150}, 40, kGreen);
  const Vec2 triangle[] = {{800, 100}, {1000, 100}, {900, 300}};
  d.DrawPolygon(triangle, kBlue);
  d.DrawLine({100, 600}, {700, 600}, 12, Color::White());
  d.DrawImage(badge, {800, 500, 256, 128});
  d.DrawImage(missing, {1200, 500, 128, 128});
  // An empty picture id draws the plain tint. Half of the 100-unit width is filled, from x 1500 to
  // 1550, which the samples at 1520 and 1580 straddle.
  d.DrawImage({}, {1500, 500, 100, 100}, kGreen, {FillMethod::Horizontal, 0.5f});
  SpriteDraw sprite;
  sprite.picture = badge;
  sprite.size = {64, 32};
  // The scale of 2 makes the 64 × 32 sprite 128 × 64 around its centre, so it spans x 1536 to
  // 1664, and the samples at 1560 and 1640 fall in different halves.
  sprite.transform = Affine2::Compose({1600, 900}, 0, {2, 2});
  sprite.flipX = true;
  d.DrawSprite(sprite);
  // Pixels are read before EndFrame because SDL treats the back buffer's contents as invalid once
  // a frame has been presented.
  auto image = d.ReadPixels();
  ASSERT_TRUE(image.has_value());
  d.EndFrame();

  const Letterbox& box = d.CurrentLetterbox();
  auto at = [&](float x, float y) { return Screen::At(*image, box, {x, y}); };
  EXPECT_TRUE(Near(at(50, 50), kBackground));
  EXPECT_TRUE(Near(at(200, 150), kRed));
  EXPECT_TRUE(Near(at(550, 175), kGreen));
  // The corner's arc is centred on (440, 140) with radius 40. The point (402, 102) is about 54
  // away from that centre, so it lies outside the shape though inside its rectangle.
  EXPECT_TRUE(Near(at(402, 102), kBackground));  // cut off by the rounded corner
  EXPECT_TRUE(Near(at(900, 150), kBlue));
  // At height 290 the left slope has reached x 895, so 810 is well outside.
  EXPECT_TRUE(Near(at(810, 290), kBackground));  // beside the triangle's slope
  EXPECT_TRUE(Near(at(400, 600), Color::White()));
  EXPECT_TRUE(Near(at(400, 610), kBackground));
  // The badge: red on its left half, blue on its right, the right way up.
  EXPECT_TRUE(Near(at(850, 564), kRed));
  EXPECT_TRUE(Near(at(1000, 564), kBlue));
  // The mirrored sprite shows blue on the left.
  EXPECT_TRUE(Near(at(1560, 900), kBlue));
  EXPECT_TRUE(Near(at(1640, 900), kRed));
  // The missing picture: a visible checkerboard.
  int magenta = 0;
  // Takes 16 samples along one row, 8 units apart. A count is used because the exact placing of
  // the squares is not what matters here.
  for (float x = 1200; x < 1328; x += 8) {
    if (Near(at(x + 2, 560), Color::FromBytes(255, 0, 255))) ++magenta;
  }
  EXPECT_GT(magenta, 3);
  // The line comes from looking the picture up; drawing its placeholder must not add another.
  EXPECT_EQ(screen.log.size(), 1u);
  EXPECT_NE(screen.log[0].find("Graphics/Test/Nowhere"), std::string::npos);
  // Half the gauge is filled.
  EXPECT_TRUE(Near(at(1520, 550), kGreen));
  EXPECT_TRUE(Near(at(1580, 550), kBackground));

  TempDir dir;
  const std::string file = (dir.path() / "shapes.png").string();
  ASSERT_TRUE(SavePng(*image, file));
  Image back = LoadImageFile(file);
  ASSERT_EQ(back.width, 1920);
  ASSERT_EQ(back.height, 1080);
  // PNG is lossless, so the bytes have to match exactly and no tolerance is needed.
  EXPECT_EQ(back.rgba, image->rgba);
}

TEST(SdlRenderTest, LetterboxBarsStayBlackWhateverIsDrawn) {
  Screen screen(1280, 1024);
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  d.BeginFrame(Color::White());
  d.DrawRect({-500, -500, 3000, 3000}, kRed);  // far larger than the screen
  auto image = d.ReadPixels();
  ASSERT_TRUE(image.has_value());
  d.EndFrame();
  // The width decides the scale: 1280 / 1920 = 2/3. The design's 1080 becomes 720 rows, and (1024
  // - 720) / 2 = 152 are left for each bar. Row 160 is therefore just inside the picture.
  EXPECT_EQ(d.CurrentLetterbox().offset.y, 152);
  EXPECT_TRUE(Near(image->At(640, 100), Color::Black()));  // top bar
  EXPECT_TRUE(Near(image->At(640, 950), Color::Black()));  // bottom bar
  EXPECT_TRUE(Near(image->At(640, 512), kRed));            // the screen
  EXPECT_TRUE(Near(image->At(5, 160), kRed));
}

TEST(SdlRenderTest, ClipRectLimitsDrawingUntilCleared) {
  Screen screen(960, 540);  // half the design size: clip maths must scale too
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  d.BeginFrame(kBackground);
  d.SetClipRect(Rect{200, 200, 400, 300});
  d.DrawRect({0, 0, 1920, 1080}, kRed);
  // A rectangle without area hides everything, while nullopt lifts the limit. If the two were
  // confused, the green rectangle would cover the red one.
  d.SetClipRect(Rect{0, 0, 0, 0});  // no area: nothing at all
  d.DrawRect({0, 0, 1920, 1080}, kGreen);
  d.SetClipRect(std::nullopt);
  d.DrawRect({1800, 1000, 100, 60}, kBlue);
  auto image = d.ReadPixels();
  ASSERT_TRUE(image.has_value());
  d.EndFrame();
  const Letterbox& box = d.CurrentLetterbox();
  EXPECT_TRUE(Near(Screen::At(*image, box, {400, 350}), kRed));
  // The clip spans x 200 to 600 and y 200 to 500, so this sample and the next lie 10 units, or 5
  // output pixels, beyond its left and top edges. The blue sample after them lies outside the old
  // clip and shows that clearing it worked.
  EXPECT_TRUE(Near(Screen::At(*image, box, {190, 350}), kBackground));
  EXPECT_TRUE(Near(Screen::At(*image, box, {400, 510}), kBackground));
  EXPECT_TRUE(Near(Screen::At(*image, box, {1850, 1030}), kBlue));
}

TEST(SdlRenderTest, TranslucentFansBlendEveryPixelExactlyOnce) {
  // Triangles that share edges (a polygon's ears, a rounded corner's fan) must neither leave
  // gaps nor blend a pixel twice, which would show as lines across a translucent shape.
  Screen screen(400, 225);  // scale 400/1920: edges land between pixel centres at odd places
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  std::vector<Vec2> ring;
  // Thirteen corners with a radius of 500 give long, thin ears whose shared edges run at many
  // angles.
  for (int k = 0; k < 13; ++k) {
    float a = k * 2 * kPi / 13;
    ring.push_back({960 + std::cos(a) * 500, 540 + std::sin(a) * 500});
  }
  const Color glass(1, 1, 1, 0.5f);
  d.BeginFrame(Color::Black());
  d.DrawPolygon(ring, glass);
  // The panel ends at x 400 and the polygon begins near 460, so the two shapes do not overlap and
  // one blend is right for both.
  d.DrawRoundedRect({100, 100, 300, 200}, 80, glass);
  auto image = d.ReadPixels();
  ASSERT_TRUE(image.has_value());
  d.EndFrame();
  const Letterbox& box = d.CurrentLetterbox();
  const Color once = Screen::At(*image, box, {960, 540});
  EXPECT_TRUE(Near(once, Color(0.5f, 0.5f, 0.5f, 1), 0.01f));
  int checked = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      Vec2 p = box.OutputToDesign({x + 0.5f, y + 0.5f});
      // The polygon's sides come as close as 500 × cos(π / 13), about 485, to the centre. A pixel
      // is 4.8 units wide here, so one whose centre is within 480 is fully covered and cannot be
      // an edge pixel.
      bool inPolygon = (p - Vec2{960, 540}).Length() < 480;
      // Stays between the corner arcs, 100 + 80 = 180 to 400 - 80 = 320, and 10 units off the top
      // and bottom.
      bool inPanel = p.x > 180 && p.x < 320 && p.y > 110 && p.y < 290;
      if (!inPolygon && !inPanel) continue;
      // Compared exactly: a gap would leave the pixel black and a double blend would give 0.75,
      // but a tolerance could also hide smaller seams.
      ASSERT_EQ(image->At(x, y), once) << x << "," << y;
      ++checked;
    }
  }
  // Guards against a test that passes because it skipped everything. The polygon alone should
  // contribute about π × 100², some 31000 pixels.
  EXPECT_GT(checked, 10000);
}

TEST(SdlRenderTest, SvgIsRasterisedOncePerSizeStep) {
  Screen screen;
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  PictureId badge = d.FindPicture("Graphics/Test/Badge");
  for (int frame = 0; frame < 3; ++frame) {
    d.BeginFrame(kBackground);
    d.DrawImage(badge, {0, 0, 240, 120});
    d.DrawImage(badge, {300, 0, 250, 125});  // a little larger: the same size step
    d.EndFrame();
  }
  // Six draws at two widths, over three frames, have to share one rasterised picture.
  EXPECT_EQ(d.Stats().pictureRasterizations, 1u);
  d.BeginFrame(kBackground);
  d.DrawImage(badge, {0, 0, 1024, 512});
  const Vertex tri[3] = {{{0, 0}, Color::White(), {0, 1}},
                         {{245, 0}, Color::White(), {1, 1}},
                         {{0, 122}, Color::White(), {0, 0}}};
  // An empty index list takes the vertices three at a time. The mesh is 245 wide, between the two
  // earlier widths, so it must find the first picture still kept although a larger one has been
  // drawn since.
  d.DrawMesh("Graphics/Test/Badge", tri, {});  // shown at the first size again
  d.EndFrame();
  EXPECT_EQ(d.Stats().pictureRasterizations, 2u);
}

TEST(SdlRenderTest, APictureShownAtOneSizeBelowTheDesignSizeIsCopiedPixelForPixel) {
  Screen screen(1280, 720);  // two thirds of the design size: between two size steps
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  PictureId badge = d.FindPicture("Graphics/Test/Badge");
  auto frame = [&](Rect where) {
    d.BeginFrame(kBackground);
    d.DrawImage(badge, where);
    d.EndFrame();
  };
  // At a scale of 2/3 the picture covers 160 × 80 pixels. Repeating the same size gives the device
  // time to see that it is stable and worth an exact rasterisation.
  for (int i = 0; i < 5; ++i) frame({100, 100, 240, 120});
  const RenderStats settled = d.Stats();
  EXPECT_EQ(settled.pictureRasterizations, 2u);  // the size step first, then the exact size
  // Sliding by fractions of a pixel changes the pixels the rectangle covers by one at most.
  for (int i = 0; i < 30; ++i) frame({100 + i * 0.37f, 100 + i * 0.29f, 240, 120});
  EXPECT_EQ(d.Stats().pictureRasterizations, settled.pictureRasterizations);
  // An unchanged count of scaled copies shows that the exact picture is really being used; the
  // rasterisation count alone would also stand still if the size step were stretched instead.
  EXPECT_EQ(d.Stats().scaledPictureCopies, settled.scaledPictureCopies);

  // A picture that grows every frame keeps to the size steps.
  const uint64_t before = d.Stats().pictureRasterizations;
  // The width goes from 240 to 298 units, about 160 to 199 pixels. Exact rasterising would cost a
  // new picture for nearly every frame, so at most two new ones shows that a changing size does
  // not trigger it.
  for (int i = 0; i < 30; ++i) frame({100, 100, 240.0f + i * 2, 120.0f + i});
  EXPECT_LE(d.Stats().pictureRasterizations - before, 2u);
}

TEST(SdlRenderTest, BadMeshesAndPolygonsAreSkippedWithOneLogLine) {
  Screen screen;
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  const Vertex tri[3] = {};
  const int bad[] = {0, 1, 7};
  const Vec2 bowTie[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  d.BeginFrame(kBackground);
  d.DrawMesh("", tri, bad);
  d.DrawMesh("", tri, bad);
  d.DrawPolygon(bowTie, kRed);
  d.EndFrame();
  // Two meshes and one polygon are refused, but the repeated mesh is logged once: three
  // rejections, two lines, and no draw call reaches the device's count.
  EXPECT_EQ(d.Stats().rejectedDraws, 3u);
  EXPECT_EQ(d.Stats().drawCalls, 0u);
  EXPECT_EQ(screen.log.size(), 2u);
}

TEST(SdlRenderTest, AdditiveBlendingBrightens) {
  Screen screen(192, 108);
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  d.BeginFrame(Color::FromBytes(100, 0, 0));
  d.SetBlendMode(BlendMode::Additive);
  d.DrawRect({0, 0, 1920, 1080}, Color::FromBytes(100, 0, 0));
  d.SetBlendMode(BlendMode::Alpha);
  d.DrawRect({0, 0, 960, 1080}, Color(0, 0, 1, 0.5f));
  auto image = d.ReadPixels();
  ASSERT_TRUE(image.has_value());
  d.EndFrame();
  // The screen is a tenth of the design size, so pixel 150 is right of the blue half and shows the
  // additive draw alone: 100 + 100 = 200. At pixel 40 the half-transparent blue then halves the
  // red to 100 and adds about 128 of blue.
  EXPECT_TRUE(Near(image->At(150, 50), Color::FromBytes(200, 0, 0)));
  EXPECT_TRUE(Near(image->At(40, 50), Color::FromBytes(100, 0, 128), 0.03f));
}

// Pictures shown at the size they were rasterised at are copied straight into the offscreen
// target; they must come out as the triangle rasteriser draws the same picture, texel for texel.
struct CopyCase {
  const char* name;
  const char* picture;
  bool flipX, flipY;
  BlendMode blend;
  float opacity;
};

TEST(SdlRenderTest, PicturesCopiedAtTheirSizeMatchTheTrianglePath) {
  TempDir dir;
  fs::create_directories(dir.path() / "Graphics" / "Test");
  // Blocks of different colours in every corner, so that a mirror the wrong way shows.
  auto write = [&](const char* name, const char* opacity) {
    // The temporary stream closes with this statement, so the file is complete before a device
    // reads it. The big rectangle takes the given opacity. At 1 the picture is opaque throughout,
    // since even the faint blue block lies on solid green; at 0.5 it contains several levels of
    // alpha.
    std::ofstream(dir.path() / "Graphics" / "Test" / name)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
           "<rect width=\"64\" height=\"32\" fill=\"#20c040\" fill-opacity=\""
        << opacity
        << "\"/><rect width=\"16\" height=\"8\" fill=\"#ff0000\"/>"
           "<rect x=\"48\" width=\"16\" height=\"8\" fill=\"#0000ff\" fill-opacity=\"0.3\"/>"
           "<rect y=\"24\" width=\"24\" height=\"8\" fill=\"#ffff00\"/></svg>";
  };
  write("Opaque.svg", "1");
  write("Glass.svg", "0.5");
  // At full design size one unit is one pixel, so a 64 × 32 draw needs no scaling and qualifies
  // for the straight copy.
  Screen screen(1920, 1080, dir.path());
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  const CopyCase cases[] = {
      {"opaque", "Graphics/Test/Opaque", false, false, BlendMode::Alpha, 1},
      {"opaque, mirrored", "Graphics/Test/Opaque", true, false, BlendMode::Alpha, 1},
      {"opaque, upside down", "Graphics/Test/Opaque", false, true, BlendMode::Alpha, 1},
      {"opaque, both flips, faded", "Graphics/Test/Opaque", true, true, BlendMode::Alpha, 0.6f},
      {"translucent", "Graphics/Test/Glass", false, false, BlendMode::Alpha, 1},
      {"translucent, mirrored, faded", "Graphics/Test/Glass", true, false, BlendMode::Alpha, 0.5f},
      {"translucent, added", "Graphics/Test/Glass", false, true, BlendMode::Additive, 1},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureId id = d.FindPicture(c.picture);
    d.BeginFrame(Color::FromBytes(90, 60, 120));
    d.SetBlendMode(c.blend);
    const Color tint(1, 1, 1, c.opacity);
    // The quick way: an axis-aligned sprite on whole pixels, partly off the left edge.
    SpriteDraw sprite;
    sprite.picture = id;
    // With the pivot at the lower left corner the sprite covers x -8 to 56, so its first 8 columns
    // are cut off. The quad below starts at 292, exactly 300 further right, and is not cut.
    sprite.transform = Affine2::Translation(-8, 100);
    sprite.size = {64, 32};
    sprite.pivot = {0, 0};
    sprite.tint = tint;
    sprite.flipX = c.flipX;
    sprite.flipY = c.flipY;
    d.DrawSprite(sprite);
    // The same quad split along its other diagonal, which only the triangle path takes.
    const float u0 = c.flipX ? 1 : 0, u1 = 1 - u0, v0 = c.flipY ? 0 : 1, v1 = 1 - v0;
    const Vertex quad[4] = {{{292, 100}, tint, {u0, v0}},
                            {{356, 100}, tint, {u1, v0}},
                            {{356, 132}, tint, {u1, v1}},
                            {{292, 132}, tint, {u0, v1}}};
    const int split[6] = {0, 1, 3, 1, 2, 3};
    d.DrawTriangles(id, quad, split);
    d.SetBlendMode(BlendMode::Alpha);
    auto image = d.ReadPixels();
    ASSERT_TRUE(image.has_value());
    d.EndFrame();
    const Letterbox& box = d.CurrentLetterbox();
    int differing = 0;
    for (int y = 100; y < 132; ++y) {
      // Stops at 56, where the sprite ends; the 8 columns off the screen have no pixels to
      // compare.
      for (int x = 0; x < 56; ++x) {
        const Vec2 at{x + 0.5f, y + 0.5f};
        const Color quick = Screen::At(*image, box, at);
        const Color slow = Screen::At(*image, box, at + Vec2{300, 0});
        // Lets the two paths differ by two steps of 255, since they may round at different points.
        if (!Near(quick, slow, 2.5f / 255)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
    // And the picture is there at all: its lower left (upper left once upside down) corner.
    const Color corner = Screen::At(*image, box, {300.5f, c.flipY ? 131.5f : 100.5f});
    EXPECT_FALSE(Near(corner, Color::FromBytes(90, 60, 120), 0.05f));
  }
}

TEST(SdlRenderTest, TranslucentRectanglesBlendEveryPixelByTheSameSum) {
  // A backdrop is blended several pixels at a time; an odd width leaves a ragged end as well,
  // and stripes of different colours under it show a pixel blended with its neighbour's.
  struct BlendCase {
    const char* name;
    Color background, color;
  };
  // Alphas of 1 and 254 sit next to the ends of the range, where a rough division by 255 shows
  // first. White on white must stay at 255 and not lose a step to rounding.
  const BlendCase cases[] = {
      {"dark glass over blue", Color::FromBytes(10, 40, 200), Color::FromBytes(0, 0, 0, 140)},
      {"nearly clear", Color::FromBytes(250, 128, 3), Color::FromBytes(255, 255, 255, 1)},
      {"nearly opaque", Color::FromBytes(0, 255, 77), Color::FromBytes(200, 17, 255, 254)},
      {"white on white", Color::FromBytes(255, 255, 255), Color::FromBytes(255, 255, 255, 99)},
  };
  Screen screen(192, 108);
  ASSERT_NE(screen.device, nullptr);
  RenderDevice& d = *screen.device;
  const Letterbox& box = d.CurrentLetterbox();
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    d.BeginFrame(c.background);
    for (int i = 0; i < 40; i += 2) {
      const auto k = static_cast<uint8_t>(i * 6);
      // A stripe is 10 units wide, one output pixel, and starts 20 units after the previous one.
      // Striped pixels therefore alternate with bare background, and a blend that reads its
      // neighbour gets a visibly different colour.
      d.DrawRect({20.0f + i * 10, 100, 10, 500}, Color::FromBytes(k, 255 - k, k / 2));
    }
    // The image before the blend supplies the lower colour for the expected sum, so the stripes
    // need not be computed a second time.
    auto under = d.ReadPixels();
    d.DrawRect({30, 100, 370, 500}, c.color);  // 37 × 50 output pixels
    auto image = d.ReadPixels();
    ASSERT_TRUE(under.has_value() && image.has_value());
    d.EndFrame();
    const float a = std::round(c.color.a * 255);
    // Works in bytes, as the pixels are stored: source times alpha plus target times the rest,
    // divided by 255 and rounded. Black at alpha 140 over blue 200 gives 200 × 115 / 255 = 90.2,
    // so 90.
    auto mix = [&](float s, float t) {
      return std::round((std::round(s * 255) * a + std::round(t * 255) * (255 - a)) / 255) / 255;
    };
    int differing = 0, blended = 0;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        const Vec2 p = box.OutputToDesign({x + 0.5f, y + 0.5f});
        const bool inside = p.x > 30 && p.x < 400 && p.y > 100 && p.y < 600;
        const Color before = under->At(x, y);
        const Color expected = inside ? Color(mix(c.color.r, before.r), mix(c.color.g, before.g),
                                              mix(c.color.b, before.b), 1)
                                      : before;
        if (inside) ++blended;
        // One step of rounding passes, two do not. Pixels outside the rectangle are held to their
        // earlier colour, which catches a blend that runs past the ragged end.
        if (!Near(image->At(x, y), expected, 1.5f / 255)) ++differing;
      }
    }
    // Confirms that the region tested is the whole rectangle, so a mistake in its bounds cannot
    // quietly shrink the check.
    EXPECT_EQ(blended, 37 * 50);
    EXPECT_EQ(differing, 0);
  }
}

// The null device still resolves pictures and reports their native size, so code that lays things
// out by size can run without a screen.
TEST(NullRenderTest, CountsWhatItIsGivenAndHasNoPixels) {
  std::vector<std::string> log;
  RenderConfig config;
  config.assetRoot = kFixtures;
  config.log = [&](std::string_view l) { log.emplace_back(l); };
  auto d = CreateNullRenderDevice(config);
  PictureId badge = d->FindPicture("Graphics/Test/Badge");
  EXPECT_EQ(d->NativeSize(badge), (Vec2{64, 32}));
  d->BeginFrame(Color::Black());
  d->DrawRect({0, 0, 10, 10}, kRed);
  d->DrawImage(badge, {0, 0, 64, 32}, Color::White(), {FillMethod::Radial360, 0.5f});
  d->DrawText("Souls", TextStyle{}, {0, 0, 300, 60});
  d->EndFrame();
  EXPECT_EQ(d->Stats().frames, 1u);
  // The rectangle and the image make two; the text is counted apart in textDraws and, with no
  // pixels to produce, is not rasterised.
  EXPECT_EQ(d->Stats().frameDrawCalls, 2u);
  EXPECT_EQ(d->Stats().textDraws, 1u);
  EXPECT_EQ(d->Stats().textRasterizations, 0u);
  // There is no image to save, so the call has to report failure instead of claiming a file.
  EXPECT_FALSE(d->SaveScreenshot("/nonexistent/shot.png"));
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace engine
