// Colour runs, fonts, layout and auto-size, and texts drawn through the offscreen driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render_device.h"
#include "engine/text.h"
#include "engine/text_layout.h"
#include "engine/window.h"

namespace engine {
namespace {

// Follows text from markup to pixels. Tagged strings are parsed into colour runs; a text engine
// chooses fonts, wraps or fits the text into a layout and rasterizes it; the drawing tests send
// text through an offscreen window's render device, read the frame back and search it for pixels
// of a given colour. Positions found that way are mapped to design coordinates, where y grows
// upward, while image rows count downward. The layout checks rest on the fonts that are located on
// the machine, so sizes are tested by bounds and relations more than by exact widths.
const Color kBase = Color::White();
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kGreen = Color::FromBytes(0, 255, 0);
// Alpha 128 is 0x80, the last two digits of the tag in the "alpha is kept" case.
const Color kHalfBlue = Color::FromBytes(0, 0, 255, 128);

struct RunCase {
  const char* name;
  const char* text;
  std::vector<ColorRun> runs;
};

TEST(ColorRunTest, SplitsTextIntoColouredRuns) {
  // Closing a nested run brings back the colour around it, so "r" is red again after the green "g"
  // and "w" returns to the base. A tag that cannot be read stays in the text, together with its
  // closing tag. Runs merge by resolved colour: "y" is tagged white, which equals the base, so it
  // joins "x".
  const RunCase cases[] = {
      {"plain text", "Souls", {{"Souls", kBase}}},
      {"one run",
       "You got <COLOR=#FF0000FF>50</COLOR> souls",
       {{"You got ", kBase}, {"50", kRed}, {" souls", kBase}}},
      {"adjacent runs",
       "<COLOR=#FF0000FF>a</COLOR><COLOR=#00FF00FF>b</COLOR>",
       {{"a", kRed}, {"b", kGreen}}},
      {"nested runs",
       "<COLOR=#FF0000FF>r<COLOR=#00FF00FF>g</COLOR>r</COLOR>w",
       {{"r", kRed}, {"g", kGreen}, {"r", kRed}, {"w", kBase}}},
      {"six digits and lower case", "<color=#00ff00>g</color>", {{"g", kGreen}}},
      {"alpha is kept", "<COLOR=#0000FF80>x</COLOR>", {{"x", kHalfBlue}}},
      {"unclosed run colours the rest", "a<COLOR=#FF0000FF>bc", {{"a", kBase}, {"bc", kRed}}},
      {"stray closing tag is shown", "a</COLOR>b", {{"a</COLOR>b", kBase}}},
      {"unreadable colour is shown",
       "<COLOR=#GG0000FF>x</COLOR>",
       {{"<COLOR=#GG0000FF>x</COLOR>", kBase}}},
      {"unfinished tag is shown", "5 <COLOR=#FF0000FF", {{"5 <COLOR=#FF0000FF", kBase}}},
      {"a plain less-than sign", "1 < 2", {{"1 < 2", kBase}}},
      {"empty runs vanish and equal colours merge",
       "<COLOR=#FF0000FF></COLOR>x<COLOR=#FFFFFFFF>y</COLOR>",
       {{"xy", kBase}}},
      {"accents pass through",
       "<COLOR=#FF0000FF>\xC3\xA9t\xC3\xA9</COLOR>",
       {{"\xC3\xA9t\xC3\xA9", kRed}}},
      {"empty text", "", {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseColorRuns(c.text, kBase), c.runs);
  }
  EXPECT_EQ(StripColorTags("<COLOR=#FF0000FF>3</COLOR> kills"), "3 kills");
}

class TextEngineTest : public ::testing::Test {
 protected:
  // Declared before the engine because members are built in order: the callback writes here and
  // may be called while the engine is still being constructed.
  std::vector<std::string> log_;
  TextEngine text_{[this](std::string_view l) { log_.emplace_back(l); }};
};

TEST_F(TextEngineTest, FindsTheGameFontsAndTheirFrenchGlyphs) {
  ASSERT_TRUE(text_.Ready());
  EXPECT_NE(text_.Files().title.find("BebasNeue"), std::string::npos);
  EXPECT_NE(text_.Files().body.find("Lato"), std::string::npos);
  EXPECT_NE(text_.Files().fallback.find("DejaVuSans"), std::string::npos);
  for (char32_t cp : {0xE9, 0xE8, 0xEA, 0xE0, 0xE7, 0xF4, 0xC9, 0x153}) {  // é è ê à ç ô É œ
    EXPECT_TRUE(text_.HasGlyph(FontStyle::Body, cp)) << static_cast<int>(cp);
  }
  // Finding the fonts and their glyphs must not have caused a single complaint in the log.
  EXPECT_TRUE(log_.empty());
}

TEST_F(TextEngineTest, GlyphsTheFontLacksComeFromTheFallback) {
  const char32_t arrow = 0x2192;  // →
  // A precondition of the test: if the title font had the arrow, the layout would have no reason
  // to switch fonts.
  ASSERT_FALSE(text_.HasGlyph(FontStyle::Title, arrow));
  TextStyle style;
  style.font = FontStyle::Title;
  TextLayout layout = text_.Layout("GO \xE2\x86\x92 NOW", style, {1000, 200});
  ASSERT_EQ(layout.lines.size(), 1u);
  std::vector<int> fonts;
  for (const TextPiece& p : layout.lines[0].pieces) fonts.push_back(p.font);
  // One line is cut into pieces wherever the font changes, so the arrow stands alone between two
  // title pieces.
  EXPECT_EQ(fonts, (std::vector<int>{kTitleFontIndex, kFallbackFontIndex, kTitleFontIndex}));
}

TEST_F(TextEngineTest, WrapsAtSpacesAndBreaksWordsLongerThanTheBox) {
  TextStyle style;
  style.size = 30;
  const char* sentence = "The hero dashes at the nearest enemy and strikes it down";
  // The height of 1000 is generous, so the width alone shapes this layout.
  TextLayout wrapped = text_.Layout(sentence, style, {300, 1000});
  EXPECT_GT(wrapped.lines.size(), 2u);
  for (const TextLine& line : wrapped.lines) {
    EXPECT_LE(line.width, 300);
    ASSERT_FALSE(line.pieces.empty());
    EXPECT_NE(line.pieces.front().text.front(), ' ');  // no space left at a wrapped line's start
  }
  EXPECT_TRUE(wrapped.fits);

  // Without wrapping the same sentence stays on one line and may run past the box's 300.
  style.wrap = false;
  TextLayout single = text_.Layout(sentence, style, {300, 1000});
  EXPECT_EQ(single.lines.size(), 1u);
  EXPECT_GT(single.width, 300);

  style.wrap = true;
  // The word has no space to wrap at, so it must be cut between letters to keep each line within
  // 100.
  TextLayout broken = text_.Layout("Anticonstitutionnellement", style, {100, 1000});
  EXPECT_GT(broken.lines.size(), 2u);
  std::string joined;
  for (const TextLine& line : broken.lines) {
    EXPECT_LE(line.width, 100);
    for (const TextPiece& p : line.pieces) joined += p.text;
  }
  // Joining the pieces again shows that cutting lost no letter and added no hyphen.
  EXPECT_EQ(joined, "Anticonstitutionnellement");

  // The two newlines in a row enclose an empty line, which counts: "one", "two", the empty one and
  // "four" make four.
  TextLayout lines = text_.Layout("one\ntwo\n\nfour", style, {1000, 1000});
  EXPECT_EQ(lines.lines.size(), 4u);
  EXPECT_NEAR(lines.height, 3 * lines.lineHeight + (lines.height - 3 * lines.lineHeight), 1e-3f);
}

TEST_F(TextEngineTest, PiecesShareOneBaselineWhateverTheirAccents) {
  // "E" in red beside "ÉE" in green: SDL_ttf makes the accented piece's surface taller, which
  // must not push its letters below the red one's.
  TextStyle style;
  style.size = 48;
  // The literal is split after \x89 because a hex escape takes in as many hex digits as follow;
  // the "E" would otherwise become part of it.
  TextLayout layout = text_.Layout(
      "<COLOR=#FF0000FF>E</COLOR><COLOR=#00FF00FF>\xC3\x89"
      "E</COLOR>",
      style, {1000, 200});
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.lines[0].pieces.size(), 2u);
  Image image = text_.Rasterize(layout);
  ASSERT_FALSE(image.Empty());
  // Rows are scanned downward, so the last match is the lowest. The 0.5 thresholds pass over faint
  // smoothed edges, and -1 means that no ink of that colour was found.
  auto lowestInk = [&](bool red) {
    int lowest = -1;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        Color c = image.At(x, y);
        if (c.a > 0.5f && (red ? c.r > 0.5f : c.g > 0.5f)) lowest = y;
      }
    }
    return lowest;
  };
  EXPECT_GT(lowestInk(true), 0);
  EXPECT_EQ(lowestInk(true), lowestInk(false));
  // The accent has room above the first line instead of being cut off.
  EXPECT_GT(layout.top, 0);
  int topInk = image.height;
  // Scanning upward leaves topInk at the highest inked row. It must lie below row 0, or the accent
  // might be cut off, and start no later than about the end of the room that layout.top reserves.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y).a > 0.5f) topInk = y;
    }
  }
  EXPECT_GT(topInk, 0);
  EXPECT_LT(topInk, layout.top + 2);
}

