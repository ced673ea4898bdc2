// Rasterises the game's SVG icon at the pixel sizes desktops look for, with SDL2_image's own
// loader, so the installed PNG icons are the same drawing as the scalable one.
//
// Use: icon_export icon.svg SIZE out.png

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: icon_export icon.svg SIZE out.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 8 || size > 4096) {
    std::fprintf(stderr, "icon_export: size %s is not between 8 and 4096\n", argv[2]);
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "icon_export: %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, size, size);
  SDL_RWclose(in);
  if (!picture) {
    std::fprintf(stderr, "icon_export: %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  const int saved = IMG_SavePNG(picture, argv[3]);
  SDL_FreeSurface(picture);
  if (saved != 0) {
    std::fprintf(stderr, "icon_export: %s: %s\n", argv[3], IMG_GetError());
    return 1;
  }
  return 0;
}
