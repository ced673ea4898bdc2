// Renders fighters into a PNG contact sheet, headless, through the game's own skeleton runtime,
// figure painter and drawing device: one row per animation, sampled at evenly spaced times.
//
// Built with the project: the target figure_preview (for example build/tools/figure_preview).
// Use:
//   figure_preview [-o sheet.png] [--skeleton Fighter] [--skin sword1] [--hat hat4]
//                  [--bracelet bracelet2] [--mask Textures/skin3 | --mask-color RRGGBB]
//                  [--effect shine|gold|lightning] [--tint RRGGBB] [--flip]
//                  [--frames N] [--cell PX] [--scale PX_PER_UNIT] [--at SECONDS]
//                  Anim[,Anim...]...
// Each animation gets a row of N frames from its start to its end (--at picks one time instead).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/figures/fighter_figure.h"
#include "content/figures/weapon_glow.h"
#include "engine/render_device.h"
#include "engine/sprite_effect.h"
#include "engine/text.h"
#include "engine/window.h"
#include "skeleton/figure_paint.h"
#include "skeleton/skeleton_animation.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/skeleton_mesh.h"

using namespace engine;

namespace {

// Draws poses of a skeleton into a grid of cells and saves it as one picture. Parse fills Options
// from the command line, and main loads the skeleton, sizes an offscreen window to fit the grid
// and paints the cells in order. Each cell poses a new skeleton, has the painter fill a base and a
// glow list, and sends both to the device. The exit code is 2 for wrong usage, 1 when loading,
// opening the window or saving fails, and 0 otherwise.
struct Options {
  std::string out = "figures.png";
  std::string skeleton = "Fighter";
  std::string skin, hat, bracelet, mask;
  Color maskColor;
  bool useMaskColor = false;
  // -1 means no effect; 0 to 2 are cast to WeaponEffect and also index the accent tints in main.
  int effect = -1;
  Color tint = Color::White();
  bool flip = false;
  int frames = 6;
  int cell = 220;
  float scale = 90;
  // Any negative time means spreading the frames over the whole animation.
  float at = -1;
  std::vector<std::string> anims;
};

Color Hex(const char* s) {
  // "ff8000" becomes 255, 128, 0. Text that is not hexadecimal parses as 0, which is black.
  unsigned v = static_cast<unsigned>(std::strtoul(s, nullptr, 16));
  return Color::FromBytes((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value, so the loop does not read it again as an argument. It is called only
    // after the option's name has matched. With no argument left it returns null, every later
    // branch fails too, and the option ends in the final else as wrong usage.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "-o" && (v = next())) {
      o.out = v;
    } else if (a == "--skeleton" && (v = next())) {
      o.skeleton = v;
    } else if (a == "--skin" && (v = next())) {
      o.skin = v;
    } else if (a == "--hat" && (v = next())) {
      o.hat = v;
    } else if (a == "--bracelet" && (v = next())) {
      o.bracelet = v;
    } else if (a == "--mask" && (v = next())) {
      o.mask = v;
    } else if (a == "--mask-color" && (v = next())) {
      o.maskColor = Hex(v);
      o.useMaskColor = true;
    } else if (a == "--tint" && (v = next())) {
      o.tint = Hex(v);
    } else if (a == "--effect" && (v = next())) {
      std::string e = v;
      // Any word other than shine or gold selects lightning.
      o.effect = e == "shine" ? 0 : e == "gold" ? 1 : 2;
    } else if (a == "--flip") {
      o.flip = true;
    } else if (a == "--frames" && (v = next())) {
      // At least one frame, because the count becomes the number of columns, which main divides
      // by; atoi gives 0 for text that is no number.
      o.frames = std::max(1, std::atoi(v));
    } else if (a == "--cell" && (v = next())) {
      o.cell = std::max(40, std::atoi(v));
    } else if (a == "--scale" && (v = next())) {
      o.scale = static_cast<float>(std::atof(v));
    } else if (a == "--at" && (v = next())) {
      o.at = static_cast<float>(std::atof(v));
    } else if (!a.empty() && a[0] != '-') {
      size_t start = 0;
      // Empty names are skipped: "Idle,,Run" adds Idle and Run. At the last name comma is set to
      // the length, so start ends one past it and the loop stops.
      while (start <= a.size()) {
        size_t comma = a.find(',', start);
        if (comma == std::string::npos) comma = a.size();
        if (comma > start) o.anims.push_back(a.substr(start, comma - start));
        start = comma + 1;
      }
    } else {
      return false;
    }
  }
  // At least one animation is required, which also keeps the grid in main from having no columns
  // or rows.
  return !o.anims.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: figure_preview [options] Anim[,Anim...]\n");
    return 2;
  }
  const std::filesystem::path assets = std::filesystem::path(SOULSTREET_ASSET_DIR);
  std::shared_ptr<const SkeletonData> data;
  try {
    data = LoadSkeletonData(assets / "Skeletons" / (o.skeleton + ".json"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const int labelH = 26;
  // With a fixed time each animation needs one cell, up to six to a row, and the rows are rounded
  // up: 8 animations give 6 columns and (8 + 5) / 6 = 2 rows. Otherwise each animation fills a row
  // of its own.
  const int cols = o.at >= 0 ? std::min<int>(static_cast<int>(o.anims.size()), 6) : o.frames;
  const int rows = o.at >= 0 ? (static_cast<int>(o.anims.size()) + cols - 1) / cols
                             : static_cast<int>(o.anims.size());
  const int w = cols * o.cell, h = rows * (o.cell + labelH);
  WindowConfig wc;
  wc.backend = WindowBackend::Offscreen;
  wc.width = w;
  wc.height = h;
  // The design size equals the pixel size, so the coordinates below are pixels.
  wc.designSize = {static_cast<float>(w), static_cast<float>(h)};
  auto window = OpenWindow(wc);
  if (!window) return 1;
  RenderConfig rc;
  rc.assetRoot = assets;
  auto device = window->CreateRenderDevice(rc);
  device->BeginFrame(Color::FromBytes(24, 26, 38));

  FigurePainter painter(*data, game::FighterPaintRoles());
  DrawList base, glow;
  std::vector<Vertex> verts;
  TextStyle label;
  label.size = 15;
  label.hAlign = HAlign::Center;
  label.color = Color::FromBytes(200, 205, 220);

  // Runs on across animations. Without --at each one takes exactly as many cells as there are
  // columns, so the next starts a new row.
  int cellIndex = 0;
  for (size_t ai = 0; ai < o.anims.size(); ++ai) {
    const Animation* anim = data->FindAnimation(o.anims[ai]);
    const int n = o.at >= 0 ? 1 : o.frames;
    for (int f = 0; f < n; ++f, ++cellIndex) {
      const int col = cellIndex % cols, row = cellIndex / cols;
      const float cx = col * o.cell + o.cell * 0.5f;
      // y grows upwards, so the first row has the highest ground line. For one row of 220 px
      // cells, h is 246 and ground is 246 - 246 + 26 + 26.4 = 52.4: the label strip takes the
      // lowest 26 px and the feet stand 26.4 px above it.
      const float ground = h - (row + 1) * (o.cell + labelH) + labelH + o.cell * 0.12f;
      device->DrawRect(
          {col * o.cell + 2.0f, ground - o.cell * 0.12f + 2, o.cell - 4.0f, o.cell - 4.0f},
          Color::FromBytes(32, 35, 52));
      device->DrawRect({col * o.cell + 8.0f, ground - 2, o.cell - 16.0f, 2},
                       Color::FromBytes(60, 64, 90));
      // An unknown name still uses up its cells, so the rows after it stay aligned.
      if (!anim) {
        device->DrawText("missing " + o.anims[ai], label,
                         {col * o.cell + 0.0f, ground + o.cell * 0.4f, o.cell + 0.0f, 30});
        continue;
      }
      // The first frame shows the start and the last the exact end: six frames of a 1 s animation
      // fall at 0, 0.2, 0.4, 0.6, 0.8 and 1. A single frame takes time 0, which avoids dividing by
      // n - 1 = 0.
      const float t =
          o.at >= 0 ? o.at : (n == 1 ? 0.0f : anim->duration * f / static_cast<float>(n - 1));
      // Built anew for each cell, so no pose or attachment carries over from the one before.
      SkeletonAnimation sa(data);
      Skeleton& sk = sa.GetSkeleton();
      if (!o.skin.empty() && !sk.SetSkin(o.skin))
        std::fprintf(stderr, "no skin %s\n", o.skin.c_str());
      if (!o.hat.empty()) sk.SetAttachment("Hat", "Items/" + o.hat);
      if (!o.bracelet.empty()) sk.SetAttachment("Bracer", "Items/" + o.bracelet);
      sk.SetFlipX(o.flip);
      sa.State().SetDefaultMix(0);
      TrackEntry* e = sa.State().SetAnimation(0, *anim, true);
      // At exactly the full duration a looping track would wrap round to its first pose; without
      // the loop it holds the last one.
      if (e && o.at < 0 && f == n - 1) e->SetLoop(false);
      sa.Update(t);
      FigureLook look;
      look.tint = o.tint;
      look.maskTexture = o.mask;
      look.maskColor = o.maskColor;
      look.useMaskColor = o.useMaskColor;
      // Declared outside the if because look keeps a pointer to it until Paint has run.
      StripGlow g;
      if (o.effect >= 0) {
        // The glow has its own clock, independent of the pose: six frames sample it from 0.2 to
        // about 2.37. With --at, f stays 0 and the time is always 0.2.
        g = game::GlowCurveOf(static_cast<game::WeaponEffect>(o.effect))(2.6 * f / n + 0.2);
        look.glow = &g;
        static const Color tints[] = {Color::White(), Color(1.0f, 0.84f, 0.45f),
                                      Color(0.8f, 0.92f, 1.0f)};
        look.accentTint = tints[o.effect];
      }
      // The lists are reused, so without clearing them the earlier figures would be drawn again.
      base.Clear();
      glow.Clear();
      // Scales first and then moves, which puts the skeleton's origin on the ground line in the
      // middle of the cell.
      const Affine2 view =
          Affine2::Translation(cx, ground) * Affine2::Compose({0, 0}, 0, {o.scale, o.scale});
      painter.Paint(sk, look, base, glow, view);
      // Each batch is sent with a copy of only its own vertices, so its indices have to count from
      // the batch's first vertex, not from the start of the list.
      auto drawList = [&](const DrawList& list) {
        for (const DrawBatch& b : list.batches) {
          verts.clear();
          for (int i = 0; i < b.vertexCount; ++i) {
            const DrawVertex& v = list.vertices[static_cast<size_t>(b.firstVertex + i)];
            verts.push_back({{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
          }
          std::vector<int> idx(list.indices.begin() + b.firstIndex,
                               list.indices.begin() + b.firstIndex + b.indexCount);
          device->DrawMesh(b.texture, verts, idx);
        }
      };
      drawList(base);
      // The glow adds its light to the figure already drawn, so it comes second. Alpha blending is
      // restored afterwards for the label and the next cell.
      device->SetBlendMode(BlendMode::Additive);
      drawList(glow);
      device->SetBlendMode(BlendMode::Alpha);
      char text[128];
      std::snprintf(text, sizeof text, "%s %.2f", o.anims[ai].c_str(), t);
      device->DrawText(text, label,
                       {col * o.cell + 0.0f, ground - o.cell * 0.12f - labelH + 4.0f, o.cell + 0.0f,
                        labelH - 2.0f});
    }
  }
  // The picture is taken while the frame is still open, before EndFrame.
  const bool ok = device->SaveScreenshot(o.out);
  device->EndFrame();
  return ok ? 0 : 1;
}