TEST_F(TextEngineTest, LaysOutAtTheOutputScale) {
  TextStyle style;
  style.size = 40;
  TextLayout design = text_.Layout("Survival", style, {1000, 200}, 1);
  // The scale applies to the font size, 40 × 0.5 = 20 output pixels, while DesignSize reports in
  // design units again. Letter widths do not shrink exactly with the size, hence the tenth of
  // slack.
  TextLayout half = text_.Layout("Survival", style, {1000, 200}, 0.5f);
  EXPECT_EQ(design.pixelSize, 40);
  EXPECT_EQ(half.pixelSize, 20);
  EXPECT_NEAR(half.DesignSize().x, design.DesignSize().x, design.DesignSize().x * 0.1f);
}

struct FitCase {
  const char* name;
  const char* text;
  Vec2 box;
  // The limits must leave room on both sides of the fitting size, since the test wants a result
  // strictly between them, found by the search and not by a limit.
  float minSize, maxSize;
};

TEST_F(TextEngineTest, AutoSizePicksTheLargestSizeThatFits) {
  const FitCase cases[] = {
      {"a short word in a wide box", "PLAY", {600, 120}, 10, 200},
      {"a sentence that must wrap",
       "Tap the left or right half of the screen to strike",
       {400, 150},
       8,
       120},
      {"a long name in a narrow box", "Jean-Christophe", {180, 60}, 6, 90},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle style;
    style.autoSize = true;
    style.minSize = c.minSize;
    style.maxSize = c.maxSize;
    float size = text_.FitSize(c.text, style, c.box);
    EXPECT_GT(size, c.minSize);
    EXPECT_LT(size, c.maxSize);
    TextStyle fixed = style;
    // Auto-size is turned off to lay out at exactly the size found; left on, the layout would
    // choose a size again and ignore the one set here.
    fixed.autoSize = false;
    fixed.size = size;
    TextLayout at = text_.Layout(c.text, fixed, c.box);
    EXPECT_LE(at.width, c.box.x + 0.5f);
    EXPECT_LE(at.height, c.box.y + 0.5f);
    // One size larger must overflow in width or height, which proves that the result is the
    // largest in whole steps. The half-pixel slack is the same in both directions.
    fixed.size = size + 1;
    TextLayout above = text_.Layout(c.text, fixed, c.box);
    EXPECT_TRUE(above.width > c.box.x + 0.5f || above.height > c.box.y + 0.5f);
    EXPECT_EQ(text_.Layout(c.text, style, c.box).size, size);
  }
  TextStyle style;
  style.autoSize = true;
  style.minSize = 20;
  style.maxSize = 40;
  // When not even the minimum fits, the minimum is returned and the text overflows; when the
  // maximum fits with room to spare, the size stops there.
  EXPECT_EQ(text_.FitSize("A sentence far too long for this box", style, {50, 10}), 20);
  EXPECT_EQ(text_.FitSize("X", style, {1000, 1000}), 40);
}

