/*
 * Finds font files, breaks styled text into positioned lines and draws the result into an RGBA
 * image. LayoutAt does the measuring for one size: it turns colour runs into units with a font
 * each, packs them into lines and works out the block's extent. FitSize calls it repeatedly to
 * search for a size, and Layout calls it once more for the final answer. Rasterize then draws such
 * a layout, relying on its pixel size, piece offsets and font indices. All of them share the font
 * handles in Impl, which open on first use and are resized on demand.
 */
#include "engine/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/utf8.h"

#ifdef SOULSTREET_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <strings.h>
#endif

namespace engine {
namespace {

constexpr const char* kTitleFile = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf";
constexpr const char* kBodyFile = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

#ifdef SOULSTREET_HAVE_FONTCONFIG
// The file of a family as fontconfig knows it; empty when fontconfig only offers a substitute.
std::string FontconfigFile(FcConfig* config, const char* family) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return file;
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  // fontconfig expects both substitution steps on a pattern before it is matched.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* found = nullptr;
    FcChar8* path = nullptr;
    // A match is the nearest font fontconfig has, which may be another family, so the family name
    // is compared before the file is accepted.
    if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(found), family) == 0 &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      // The string belongs to the match pattern, so it is copied before the pattern is destroyed.
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}
#endif

FontFiles FindFonts() {
  FontFiles files;
  if (IsFile(kTitleFile)) files.title = kTitleFile;
  if (IsFile(kBodyFile)) files.body = kBodyFile;
  if (IsFile(kFallbackFile)) files.fallback = kFallbackFile;
#ifdef SOULSTREET_HAVE_FONTCONFIG
  // fontconfig is loaded only when a fixed path is missing, and it fills only the gaps. A font
  // found neither way keeps an empty path, which At later treats as not found.
  if (files.title.empty() || files.body.empty() || files.fallback.empty()) {
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
      if (files.title.empty()) files.title = FontconfigFile(config, "Bebas Neue");
      if (files.body.empty()) files.body = FontconfigFile(config, "Lato");
      if (files.fallback.empty()) files.fallback = FontconfigFile(config, "DejaVu Sans");
      FcConfigDestroy(config);
    }
  }
#endif
  return files;
}

