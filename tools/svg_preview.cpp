// Renders SVG pictures through SDL2_image's own loader (the one the game uses) into one PNG
// contact sheet, so that artwork is judged as the game will rasterise it.
//
// Built with the project: the target svg_preview (for example build/tools/svg_preview).
//            -o /tmp/svg_preview
// Use:   svg_preview [-o sheet.png] [--cell N] [--cols N] [--bg RRGGBB] [--checker] [--native]
//                    file.svg...
//   --cell N   each picture is fitted into an N x N cell (default 160); --native keeps native size
//   --cols N   pictures per row (default 8); --pad N  gap between cells (default 8; 0 shows
//              whether a tiling picture repeats cleanly when it is listed several times)
//   --bg       sheet colour (default 101426, the game's night panel colour)
//   --checker  draws a checker under each cell to show transparent parts
// A picture that fails to load is reported and leaves its cell red, and the exit status is 1.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string out = "sheet.png";
  int cell = 160;
  int cols = 8;
  int pad = 8;
  bool native = false;
  bool checker = false;
  Uint32 bg = 0x101426;
  std::vector<std::string> files;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "-o") {
      const char* v = next();
      if (!v) return false;
      o.out = v;
    } else if (a == "--cell") {
      const char* v = next();
      if (!v) return false;
      o.cell = std::max(8, std::atoi(v));
    } else if (a == "--cols") {
      const char* v = next();
      if (!v) return false;
      o.cols = std::max(1, std::atoi(v));
    } else if (a == "--bg") {
      const char* v = next();
      if (!v) return false;
      o.bg = static_cast<Uint32>(std::strtoul(v, nullptr, 16));
    } else if (a == "--pad") {
      const char* v = next();
      if (!v) return false;
      o.pad = std::max(0, std::atoi(v));
    } else if (a == "--native") {
      o.native = true;
    } else if (a == "--checker") {
      o.checker = true;
    } else {
      o.files.push_back(a);
    }
  }
  return !o.files.empty();
}

// Loads once at native size to learn the aspect, then again at the size that fits the cell.
SDL_Surface* LoadFitted(const std::string& path, int cell, bool native) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* probe = IMG_LoadSizedSVG_RW(rw, 0, 0);
  SDL_RWclose(rw);
  if (!probe) return nullptr;
  int w = probe->w, h = probe->h;
  SDL_FreeSurface(probe);
  if (native) {
    rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    return s;
  }
  const double k = std::min(static_cast<double>(cell) / w, static_cast<double>(cell) / h);
  const int fw = std::max(1, static_cast<int>(w * k));
  const int fh = std::max(1, static_cast<int>(h * k));
  rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, fw, fh);
  SDL_RWclose(rw);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: svg_preview [-o out.png] [--cell N] [--cols N] [--bg RRGGBB] "
                 "[--pad N] [--checker] [--native] file.svg...\n");
    return 2;
  }
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<SDL_Surface*> pics;
  int failures = 0;
  int cellW = o.cell, cellH = o.cell;
  for (const auto& f : o.files) {
    SDL_Surface* s = LoadFitted(f, o.cell, o.native);
    if (!s) {
      std::fprintf(stderr, "cannot load %s: %s\n", f.c_str(), IMG_GetError());
      ++failures;
    } else if (o.native) {
      cellW = std::max(cellW, s->w);
      cellH = std::max(cellH, s->h);
    }
    pics.push_back(s);
  }
  const int pad = o.pad;
  const int cols = std::min<int>(o.cols, static_cast<int>(pics.size()));
  const int rows = (static_cast<int>(pics.size()) + cols - 1) / cols;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(
      0, cols * (cellW + pad) + pad, rows * (cellH + pad) + pad, 32, SDL_PIXELFORMAT_RGBA32);
  if (!sheet) {
    std::fprintf(stderr, "cannot make the sheet: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(sheet, nullptr,
               SDL_MapRGB(sheet->format, (o.bg >> 16) & 255, (o.bg >> 8) & 255, o.bg & 255));
  for (size_t i = 0; i < pics.size(); ++i) {
    const int cx = pad + static_cast<int>(i % cols) * (cellW + pad);
    const int cy = pad + static_cast<int>(i / cols) * (cellH + pad);
    if (o.checker) {
      for (int y = 0; y < cellH; y += 16) {
        for (int x = 0; x < cellW; x += 16) {
          SDL_Rect r{cx + x, cy + y, std::min(16, cellW - x), std::min(16, cellH - y)};
          const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
          SDL_FillRect(sheet, &r,
                       SDL_MapRGB(sheet->format, dark ? 60 : 90, dark ? 60 : 90, dark ? 70 : 100));
        }
      }
    }
    SDL_Surface* s = pics[i];
    if (!s) {
      SDL_Rect r{cx, cy, cellW, cellH};
      SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, 200, 0, 0));
      continue;
    }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{cx + (cellW - s->w) / 2, cy + (cellH - s->h) / 2, s->w, s->h};
    SDL_BlitSurface(s, nullptr, sheet, &dst);
    SDL_FreeSurface(s);
  }
  if (IMG_SavePNG(sheet, o.out.c_str()) != 0) {
    std::fprintf(stderr, "cannot write %s: %s\n", o.out.c_str(), IMG_GetError());
    failures++;
  }
  SDL_FreeSurface(sheet);
  SDL_Quit();
  return failures == 0 ? 0 : 1;
}