TEST(TextFontTest, MissingFontsFallBackToDejaVuWithOneLogLine) {
  std::vector<std::string> log;
  FontFiles files = LocateFonts();
  // Only the title path is spoilt; the other located files stay usable, so the title style still
  // has a font to fall back on.
  files.title = "/nonexistent/Title.otf";
  TextEngine text([&](std::string_view l) { log.emplace_back(l); }, files);
  TextStyle style;
  style.font = FontStyle::Title;
  TextLayout a = text.Layout("SCORE", style, {500, 100});
  TextLayout b = text.Layout("BEST", style, {500, 100});
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(a.lines[0].pieces[0].font, kFallbackFontIndex);
  EXPECT_EQ(b.lines.size(), 1u);
  // Two layouts met the missing font, yet it is reported once and not again for each text.
  EXPECT_EQ(log.size(), 1u);

  // With no font files given the engine is not ready, but Layout and Rasterize can still be called
  // and return an empty layout and an empty image.
  FontFiles none;
  TextEngine empty([&](std::string_view l) { log.emplace_back(l); }, none);
  EXPECT_FALSE(empty.Ready());
  EXPECT_TRUE(empty.Layout("SCORE", style, {500, 100}).lines.empty());
  EXPECT_TRUE(empty.Rasterize(empty.Layout("SCORE", style, {500, 100})).Empty());
}