void Write(const LogSink& log, const std::string& line) {
  if (log) {
    log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Indexes Impl::fonts, so it has to agree with the constructor, which puts the fallback in slot 2.
constexpr int kFallbackFont = kFallbackFontIndex;

}  // namespace

FontFiles LocateFonts() {
  // The search runs once per process; later calls copy the same result, even if fonts have been
  // installed since.
  static const FontFiles files = FindFonts();
  return files;
}

// Holds one handle per font, each set to one pixel size at a time. At is the way to a handle,
// because it opens the font and sets the size that the next measurement or drawing call will use.
struct TextEngine::Impl {
  struct Font {
    std::string file;
    std::string name;
    TTF_Font* ttf = nullptr;
    int size = 0;
    // Set after the first failure and never cleared, so a missing font is logged once and not
    // looked for again.
    bool failed = false;
  };

  LogSink log;
  FontFiles files;
  bool ttfReady = false;
  bool loggedNoFont = false;
  Font fonts[3];  // title, body, fallback

  Impl(LogSink sink, FontFiles f) : log(std::move(sink)), files(std::move(f)) {
    fonts[0].file = files.title;
    fonts[0].name = "Bebas Neue";
    fonts[1].file = files.body;
    fonts[1].name = "Lato";
    fonts[2].file = files.fallback;
    fonts[2].name = "DejaVu Sans";
    if (TTF_Init() == 0) {
      // Remembers that TTF_Init succeeded, so that the destructor calls TTF_Quit only to match it.
      ttfReady = true;
    } else {
      Write(log,
            std::string("Text cannot be drawn: SDL_ttf did not start (") + TTF_GetError() + ")");
    }
  }

  ~Impl() {
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (Font& f : fonts) {
      if (f.ttf) TTF_CloseFont(f.ttf);
    }
    if (ttfReady) TTF_Quit();
  }

  // The font at a pixel size, opened on first use; nullptr when it cannot be had.
  TTF_Font* At(int which, int px) {
    Font& f = fonts[which];
    if (!ttfReady || f.failed) return nullptr;
    px = std::max(px, 1);
    if (!f.ttf) {
      if (!IsFile(f.file)) {
        f.failed = true;
        if (which != kFallbackFont) {
          Write(log, "Font not found: " + f.name + "; using " + fonts[kFallbackFont].name);
        }
        return nullptr;
      }
      f.ttf = TTF_OpenFont(f.file.c_str(), px);
      if (!f.ttf) {
        f.failed = true;
        Write(log, "Font could not be opened: " + f.file + " (" + TTF_GetError() + ")");
        return nullptr;
      }
      f.size = px;
    } else if (f.size != px) {
      // The handle is shared, so this also changes the size behind pointers returned earlier. Code
      // that mixes sizes must call At again before using a font.
      TTF_SetFontSize(f.ttf, px);
      f.size = px;
    }
    return f.ttf;
  }

  // The font a style uses, falling back to DejaVu when its own file is missing.
  int Primary(FontStyle style, int px) {
    // Tries the style's own font, then the fallback, and gives -1 when neither opens. The result
    // is an index for At, not a handle.
    int which = style == FontStyle::Title ? 0 : 1;
    if (At(which, px)) return which;
    if (At(kFallbackFont, px)) return kFallbackFont;
    return -1;
  }

  // Measures the whole string in one call, so kerning inside a piece counts, while nothing is
  // kerned across two pieces.
  float Measure(int font, int px, const std::string& text) {
    TTF_Font* f = At(font, px);
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return static_cast<float>(w);
  }

  TextLayout LayoutAt(std::string_view text, const TextStyle& style, float size, Vec2 box,
                      float scale);
};

namespace {

// A character with what it is drawn in.
struct Unit {
  std::string text;
  Color color;
  int font;
  enum Kind { Word, Space, Newline } kind;
};

// How far a piece's glyphs reach above and below its baseline, in pixels.
struct Reach {
  int above = 0, below = 0;
};
// Takes the extremes over all glyphs, with y pointing up from the baseline: maxy 15 and miny -4
// give above 15 and below 4. Both start at 0 and so are never negative. The font must already be
// at the wanted size.
Reach GlyphReach(TTF_Font* font, const std::string& text) {
  Reach r;
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = NextCodePoint(text, &pos);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
      r.above = std::max(r.above, maxy);
      r.below = std::max(r.below, -miny);
    }
  }
  return r;
}

// Joins text of the same colour and font into one piece, so that it is measured and drawn as one
// string. A new piece has x and width 0 until the width lambda in LayoutAt fills them in.
void AppendPiece(std::vector<TextPiece>& pieces, const std::string& text, Color color, int font) {
  if (!pieces.empty() && pieces.back().color == color && pieces.back().font == font) {
    pieces.back().text += text;
  } else {
    pieces.push_back({text, color, font, 0, 0});
  }
}

}  // namespace

