/*
 * Draws a frame: first the world's drawables, sorted and seen through the main camera, then the
 * interface nodes over them. Layout fills the registry's node list, and the graphics on each node
 * draw themselves with that node's matrix and alpha. Cameras and drawables enter the per-engine
 * registry when created and leave it when destroyed; its sorting and geometry buffers are reused
 * between draws. Upright images go to the device as rectangles or sprites, while turned ones are
 * built as triangles in local coordinates.
 */
#include "engine/draw_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render_device.h"
#include "engine/ui_button.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_text_input.h"
#include "engine/world_draw.h"
#include "ui_registry.h"

namespace engine {

namespace {

// Repeats the search only when the device or the path differs from the last call, so a picture
// drawn every frame is looked up once. The device is part of the key because an id found on one
// device need not fit another. An empty path gives the default id without asking the device.
PictureId LookUp(RenderDevice& device, const std::string& path, const RenderDevice*& cachedDevice,
                 std::string& cachedPath, PictureId& cachedId) {
  if (cachedDevice != &device || cachedPath != path) {
    cachedDevice = &device;
    cachedPath = path;
    cachedId = path.empty() ? PictureId{} : device.FindPicture(path);
  }
  return cachedId;
}

// The closed outline of a rounded rectangle, `inset` in from its edges.
void RoundedOutline(Rect r, float radius, float inset, std::vector<Vec2>& out) {
  out.clear();
  r = {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
  // The radius shrinks with the inset so the arcs keep their centres: radius 10 with inset 2
  // becomes 8. The upper limit of half the shorter side keeps neighbouring arcs from overlapping.
  radius = std::clamp(radius - inset, 0.0f, std::min(r.w, r.h) * 0.5f);
  const Vec2 centres[4] = {{r.Right() - radius, r.Top() - radius},
                           {r.x + radius, r.Top() - radius},
                           {r.x + radius, r.y + radius},
                           {r.Right() - radius, r.y + radius}};
  constexpr int kSteps = 6;
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= kSteps; ++i) {
      // Each corner sweeps 90 degrees in 15-degree steps, starting at 0 for the top right and
      // going on through top left, bottom left and bottom right, which matches the order of
      // centres. Both ends are included, so a corner gives 7 points and the outline 28.
      const float a = (corner * 90.0f + 90.0f * i / kSteps) * kDegToRad;
      out.push_back(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
    }
  }
}

}  // namespace

// ---- placement helpers ------------------------------------------------------------------------

bool UiDrawContext::AxisAligned(const UiNode& node, Rect* out) {
  const Affine2& m = node.matrix;
  // Rotation, skew, mirroring and zero scale all end here, and the output rectangle is then left
  // untouched.
  if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return false;
  const Vec2 lo = m.Apply(node.rect.Center() - Vec2{node.rect.w * 0.5f, node.rect.h * 0.5f});
  *out = {lo.x, lo.y, node.rect.w * m.a, node.rect.h * m.d};
  return true;
}

Rect UiDrawContext::Bounds(const UiNode& node) {
  const Rect& r = node.rect;
  const Vec2 c[4] = {node.matrix.Apply({r.x, r.y}), node.matrix.Apply({r.Right(), r.y}),
                     node.matrix.Apply({r.Right(), r.Top()}), node.matrix.Apply({r.x, r.Top()})};
  // After a turn any corner may be the outermost, so all four are compared: a unit square turned
  // by 45 degrees gets a box about 1.41 wide.
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// ---- images -----------------------------------------------------------------------------------

void UiImage::SetNativeSize() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  // Without a RectTransform or a picture name the size stays as it was.
  if (!rt || picture.empty()) return;
  auto& catalog = UiRegistry::Of(engine()).Catalog(engine());
  rt->size = catalog.Info(catalog.Find(picture)).nativeSize;
}

void UiImage::SetPictureAtNativeSize(std::string path) {
  picture = std::move(path);
  SetNativeSize();
}

void UiImage::Draw(UiDrawContext& context, const UiNode& node) {
  const Color tint = ShownColor(node.alpha);
  RenderDevice& device = context.device();
  const ImageFill fill{fillMethod, fillAmount(), fillOrigin, fillClockwise};
  // An image filled to nothing shows no outline either, because this returns before both.
  if (fill.method != FillMethod::None && fill.amount <= 0) return;
  Rect rect;
  const bool aligned = UiDrawContext::AxisAligned(node, &rect);

  if (picture.empty()) {
    if (tint.a > 0) {
      // The rectangle is already scaled, so the radius must be too: 8 at scale 1.5 becomes 12.
      // Rounded corners apply only when no fill method is set.
      if (aligned && fill.method == FillMethod::None && cornerRadius > 0)
        device.DrawRoundedRect(rect, cornerRadius * node.matrix.d, tint);
      else if (aligned && fill.method == FillMethod::None)
        device.DrawRect(rect, tint);
      else if (aligned)
        device.DrawImage({}, rect, tint, fill);
      else {
        GeometryBuilder& g = UiRegistry::Of(engine()).geometry;
        // The builder is shared by the whole engine and would otherwise still hold the shape of an
        // earlier image.
        g.Clear();
        if (cornerRadius > 0 && fill.method == FillMethod::None)
          g.AddRoundedRect(node.rect, cornerRadius, tint);
        else
          g.AddFilledRect(node.rect, tint, fill);
        device.DrawTriangles({}, g.vertices, g.indices, node.matrix);
      }
    }
    Color line = outlineColor;
    // The outline fades with the node but not with the tint, so a fully transparent image can
    // still show its border.
    line.a *= node.alpha;
    if (outlineWidth > 0 && line.a > 0) {
      // An upright outline is built from the scaled rectangle, so its widths are scaled here. A
      // turned one is built in local coordinates and its points go through the matrix below.
      const float scale = aligned ? node.matrix.d : 1;
      const Rect r = aligned ? rect : node.rect;
      static thread_local std::vector<Vec2> points;
      if (cornerRadius > 0) {
        RoundedOutline(r, cornerRadius * scale, outlineWidth * scale * 0.5f, points);
      } else {
        const float i = outlineWidth * scale * 0.5f;
        points = {{r.x + i, r.y + i},
                  {r.Right() - i, r.y + i},
                  {r.Right() - i, r.Top() - i},
                  {r.x + i, r.Top() - i}};
      }
      if (!aligned)
        for (Vec2& p : points) p = node.matrix.Apply(p);
      const float w = outlineWidth * scale;
      device.DrawPolyline(points, {w, w, line, line, true});
    }
    return;
  }

  if (tint.a <= 0) return;
  const PictureId id = LookUp(device, picture, cachedDevice_, cachedPath_, cachedId_);
  Rect local = node.rect;
  if (preserveAspect) {
    const Vec2 native = device.NativeSize(id);
    if (native.x > 0 && native.y > 0) {
      // The smaller ratio makes the whole picture fit: 200 by 100 in a 100 by 100 rectangle gives
      // 0.5, so it shows as 100 by 50, centred.
      const float k = std::min(local.w / native.x, local.h / native.y);
      const Vec2 c = local.Center();
      local = {c.x - native.x * k * 0.5f, c.y - native.y * k * 0.5f, native.x * k, native.y * k};
    }
  }
  if (aligned) {
    // Computed again from local, since preserving the aspect may have made it smaller than the
    // rectangle found above.
    const Vec2 lo = node.matrix.Apply({local.x, local.y});
    const Rect shown{lo.x, lo.y, local.w * node.matrix.a, local.h * node.matrix.d};
    if (fill.method == FillMethod::None) {
      // The plain case as a sprite: the same quad, without the fill's cut-out polygon.
      SpriteDraw sprite;
      sprite.picture = id;
      sprite.transform = Affine2::Translation(shown.x, shown.y);
      sprite.size = {shown.w, shown.h};
      // With the pivot at zero the sprite starts at the corner given by its transform, which is
      // the lower left of shown.
      sprite.pivot = {0, 0};
      sprite.tint = tint;
      device.DrawSprite(sprite);
    } else {
      device.DrawImage(id, shown, tint, fill);
    }
    return;
  }
  GeometryBuilder& g = UiRegistry::Of(engine()).geometry;
  g.Clear();
  g.AddFilledRect(local, tint, fill);
  device.DrawTriangles(id, g.vertices, g.indices, node.matrix);
}

// ---- texts ------------------------------------------------------------------------------------

void Text::Draw(UiDrawContext& context, const UiNode& node) {
  if (text.empty() || node.alpha <= 0) return;
  Rect box;
  float scale;
  if (UiDrawContext::AxisAligned(node, &box)) {
    scale = node.matrix.d;
  } else {
    // A turned text is drawn upright in the box around it.
    box = UiDrawContext::Bounds(node);
    // The determinant is the change in area, so its root is an even scale that a rotation does not
    // alter: stretching by 2 and 8 gives 4.
    scale = std::sqrt(std::fabs(node.matrix.Determinant()));
  }
  if (scale <= 0 || box.w <= 0 || box.h <= 0) return;
  context.device().DrawText(text, Style(scale), box, node.alpha);
}

namespace {

// The blinking caret of a focused text field, after the text's last line.
void DrawCaret(UiDrawContext& context, const TextInputField& field) {
  // The caret shows in the first half of each second. Unscaled time keeps it blinking while game
  // time is slowed or stopped.
  if (std::fmod(context.engine().unscaledTime(), 1.0) >= 0.5) return;
  const Text* text = field.textComponent.get();
  if (!text || !text->isActiveAndEnabled()) return;
  std::optional<UiNode> node = UiSystem::NodeOf(context.engine(), text->gameObject());
  Rect box;
  // No caret is drawn for a text without a laid-out node or for a turned one.
  if (!node || !UiDrawContext::AxisAligned(*node, &box)) return;
  const float scale = node->matrix.d;
  const TextStyle style = text->Style(scale);
  // An empty field is not measured; it counts as no width and one line of height, so the caret
  // stands where typing will begin.
  const Vec2 size = field.value().empty()
                        ? Vec2{0, style.size}
                        : context.device().MeasureText(field.value(), style, {box.w, box.h});
  const float h = std::max(size.y, style.size);
  // The caret follows the right edge of the text: centred text 40 wide in a box from 0 to 100 ends
  // at 70. Right-aligned text ends at the box's edge whatever its length.
  float x = style.hAlign == HAlign::Left     ? box.x + size.x
            : style.hAlign == HAlign::Center ? box.x + (box.w + size.x) * 0.5f
                                             : box.Right();
  float y = style.vAlign == VAlign::Top      ? box.Top() - h
            : style.vAlign == VAlign::Middle ? box.y + (box.h - h) * 0.5f
                                             : box.y;
  Color c = style.color;
  c.a *= node->alpha;
  context.device().DrawRect({x + 3 * scale, y, 3 * scale, h}, c);
}

}  // namespace

// ---- camera and world drawables ----------------------------------------------------------------

void Camera::OnCreated() {
  UiRegistry::Of(engine()).cameras.push_back(Ref<Camera>(this));
}

void Camera::OnDestroyed() {
  std::erase_if(UiRegistry::Of(engine()).cameras,
                [this](const Ref<Camera>& c) { return c.id() == id(); });
}

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  // Cameras are listed in creation order, so the oldest active one wins.
  for (const Ref<Camera>& c : UiRegistry::Of(Engine::Current()).cameras)
    if (c && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

double Camera::Now() const {
  return useUnscaledTime ? engine().unscaledTime() : engine().time();
}

void Camera::Shake(int preset) {
  // An unknown preset is logged and leaves a running shake as it is.
  if (preset < 0 || preset >= static_cast<int>(shakePresets.size())) {
    engine().log().Write("Camera has no shake preset " + std::to_string(preset));
    return;
  }
  shakePreset_ = preset;
  shakeStart_ = Now();
}

bool Camera::shaking() const {
  // Checked against the list again because the presets may have changed since Shake stored the
  // index.
  return shakePreset_ >= 0 && shakePreset_ < static_cast<int>(shakePresets.size()) &&
         Now() - shakeStart_ < shakePresets[shakePreset_].duration;
}

Vec2 Camera::ShakeOffset() const {
  if (!shaking() || shakeStrength <= 0) return {};
  const ShakePreset& p = shakePresets[shakePreset_];
  const float t = static_cast<float>(Now() - shakeStart_);
  // The swing dies away evenly: 0.25 s into a shake of 0.5 s, half the strength is left.
  const float fade = p.duration > 0 ? 1 - t / p.duration : 0;
  const float phase = 2 * kPi * p.frequency * t;
  // Two swings at unrelated rates, so the shake does not look like a straight line.
  return Vec2{std::sin(phase), std::sin(phase * 1.37f + 1.1f) * 0.6f} *
         (p.amplitude * shakeStrength * fade);
}

Affine2 Camera::WorldToScreenMatrix() const {
  const ScreenSize& screen = engine().screen();
  // The orthographic size is half the visible height in world units: 5 on a screen 1080 high gives
  // 108 pixels a unit. A size of zero or less falls back to one pixel a unit.
  const float s = orthographicSize > 0 ? screen.height / (2 * orthographicSize) : 1;
  const Vec2 centre = transform().position().xy() + ShakeOffset();
  // The offsets put the camera's centre in the middle of the screen. The shake moves that centre,
  // so it shifts the world and not the interface.
  return {s, 0, 0, s, screen.width * 0.5f - s * centre.x, screen.height * 0.5f - s * centre.y};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
  return WorldToScreenMatrix().Apply(world);
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  // Uses the same matrix as drawing, shake included, so a point on the screen maps to what is
  // shown there.
  return WorldToScreenMatrix().Inverse().Apply(screen);
}

void WorldDrawable::OnCreated() {
  UiRegistry::Of(engine()).drawables.push_back(Ref<WorldDrawable>(this));
}

void WorldDrawable::OnDestroyed() {
  std::erase_if(UiRegistry::Of(engine()).drawables,
                [this](const Ref<WorldDrawable>& d) { return d.id() == id(); });
}

void SpriteRenderer::DrawWorld(RenderDevice& device, const Affine2& view) {
  if (color.a <= 0) return;
  SpriteDraw s;
  s.picture = LookUp(device, picture, cachedDevice_, cachedPath_, cachedId_);
  // The object's own transform applies first, then the camera's view.
  s.transform = view * transform().WorldMatrix();
  s.size = size;
  s.pivot = pivot;
  s.tint = color;
  s.flipX = flipX;
  s.flipY = flipY;
  device.DrawSprite(s);
}

// ---- the pass ---------------------------------------------------------------------------------

Color DrawSystem::ClearColor(Engine& engine) {
  if (Camera* cam = Camera::main()) return cam->backgroundColor;
  return Color::FromBytes(14, 17, 38);
}

DrawCounts DrawSystem::Draw(Engine& engine, RenderDevice& device) {
  DrawCounts counts;
  auto& reg = UiRegistry::Of(engine);

  // World: sorted by layer, order in layer, then creation (a stable sort over creation order).
  reg.sorted.clear();
  for (const Ref<WorldDrawable>& d : reg.drawables)
    if (d && d->isActiveAndEnabled()) reg.sorted.push_back(d.get());
  StableSortInPlace(reg.sorted.begin(), reg.sorted.end(),
                    [](const WorldDrawable* a, const WorldDrawable* b) {
                      if (a->sortingLayer != b->sortingLayer)
                        return a->sortingLayer < b->sortingLayer;
                      return a->orderInLayer < b->orderInLayer;
                    });
  const Camera* cam = Camera::main();
  // With no active camera, world units are taken as screen units, with the origin at the corner.
  const Affine2 view = cam ? cam->WorldToScreenMatrix() : Affine2::Identity();
  for (WorldDrawable* d : reg.sorted) {
    d->DrawWorld(device, view);
    ++counts.world;
  }

  // Interface: canvases in sorting order, each in hierarchy order.
  UiSystem::Layout(engine, reg.drawNodes);
  UiDrawContext context(engine, device);
  // The focus ring goes over the focused button and what it holds, under whatever comes next.
  const Button* focus = reg.focusShown ? reg.focus.get() : nullptr;
  // Points into drawNodes, so that list must not be changed while the loop below runs.
  const UiNode* ringNode = nullptr;
  auto drawRing = [&] {
    if (!ringNode) return;
    Color color = reg.focusRing;
    color.a *= ringNode->alpha;
    const float w = reg.focusRingWidth;
    Rect r = UiDrawContext::Bounds(*ringNode);
    // The ring's box is two line widths larger on each side: with a width of 3 it grows by 6 at
    // every edge and by 12 across.
    r = {r.x - 2 * w, r.y - 2 * w, r.w + 4 * w, r.h + 4 * w};
    static thread_local std::vector<Vec2> points;
    RoundedOutline(r, 4 * w, w * 0.5f, points);
    if (color.a > 0) device.DrawPolyline(points, {w, w, color, color, true});
    // Cleared so that the ring is drawn once, not again at each later node.
    ringNode = nullptr;
  };
  for (const UiNode& node : reg.drawNodes) {
    // Nodes come in hierarchy order, so the first one no deeper than the button lies outside it:
    // for a button at depth 2, children at 3 are passed over and the next node at 2 or less draws
    // the ring first.
    if (ringNode && node.depth <= ringNode->depth) drawRing();
    if (focus && node.object == &focus->gameObject()) ringNode = &node;
    if (node.alpha <= 0) continue;
    const auto& components = node.object->components();
    // Every button on the node sets its look before any graphic is drawn, so the change shows in
    // this frame whatever the order of the components.
    for (const auto& c : components)
      if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled()) b->ApplyLook();
    for (const auto& c : components) {
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) {
        g->Draw(context, node);
        ++counts.graphics;
      }
    }
    for (const auto& c : components)
      if (auto* f = dynamic_cast<TextInputField*>(c.get()); f && f->focused())
        DrawCaret(context, *f);
  }
  // If the focused button or something inside it was the last node, no later node has triggered
  // the ring.
  drawRing();
  return counts;
}

// Draw itself neither begins nor ends a frame; this wraps it in both and clears to the main
// camera's colour.
DrawCounts DrawSystem::DrawFrame(Engine& engine, RenderDevice& device) {
  device.BeginFrame(ClearColor(engine));
  DrawCounts counts = Draw(engine, device);
  device.EndFrame();
  return counts;
}

}  // namespace engine