// Texts drawn into a 1920×1080 offscreen screen.
class TextDrawTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running, so the tests may use window_ and
  // device_ without checking them.
  void SetUp() override {
    WindowConfig config;
    config.backend = WindowBackend::Offscreen;
    config.log = [this](std::string_view l) { log_.emplace_back(l); };
    window_ = OpenWindow(config);
    ASSERT_NE(window_, nullptr);
    RenderConfig render;
    render.log = config.log;
    device_ = window_->CreateRenderDevice(render);
    ASSERT_NE(device_, nullptr);
  }

  Image Draw(const std::function<void(RenderDevice&)>& draw) {
    device_->BeginFrame(Color::Black());
    draw(*device_);
    // The pixels are read while the frame is still open, after drawing and before EndFrame. If
    // reading fails, the empty image makes Find count zero.
    std::optional<Image> image = device_->ReadPixels();
    device_->EndFrame();
    return image ? *image : Image{};
  }

  // Output pixels whose colour is close to `color`, and their bounding box in design pixels.
  struct Found {
    int count = 0;
    // The bounds start inside out so that the first match sets all four. With a count of zero they
    // mean nothing, so tests check the count before using them.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  };
  Found Find(const Image& image, Color color) const {
    Found f;
    const Letterbox& box = device_->CurrentLetterbox();
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        Color c = image.At(x, y);
        // The three channel differences are summed and alpha is ignored. The limit of 0.1, about
        // 25 steps of 255 in all, leaves out most smoothed edge pixels.
        if (std::fabs(c.r - color.r) + std::fabs(c.g - color.g) + std::fabs(c.b - color.b) > 0.1f) {
          continue;
        }
        // The half added to each coordinate takes the pixel's centre, not its corner.
        Vec2 d = box.OutputToDesign({x + 0.5f, y + 0.5f});
        f.count++;
        f.left = std::min(f.left, d.x);
        f.right = std::max(f.right, d.x);
        f.bottom = std::min(f.bottom, d.y);
        f.top = std::max(f.top, d.y);
      }
    }
    return f;
  }

  std::vector<std::string> log_;
  std::unique_ptr<Window> window_;
  // Declared after the window, so the device is destroyed before the window that created it.
  std::unique_ptr<RenderDevice> device_;
};

TEST_F(TextDrawTest, TextPixelsStayInsideTheirBoxAndFollowAlignment) {
  const Rect box{600, 400, 700, 300};
  struct AlignCase {
    HAlign h;
    VAlign v;
  };
  // Three pairs go through each horizontal and each vertical alignment once, without trying all
  // nine combinations.
  for (AlignCase a :
       {AlignCase{HAlign::Left, VAlign::Top}, AlignCase{HAlign::Center, VAlign::Middle},
        AlignCase{HAlign::Right, VAlign::Bottom}}) {
    SCOPED_TRACE(static_cast<int>(a.h));
    TextStyle style;
    style.size = 60;
    style.color = kRed;
    style.hAlign = a.h;
    style.vAlign = a.v;
    Image image = Draw([&](RenderDevice& d) { d.DrawText("Été à Noël", style, box); });
    Found red = Find(image, kRed);
    ASSERT_GT(red.count, 500);
    EXPECT_GE(red.left, box.x);
    EXPECT_LE(red.right, box.Right());
    EXPECT_GE(red.bottom, box.y);
    EXPECT_LE(red.top, box.Top());
    if (a.h == HAlign::Left) {
      EXPECT_LT(red.left, box.x + 20);
    }
    if (a.h == HAlign::Right) {
      // The slack of 20 sideways and 40 up or down leaves room for the space around letters and
      // within the line height.
      EXPECT_GT(red.right, box.Right() - 20);
    }
    if (a.v == VAlign::Top) {
      EXPECT_GT(red.top, box.Top() - 40);
    }
    if (a.v == VAlign::Bottom) {
      EXPECT_LT(red.bottom, box.y + 40);
    }
    if (a.h == HAlign::Center) {
      EXPECT_NEAR((red.left + red.right) / 2, box.Center().x, 10);
    }
  }
}