TextLayout TextEngine::Impl::LayoutAt(std::string_view text, const TextStyle& style, float size,
                                      Vec2 box, float scale) {
  TextLayout layout;
  layout.size = size;
  layout.scale = scale;
  layout.font = style.font;
  layout.hAlign = style.hAlign;
  // Layout works in whole font pixels: size 12 at scale 1.5 gives 18. Measurements from here on
  // are in scaled pixels, which is why the box is multiplied by scale below.
  const int px = std::max(1, static_cast<int>(std::lround(size * scale)));
  layout.pixelSize = px;
  const int primary = Primary(style.font, px);
  if (primary < 0) {
    if (!loggedNoFont) {
      loggedNoFont = true;
      Write(log, "Text cannot be drawn: no font could be opened");
    }
    return layout;
  }
  // When the fallback already stands in for the style's font there is nothing further to fall back
  // to, and -1 turns the glyph lookup off.
  const int fallback = primary == kFallbackFont ? -1 : kFallbackFont;
  TTF_Font* main = At(primary, px);
  layout.lineHeight = TTF_FontLineSkip(main) * style.lineSpacing;
  layout.ascent = static_cast<float>(TTF_FontAscent(main));
  const float fontHeight = static_cast<float>(TTF_FontHeight(main));

  // Characters with their colour and font: the style's font where it has the glyph, else the
  // fallback where that has it.
  std::vector<ColorRun> runs;
  if (style.richText) {
    runs = ParseColorRuns(text, style.color);
  } else {
    runs.push_back({std::string(text), style.color});
  }
  std::vector<Unit> units;
  for (const ColorRun& run : runs) {
    size_t pos = 0;
    while (pos < run.text.size()) {
      size_t start = pos;
      char32_t cp = NextCodePoint(run.text, &pos);
      // Dropping the carriage return makes "\r\n" a single line break.
      if (cp == '\r') continue;
      if (cp == '\n') {
        units.push_back({"", run.color, primary, Unit::Newline});
        continue;
      }
      // A tab becomes one plain space.
      if (cp == ' ' || cp == '\t') {
        units.push_back({" ", run.color, primary, Unit::Space});
        continue;
      }
      int font = primary;
      // If neither font has the glyph, the character stays with the primary font.
      if (fallback >= 0 && !TTF_GlyphIsProvided32(main, cp)) {
        TTF_Font* fb = At(fallback, px);
        if (fb && TTF_GlyphIsProvided32(fb, cp)) font = fallback;
      }
      // U+FFFD takes three bytes in UTF-8, so one that consumed a single byte marks a malformed
      // byte. It is replaced by the proper encoding, which keeps the piece valid UTF-8 for
      // SDL_ttf.
      std::string piece = cp == 0xFFFD && pos - start == 1 ? std::string("\xEF\xBF\xBD")
                                                           : run.text.substr(start, pos - start);
      units.push_back({std::move(piece), run.color, font, Unit::Word});
    }
  }

  // Without wrapping the limit is infinite, so a line ends only at a newline.
  const float maxWidth =
      style.wrap ? std::max(box.x * scale, 1.0f) : std::numeric_limits<float>::infinity();
  // Besides returning the total, this stores each piece's x and width, so it must run on the final
  // pieces of a line.
  auto width = [&](std::vector<TextPiece>& pieces) {
    float x = 0;
    for (TextPiece& p : pieces) {
      p.x = x;
      p.width = Measure(p.font, px, p.text);
      x += p.width;
    }
    return x;
  };

  std::vector<TextPiece> line;
  // Spaces wait here until a word follows them on the same line. Those still waiting when a line
  // is committed are dropped, so trailing spaces do not add to its width or shift centred text.
  std::vector<TextPiece> pendingSpaces;
  bool wrapped = false;  // the current line starts where a long line was broken
  auto commit = [&] {
    TextLine done;
    // Measured before the move, which leaves line without its pieces.
    done.width = width(line);
    done.pieces = std::move(line);
    layout.lines.push_back(std::move(done));
    line.clear();
    pendingSpaces.clear();
  };

  size_t i = 0;
  while (i < units.size()) {
    const Unit& u = units[i];
    if (u.kind == Unit::Newline) {
      commit();
      wrapped = false;
      ++i;
      continue;
    }
    if (u.kind == Unit::Space) {
      // Spaces right after a wrap are skipped, while those at the start of the text or after a
      // newline are kept as indentation.
      if (!(wrapped && line.empty())) AppendPiece(pendingSpaces, u.text, u.color, u.font);
      ++i;
      continue;
    }
    // A word is a run of Word units, which may span several colours and fonts, so a colour tag
    // inside a word is no place to break it.
    size_t end = i;
    while (end < units.size() && units[end].kind == Unit::Word) ++end;
    // The whole word after the spaces before it, if it fits on this line.
    std::vector<TextPiece> trial = line;
    for (const TextPiece& s : pendingSpaces) AppendPiece(trial, s.text, s.color, s.font);
    for (size_t k = i; k < end; ++k)
      AppendPiece(trial, units[k].text, units[k].color, units[k].font);
    if (width(trial) <= maxWidth) {
      line = std::move(trial);
      pendingSpaces.clear();
      i = end;
      continue;
    }
    if (!line.empty()) {
      commit();
      wrapped = true;
      // i has not moved and line is now empty, so the next pass either fits the word or breaks it
      // up; it cannot come back here for the same word.
      continue;  // the word again, on a fresh line
    }
    // A word wider than the box on a line of its own: break it between characters.
    for (const TextPiece& s : pendingSpaces) AppendPiece(line, s.text, s.color, s.font);
    pendingSpaces.clear();
    for (size_t k = i; k < end; ++k) {
      std::vector<TextPiece> next = line;
      AppendPiece(next, units[k].text, units[k].color, units[k].font);
      // The check for an empty line lets a character wider than the box be placed anyway, so every
      // pass of the loop uses up one character.
      if (!line.empty() && width(next) > maxWidth) {
        commit();
        wrapped = true;
        AppendPiece(line, units[k].text, units[k].color, units[k].font);
      } else {
        line = std::move(next);
      }
    }
    i = end;
  }
  // Ends the last line. Text ending in a newline gets an empty line after it, "a\n" giving two
  // lines, while empty text gives none and keeps a height of 0.
  if (!line.empty() || !layout.lines.empty() || !units.empty()) commit();

  for (const TextLine& l : layout.lines) layout.width = std::max(layout.width, l.width);
  if (!layout.lines.empty()) {
    // Accents on capitals reach above the font's ascent, and a few descenders below its
    // descent: the block grows by that much so that its pixels stay inside the box.
    float above = 0, below = 0;
    for (const TextPiece& p : layout.lines.front().pieces) {
      above = std::max(above, GlyphReach(At(p.font, px), p.text).above - layout.ascent);
    }
    const float descent = fontHeight - layout.ascent;
    for (const TextPiece& p : layout.lines.back().pieces) {
      below = std::max(below, GlyphReach(At(p.font, px), p.text).below - descent);
    }
    // With ascent 20, font height 25 and line height 24, two lines whose glyphs reach 23 above and
    // 7 below get top 3 and height 3 + 24 + 25 + 2 = 54.
    layout.top = std::ceil(above);
    layout.height =
        layout.top + (layout.lines.size() - 1) * layout.lineHeight + fontHeight + std::ceil(below);
  }
  const float slack = 0.5f;
  // Half a pixel of slack absorbs rounding. Width is ignored only for text that neither wraps nor
  // sizes itself, which may run past the box and still count as fitting.
  layout.fits = layout.height <= box.y * scale + slack &&
                (layout.width <= box.x * scale + slack || (!style.wrap && !style.autoSize));
  return layout;
}