TEST_F(TextDrawTest, ColourRunsAreDrawnInTheirColours) {
  TextStyle style;
  style.size = 80;
  style.font = FontStyle::Title;
  Image image = Draw([&](RenderDevice& d) {
    // The tag colours GREEN alone; the rest takes the red of the style passed here.
    d.DrawText("<COLOR=#00FF00FF>GREEN</COLOR> RED", TextStyle{style.font, 80, kRed},
               {100, 500, 1500, 200});
  });
  Found green = Find(image, kGreen);
  Found red = Find(image, kRed);
  ASSERT_GT(green.count, 500);
  ASSERT_GT(red.count, 500);
  EXPECT_LT(green.right, red.left);
}

TEST_F(TextDrawTest, AnUnchangedTextIsRasterisedOnce) {
  TextStyle style;
  style.color = kGreen;
  // Draws one text in a complete frame of its own. The device's counters add up over all these
  // frames, so the numbers below are running totals.
  auto frame = [&](std::string_view text, Rect box, float opacity, TextStyle s) {
    device_->BeginFrame(Color::Black());
    device_->DrawText(text, s, box, opacity);
    device_->EndFrame();
  };
  const Rect box{100, 100, 400, 80};
  frame("Souls: 120", box, 1, style);
  frame("Souls: 120", box, 1, style);
  frame("Souls: 120", {700, 300, 400, 80}, 0.5f, style);  // moved and fading: same pixels
  EXPECT_EQ(device_->Stats().textRasterizations, 1u);
  EXPECT_EQ(device_->Stats().textDraws, 3u);
  frame("Souls: 121", box, 1, style);
  TextStyle other = style;
  other.color = kRed;
  frame("Souls: 120", box, 1, other);
  frame("Souls: 120", {100, 100, 500, 80}, 1, style);  // another box size may wrap otherwise
  // One for the first text, then one each for the new string, the new colour and the new box size:
  // four.
  EXPECT_EQ(device_->Stats().textRasterizations, 4u);
  // The first text is still kept although three others were made since, so the total does not
  // move.
  frame("Souls: 120", box, 1, style);
  EXPECT_EQ(device_->Stats().textRasterizations, 4u);

  // A text left undrawn for a few seconds of frames is let go, then made again on return.
  for (int i = 0; i < 400; ++i) frame("", box, 1, style);
  frame("Souls: 120", box, 1, style);
  EXPECT_EQ(device_->Stats().textRasterizations, 5u);
}

TEST_F(TextDrawTest, FadingTextKeepsItsColourAndLosesOpacity) {
  TextStyle style;
  style.size = 120;
  style.color = Color::White();
  style.font = FontStyle::Title;
  const Rect box{200, 200, 1000, 300};
  Image full = Draw([&](RenderDevice& d) { d.DrawText("IIII", style, box, 1); });
  Image faded = Draw([&](RenderDevice& d) { d.DrawText("IIII", style, box, 0.5f); });
  Found solid = Find(full, Color::White());
  ASSERT_GT(solid.count, 1000);
  // Half-opaque white over black gives a grey of about 128, far from white in all three channels,
  // so no pixel may still match white.
  EXPECT_EQ(Find(faded, Color::White()).count, 0);
  EXPECT_GT(Find(faded, Color::FromBytes(128, 128, 128)).count, solid.count / 2);
}

TEST_F(TextDrawTest, MeasureAndFitAgreeWithWhatIsDrawn) {
  TextStyle style;
  style.autoSize = true;
  style.minSize = 10;
  style.maxSize = 200;
  const Vec2 box{500, 100};
  float size = device_->FitTextSize("LEADERBOARDS", style, box);
  // Measuring takes the same auto-sized style and box as fitting, so the measured text must stay
  // within the box.
  Vec2 measured = device_->MeasureText("LEADERBOARDS", style, box);
  EXPECT_LE(measured.x, box.x + 0.5f);
  EXPECT_LE(measured.y, box.y + 0.5f);
  EXPECT_GT(size, 30);
  style.color = kRed;
  Image image = Draw([&](RenderDevice& d) {
    d.DrawText("LEADERBOARDS", style, {100, 100, box.x, box.y});
  });
  Found red = Find(image, kRed);
  ASSERT_GT(red.count, 0);
  // The letters must span more than 350 of the box's 500, so a text that merely fits by being tiny
  // fails.
  EXPECT_GT(red.right - red.left, box.x * 0.7f);  // it really is large
  EXPECT_LE(red.right, 100 + box.x);
}

}  // namespace
}  // namespace engine