TextEngine::TextEngine(LogSink log, FontFiles files)
    : impl_(std::make_unique<Impl>(std::move(log), std::move(files))) {}

TextEngine::~TextEngine() = default;

// Tries to open a font at an arbitrary size, so the first call may load files and write to the
// log.
bool TextEngine::Ready() const {
  return impl_->Primary(FontStyle::Body, 16) >= 0 || impl_->Primary(FontStyle::Title, 16) >= 0;
}

const FontFiles& TextEngine::Files() const {
  return impl_->files;
}

float TextEngine::FitSize(std::string_view text, const TextStyle& style, Vec2 box, float scale) {
  int lo = static_cast<int>(std::ceil(std::max(style.minSize, 1.0f)));
  int hi = static_cast<int>(std::floor(std::max(style.maxSize, static_cast<float>(lo))));
  TextStyle sized = style;
  // Makes LayoutAt check the width even when the style does not wrap; otherwise a long single line
  // would count as fitting at any width.
  sized.autoSize = true;
  // The smallest size is returned even if it overflows, and the layout made from it then reports
  // fits as false.
  if (!impl_->LayoutAt(text, sized, static_cast<float>(lo), box, scale).fits) {
    return static_cast<float>(lo);
  }
  // Larger sizes take more room, so the sizes that fit are the ones up to some largest.
  while (lo < hi) {
    // Rounds up so that lo = mid always advances: with lo 10 and hi 11, mid is 11, whereas
    // rounding down would give 10 and loop forever.
    int mid = lo + (hi - lo + 1) / 2;
    if (impl_->LayoutAt(text, sized, static_cast<float>(mid), box, scale).fits) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<float>(lo);
}

TextLayout TextEngine::Layout(std::string_view text, const TextStyle& style, Vec2 box,
                              float scale) {
  float size = style.autoSize ? FitSize(text, style, box, scale) : style.size;
  return impl_->LayoutAt(text, style, size, box, scale);
}

// Asks only the font the style resolves to. LayoutAt may still draw a character missing there with
// the fallback.
bool TextEngine::HasGlyph(FontStyle style, char32_t cp) {
  int which = impl_->Primary(style, 16);
  if (which < 0) return false;
  return TTF_GlyphIsProvided32(impl_->At(which, 16), cp) != 0;
}

Image TextEngine::Rasterize(const TextLayout& layout) {
  Image image;
  image.width = static_cast<int>(std::ceil(layout.width));
  image.height = static_cast<int>(std::ceil(layout.height));
  if (image.width <= 0 || image.height <= 0) return Image{};
  // Starts fully transparent, with four bytes per pixel in the order red, green, blue, alpha.
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  const int px = layout.pixelSize;
  const int primary = impl_->Primary(layout.font, px);
  if (primary < 0) return Image{};
  const int primaryAscent = TTF_FontAscent(impl_->At(primary, px));

  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    float free = layout.width - line.width;
    float lineX = layout.hAlign == HAlign::Left     ? 0
                  : layout.hAlign == HAlign::Center ? free * 0.5f
                                                    : free;
    // Each line is rounded from its exact position, so a fractional line height does not build up
    // an error: top 3 and line height 24.5 give 3, 28 and 52.
    int top = static_cast<int>(std::lround(layout.top + li * layout.lineHeight));
    for (const TextPiece& piece : line.pieces) {
      TTF_Font* font = impl_->At(piece.font, px);
      if (!font || piece.text.find_first_not_of(' ') == std::string::npos) continue;
      // Drawn in white because only the coverage in the alpha channel is used; the piece's colour
      // is applied while blending.
      SDL_Surface* glyphs =
          TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!glyphs) continue;
      // Conversion makes a second surface with alpha in the top byte of each pixel. It is freed
      // separately below, and if it fails only the original is left to free.
      SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? glyphs
                              : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb) {
        const int ox = static_cast<int>(std::lround(lineX + piece.x));
        // SDL_ttf grows the surface upwards by what the glyphs reach above the ascent, which
        // moves the baseline down by as much.
        const int grown = std::max(0, GlyphReach(font, piece.text).above - TTF_FontAscent(font));
        // Puts the baselines of all fonts on one line at top + primaryAscent. With top 3, primary
        // ascent 20, this font's ascent 18 and grown 2, oy is 3, and the baseline lies at 3 + 18 +
        // 2 = 23, the same as 3 + 20.
        const int oy = top + primaryAscent - TTF_FontAscent(font) - grown;
        const float r = Clamp01(piece.color.r) * 255, g = Clamp01(piece.color.g) * 255,
                    b = Clamp01(piece.color.b) * 255, a = Clamp01(piece.color.a);
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
          int dy = oy + y;
          if (dy < 0 || dy >= image.height) continue;
          const uint32_t* row = reinterpret_cast<const uint32_t*>(
              static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
          for (int x = 0; x < argb->w; ++x) {
            int dx = ox + x;
            if (dx < 0 || dx >= image.width) continue;
            float sa = ((row[x] >> 24) & 0xFF) / 255.0f * a;
            // Skipping empty pixels also keeps oa above 0 for the division in mix.
            if (sa <= 0) continue;
            uint8_t* d = &image.rgba[(static_cast<size_t>(dy) * image.width + dx) * 4];
            // Straight-alpha "over": overlapping glyph edges of neighbouring pieces blend.
            float da = d[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            // Half-covered white over opaque black gives (255 * 0.5 + 0) / 1, rounded to 128. Over
            // an empty pixel da is 0 and the result is the piece's own colour.
            auto mix = [&](float s, uint8_t dc) {
              return static_cast<uint8_t>(std::lround((s * sa + dc * da * (1 - sa)) / oa));
            };
            d[0] = mix(r, d[0]);
            d[1] = mix(g, d[1]);
            d[2] = mix(b, d[2]);
            d[3] = static_cast<uint8_t>(std::lround(oa * 255));
          }
        }
        SDL_UnlockSurface(argb);
        if (argb != glyphs) SDL_FreeSurface(argb);
      }
      SDL_FreeSurface(glyphs);
    }
  }
  return image;
}

}  // namespace engine
