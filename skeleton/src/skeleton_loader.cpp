// Reads skeleton documents (docs/skeleton-format.md). The reader is strict: an unknown member,
// a misspelt name or keys out of time order stop the load with a message that names the file
// and the place, because a rig that silently loses a bone is much harder to track down.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/json_document.h"
#include "skeleton/skeleton_data.h"
#include "tessellate.h"

namespace engine {
namespace {

using nlohmann::json;

// Turns skeleton JSON into constant SkeletonData, or throws SkeletonLoadError. Reader checks
// single values and adds the source name to error messages; the free functions read one section
// each. The sections depend on each other: slots need bones, skins need slots, setup attachments
// need skins, and animations need all of these. BuildIndex runs between the steps so that the next
// one can look up names. Lists of skins and animations follow the JSON library's sorted key order,
// not the order in the file.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // An empty place is left out of the message; otherwise it reads like rig.json: bones[2]: missing
  // "name". Because this never returns, callers can use a value right after its check.
  [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
    throw SkeletonLoadError(source_ + ": " + (where.empty() ? "" : where + ": ") + problem);
  }

  void ExpectObject(const json& j, const std::string& where) const {
    if (!j.is_object()) Fail(where, "expected an object");
  }
  void ExpectArray(const json& j, const std::string& where) const {
    if (!j.is_array()) Fail(where, "expected an array");
  }

  // Also proves that the value is an object, so callers can go on to look up members without a
  // check of their own.
  void Members(const json& j, const std::string& where,
               std::initializer_list<std::string_view> allowed) const {
    ExpectObject(j, where);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
        Fail(where, "unknown member \"" + it.key() + "\"");
      }
    }
  }

  float Number(const json& j, const char* key, float fallback, const std::string& where) const {
    auto it = j.find(key);
    // The fallback stands in for an absent member only; an explicit null or a string is an error.
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v)) Fail(where, std::string("\"") + key + "\" must be finite");
    return static_cast<float>(v);
  }

  float RequiredNumber(const json& j, const char* key, const std::string& where) const {
    // Presence is checked first, so the fallback of 0 passed below is never used.
    if (!j.contains(key)) Fail(where, std::string("missing \"") + key + "\"");
    return Number(j, key, 0, where);
  }

  int Integer(const json& j, const char* key, int fallback, const std::string& where) const {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // A value written as 3.0 is refused too, since the library stores it as a floating-point
    // number.
    if (!it->is_number_integer())
      Fail(where, std::string("\"") + key + "\" must be a whole number");
    const auto v = it->get<long long>();
    // The value is read in a wider type so that the range can be checked before it is narrowed.
    if (v < INT32_MIN || v > INT32_MAX) Fail(where, std::string("\"") + key + "\" is out of range");
    return static_cast<int>(v);
  }

  std::string String(const json& j, const char* key, const std::string& where) const {
    auto it = j.find(key);
    if (it == j.end()) Fail(where, std::string("missing \"") + key + "\"");
    if (!it->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
    std::string s = it->get<std::string>();
    // Refusing empty strings lets OptionalString use an empty result to mean that the member is
    // absent.
    if (s.empty()) Fail(where, std::string("\"") + key + "\" must not be empty");
    return s;
  }

  std::string OptionalString(const json& j, const char* key, const std::string& where) const {
    return j.contains(key) ? String(j, key, where) : std::string();
  }

  Color ParseColor(const json& j, const std::string& where) const {
    if (!j.is_string()) Fail(where, "a colour must be a string \"#RRGGBB\" or \"#RRGGBBAA\"");
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
      Fail(where, "colour \"" + s + "\" is not \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    // Alpha starts at 255, so the six-digit form is opaque.
    uint8_t bytes[4] = {0, 0, 0, 255};
    // i steps over pairs of digits after the # sign and k over the output bytes.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      int v = 0;
      for (size_t d = i; d < i + 2; ++d) {
        const char c = s[d];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) Fail(where, "colour \"" + s + "\" has a character that is not hex");
        // For the pair 80, v goes from 0 to 8 and then to 8 * 16 + 0 = 128.
        v = v * 16 + digit;
      }
      bytes[k] = static_cast<uint8_t>(v);
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  }

  Color OptionalColor(const json& j, const char* key, const std::string& where) const {
    auto it = j.find(key);
    // White is the neutral default because colours are multiplied together when drawn.
    return it == j.end() ? Color::White() : ParseColor(*it, where + "." + key);
  }

 private:
  std::string source_;
};

std::string Index(const std::string& where, size_t i) {
  return where + "[" + std::to_string(i) + "]";
}

CurveType ParseCurve(const Reader& r, const json& key, const std::string& where) {
  auto it = key.find("curve");
  // A key without a curve moves in a straight line to the next key.
  if (it == key.end()) return CurveType::Linear;
  if (!it->is_string()) r.Fail(where, "\"curve\" must be a string");
  const std::string c = it->get<std::string>();
  if (c == "linear") return CurveType::Linear;
  if (c == "stepped") return CurveType::Stepped;
  if (c == "easeIn") return CurveType::EaseIn;
  if (c == "easeOut") return CurveType::EaseOut;
  if (c == "easeInOut") return CurveType::EaseInOut;
  // No return follows because Fail does not come back.
  r.Fail(where, "unknown curve \"" + c + "\" (linear, stepped, easeIn, easeOut, easeInOut)");
}

float KeyTime(const Reader& r, const json& key, float previous, const std::string& where) {
  const float t = r.RequiredNumber(key, "time", where);
  if (t < 0) r.Fail(where, "\"time\" must not be negative");
  // Equal times are allowed: two keys at one time make the value jump there. Callers pass 0 as the
  // previous time for the first key.
  if (t < previous) r.Fail(where, "keys are not in time order");
  return t;
}

void ReadBones(const Reader& r, const json& root, SkeletonData& data) {
  auto it = root.find("bones");
  if (it == root.end()) r.Fail("", "missing \"bones\"");
  r.ExpectArray(*it, "bones");
  if (it->empty()) r.Fail("bones", "a skeleton needs at least one bone");
  // The data's own index is not built yet, so names read so far are tracked here.
  NameIndex seen;
  for (size_t i = 0; i < it->size(); ++i) {
    const json& j = (*it)[i];
    const std::string where = Index("bones", i);
    r.Members(j, where, {"name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY"});
    BoneData b;
    b.name = r.String(j, "name", where);
    b.index = static_cast<int>(i);
    if (j.contains("parent")) {
      const std::string parent = r.String(j, "parent", where);
      // Only bones already read can be found, so a parent's index is lower than its child's.
      // Skeleton::UpdateWorldTransform needs that order, and it rules out cycles and a bone that
      // is its own parent.
      b.parent = seen.Find(parent);
      if (b.parent < 0) {
        r.Fail(where, "parent \"" + parent + "\" is not a bone listed before \"" + b.name + "\"");
      }
    }
    if (i == 0 && b.parent >= 0) r.Fail(where, "the first bone is the root and has no parent");
    b.length = r.Number(j, "length", 0, where);
    b.x = r.Number(j, "x", 0, where);
    b.y = r.Number(j, "y", 0, where);
    b.rotation = r.Number(j, "rotation", 0, where);
    // Scale falls back to 1, not 0, or a bone without it would collapse to a point.
    b.scaleX = r.Number(j, "scaleX", 1, where);
    b.scaleY = r.Number(j, "scaleY", 1, where);
    // Added only after the parent lookup, so that a bone cannot find itself.
    if (!seen.Add(b.name, b.index)) r.Fail(where, "bone \"" + b.name + "\" is listed twice");
    data.bones.push_back(std::move(b));
  }
}

// Slot setup attachments are only names here; they are checked once the skins are known.
std::vector<std::string> ReadSlots(const Reader& r, const json& root, SkeletonData& data) {
  auto it = root.find("slots");
  if (it == root.end()) r.Fail("", "missing \"slots\"");
  r.ExpectArray(*it, "slots");
  // Keeps a slot, its setup attachment name and its sort key together until the sort is done.
  struct Pending {
    SlotData slot;
    std::string attachment;
    float order;
  };
  std::vector<Pending> pending;
  for (size_t i = 0; i < it->size(); ++i) {
    const json& j = (*it)[i];
    const std::string where = Index("slots", i);
    r.Members(j, where, {"name", "bone", "color", "attachment", "order"});
    Pending p;
    p.slot.name = r.String(j, "name", where);
    const std::string bone = r.String(j, "bone", where);
    // Relies on BuildIndex having run after ReadBones.
    p.slot.bone = data.FindBone(bone);
    if (p.slot.bone < 0) r.Fail(where, "unknown bone \"" + bone + "\"");
    p.slot.color = r.OptionalColor(j, "color", where);
    p.attachment = r.OptionalString(j, "attachment", where);
    // The default is the place in the file. Among slots at 0, 1 and 2, giving the last one order
    // 0.5 moves it between the first two.
    p.order = r.Number(j, "order", static_cast<float>(i), where);
    pending.push_back(std::move(p));
  }
  // A stable sort keeps slots of equal order as they stand in the file.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.order < b.order; });
  // Runs parallel to data.slots after the sort; an empty entry means that the slot starts with
  // nothing shown.
  std::vector<std::string> setupNames;
  NameIndex seen;
  for (size_t i = 0; i < pending.size(); ++i) {
    // The index is set after sorting because it has to match the slot's position in data.slots,
    // which is also the order FigurePainter draws in.
    pending[i].slot.index = static_cast<int>(i);
    if (!seen.Add(pending[i].slot.name, 0)) {
      r.Fail("slots", "slot \"" + pending[i].slot.name + "\" is listed twice");
    }
    data.slots.push_back(std::move(pending[i].slot));
    setupNames.push_back(std::move(pending[i].attachment));
  }
  return setupNames;
}

tessellate::Box ReadBox(const Reader& r, const json& j, const std::string& where) {
  tessellate::Box box;
  box.x = r.Number(j, "x", 0, where);
  box.y = r.Number(j, "y", 0, where);
  box.rotation = r.Number(j, "rotation", 0, where);
  // Size has no sensible default, so it must be given, while position and rotation fall back to 0.
  box.width = r.RequiredNumber(j, "width", where);
  box.height = r.RequiredNumber(j, "height", where);
  if (box.width <= 0 || box.height <= 0) r.Fail(where, "\"width\" and \"height\" must be positive");
  return box;
}

int ReadSegments(const Reader& r, const json& j, const std::string& where) {
  const int segments = r.Integer(j, "segments", 24, where);
  // Both ends of the range are allowed.
  if (segments < 8 || segments > 256) r.Fail(where, "\"segments\" must be 8 to 256");
  return segments;
}

// Checks the members that fit the attachment's type, builds a mesh for it and then fills in what
// the types share. The caller owns the result.
std::unique_ptr<AttachmentData> ReadAttachment(const Reader& r, const json& j,
                                               const std::string& name, const std::string& where) {
  r.ExpectObject(j, where);
  // The type is read before Members runs, because the list of allowed members depends on it.
  const std::string type = r.String(j, "type", where);
  auto a = std::make_unique<AttachmentData>();
  a->name = name;
  tessellate::Mesh mesh;
  if (type == "polygon") {
    r.Members(j, where, {"type", "color", "vertices", "triangles"});
    a->type = AttachmentType::Polygon;
    auto v = j.find("vertices");
    if (v == j.end()) r.Fail(where, "missing \"vertices\"");
    r.ExpectArray(*v, where + ".vertices");
    if (v->size() % 2 != 0) r.Fail(where, "\"vertices\" must hold x, y pairs");
    // The limit also keeps each index within the 16 bits used for triangles.
    if (v->size() / 2 > 4096) r.Fail(where, "too many vertices");
    for (size_t i = 0; i < v->size(); i += 2) {
      if (!(*v)[i].is_number() || !(*v)[i + 1].is_number()) {
        r.Fail(where, "\"vertices\" must hold numbers");
      }
      mesh.positions.push_back({(*v)[i].get<float>(), (*v)[i + 1].get<float>()});
    }
    auto t = j.find("triangles");
    if (t != j.end()) {
      r.ExpectArray(*t, where + ".triangles");
      if (t->empty() || t->size() % 3 != 0) r.Fail(where, "\"triangles\" must hold index triples");
      for (const json& k : *t) {
        // The kind of value is tested first, since reading a non-number would throw a library
        // error without the place in the file.
        if (!k.is_number_integer() || k.get<long long>() < 0 ||
            k.get<long long>() >= static_cast<long long>(mesh.positions.size())) {
          r.Fail(where, "\"triangles\" holds an index that is not a vertex");
        }
        mesh.triangles.push_back(static_cast<uint16_t>(k.get<int>()));
      }
      // Listed triangles may repeat an index, so 0, 1, 1 would pass the checks above with only two
      // points.
      if (mesh.positions.size() < 3) r.Fail(where, "a polygon needs at least three points");
    } else {
      std::string problem;
      // Without a list, the outline is cut into triangles here, and the reason for a failure goes
      // into the message.
      if (!tessellate::Polygon(mesh.positions, mesh.triangles, problem)) r.Fail(where, problem);
    }
  } else if (type == "ellipse" || type == "capsule") {
    r.Members(j, where, {"type", "color", "x", "y", "rotation", "width", "height", "segments"});
    const tessellate::Box box = ReadBox(r, j, where);
    const int segments = ReadSegments(r, j, where);
    a->type = type == "ellipse" ? AttachmentType::Ellipse : AttachmentType::Capsule;
    mesh =
        type == "ellipse" ? tessellate::Ellipse(box, segments) : tessellate::Capsule(box, segments);
  } else if (type == "roundRect") {
    r.Members(j, where,
              {"type", "color", "x", "y", "rotation", "width", "height", "radius", "segments"});
    const tessellate::Box box = ReadBox(r, j, where);
    // The default radius is a quarter of the shorter side: a 4 by 2 box gets 0.5.
    const float radius = r.Number(j, "radius", 0.25f * std::min(box.width, box.height), where);
    if (radius < 0) r.Fail(where, "\"radius\" must not be negative");
    a->type = AttachmentType::RoundRect;
    mesh = tessellate::RoundRect(box, radius, ReadSegments(r, j, where));
  } else if (type == "region") {
    r.Members(j, where, {"type", "color", "path", "x", "y", "rotation", "width", "height", "uv"});
    a->type = AttachmentType::Region;
    // A region without a path uses its own attachment name as the texture.
    a->texture = j.contains("path") ? r.String(j, "path", where) : name;
    mesh = tessellate::Quad(ReadBox(r, j, where));
    // By default the region shows the whole picture.
    float uv[4] = {0, 0, 1, 1};
    if (auto u = j.find("uv"); u != j.end()) {
      if (!u->is_array() || u->size() != 4) r.Fail(where, "\"uv\" must be [u0, v0, u1, v1]");
      for (int k = 0; k < 4; ++k) {
        if (!(*u)[k].is_number()) r.Fail(where, "\"uv\" must hold numbers");
        uv[k] = (*u)[k].get<float>();
      }
    }
    // Corners bottom left, bottom right, top right, top left; v0 is the picture's top edge.
    a->uvs = {{uv[0], uv[3]}, {uv[2], uv[3]}, {uv[2], uv[1]}, {uv[0], uv[1]}};
  } else {
    r.Fail(where, "unknown attachment type \"" + type +
                      "\" (polygon, ellipse, capsule, roundRect, region)");
  }
  a->color = r.OptionalColor(j, "color", where);
  a->positions = std::move(mesh.positions);
  a->triangles = std::move(mesh.triangles);
  // Shapes without a picture get zero coordinates, because the painter reads one uv for each
  // position.
  if (a->uvs.empty()) a->uvs.assign(a->positions.size(), Vec2{});
  return a;
}

// Reads a skin as slot names, each holding attachments by name. The slots must be indexed before
// this.
void ReadSkin(const Reader& r, const json& j, Skin& skin, SkeletonData& data,
              const std::string& where) {
  r.ExpectObject(j, where);
  for (auto s = j.begin(); s != j.end(); ++s) {
    const std::string slotWhere = where + "." + s.key();
    const int slot = data.FindSlot(s.key());
    if (slot < 0) r.Fail(slotWhere, "unknown slot \"" + s.key() + "\"");
    r.ExpectObject(*s, slotWhere);
    for (auto a = s->begin(); a != s->end(); ++a) {
      if (a.key().empty()) r.Fail(slotWhere, "an attachment name must not be empty");
      // One name has one id across all skins. That is how a slot can keep its attachment id while
      // Skeleton::SetSkin changes what it shows.
      const int nameId = data.InternAttachmentName(a.key());
      skin.Add(slot, nameId, ReadAttachment(r, *a, a.key(), slotWhere + "." + a.key()));
    }
  }
}

void ReadSkins(const Reader& r, const json& root, SkeletonData& data) {
  const int slotCount = static_cast<int>(data.slots.size());
  // The default skin is made first even when the file has none, so it sits at index 0, where
  // FigurePainter looks for it, and lookups have a fallback.
  data.skins.push_back(std::make_unique<Skin>("default", slotCount));
  auto it = root.find("skins");
  if (it == root.end()) return;
  r.ExpectObject(*it, "skins");
  if (auto d = it->find("default"); d != it->end()) {
    ReadSkin(r, *d, *data.skins.front(), data, "skins.default");
  }
  for (auto s = it->begin(); s != it->end(); ++s) {
    // Already read above.
    if (s.key() == "default") continue;
    if (s.key().empty()) r.Fail("skins", "a skin name must not be empty");
    auto skin = std::make_unique<Skin>(s.key(), slotCount);
    ReadSkin(r, *s, *skin, data, "skins." + s.key());
    data.skins.push_back(std::move(skin));
  }
}

// Asks all skins, since a slot may name an attachment that just one special skin has; with another
// skin, Resolve then finds nothing and the slot stays empty.
bool AnySkinHas(const SkeletonData& data, int slot, int nameId) {
  for (const auto& skin : data.skins) {
    if (skin->Has(slot, nameId)) return true;
  }
  return false;
}

// Reads the keys of one timeline into flat arrays, with width floats per key. A width of 4 means a
// colour; otherwise names and defaults must both have width entries in the same order.
CurveTimeline ReadCurveTimeline(const Reader& r, const json& keys, int width,
                                std::initializer_list<const char*> names, const float* defaults,
                                const std::string& where) {
  r.ExpectArray(keys, where);
  // Refusing an empty list lets ReadAnimation take the last key time without a check.
  if (keys.empty()) r.Fail(where, "a timeline needs at least one key");
  CurveTimeline c;
  c.width = width;
  float last = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const json& k = keys[i];
    const std::string kw = Index(where, i);
    r.ExpectObject(k, kw);
    for (auto m = k.begin(); m != k.end(); ++m) {
      const bool known =
          m.key() == "time" || m.key() == "curve" ||
          std::any_of(names.begin(), names.end(), [&](const char* n) { return m.key() == n; });
      if (!known) r.Fail(kw, "unknown member \"" + m.key() + "\"");
    }
    // Each key's time becomes the lower limit for the next.
    last = KeyTime(r, k, last, kw);
    c.times.push_back(last);
    c.curves.push_back(ParseCurve(r, k, kw));
    if (width == 4) {
      auto col = k.find("color");
      if (col == k.end()) r.Fail(kw, "missing \"color\"");
      const Color v = r.ParseColor(*col, kw + ".color");
      // The colour is stored as four floats, so it is interpolated channel by channel like other
      // values.
      c.values.insert(c.values.end(), {v.r, v.g, v.b, v.a});
    } else {
      int n = 0;
      // An absent member takes its own default: a scale key with only x = 2 becomes (2, 1), and a
      // translate key with only x = 3 becomes (3, 0).
      for (const char* name : names) c.values.push_back(r.Number(k, name, defaults[n++], kw));
    }
  }
  return c;
}

void ReadAnimation(const Reader& r, const json& j, Animation& anim, SkeletonData& data,
                   const std::string& where) {
  r.Members(j, where, {"duration", "bones", "slots", "events"});
  // Collects the latest time over all timelines and events, for the duration check at the end.
  float lastKey = 0;
  if (auto bones = j.find("bones"); bones != j.end()) {
    r.ExpectObject(*bones, where + ".bones");
    for (auto b = bones->begin(); b != bones->end(); ++b) {
      const std::string bw = where + ".bones." + b.key();
      const int bone = data.FindBone(b.key());
      if (bone < 0) r.Fail(bw, "unknown bone \"" + b.key() + "\"");
      r.Members(*b, bw, {"rotate", "translate", "scale"});
      // Defaults for members that a key leaves out: zero for rotation and movement, one for scale.
      static const float kZero[2] = {0, 0}, kOne[2] = {1, 1};
      for (auto t = b->begin(); t != b->end(); ++t) {
        BoneTimeline tl;
        tl.bone = bone;
        const std::string tw = bw + "." + t.key();
        if (t.key() == "rotate") {
          tl.property = BoneProperty::Rotate;
          tl.curve = ReadCurveTimeline(r, *t, 1, {"value"}, kZero, tw);
        } else if (t.key() == "translate") {
          tl.property = BoneProperty::Translate;
          tl.curve = ReadCurveTimeline(r, *t, 2, {"x", "y"}, kZero, tw);
        } else {
          // Members above let only three names through, so what is left here must be scale.
          tl.property = BoneProperty::Scale;
          tl.curve = ReadCurveTimeline(r, *t, 2, {"x", "y"}, kOne, tw);
        }
        lastKey = std::max(lastKey, tl.curve.times.back());
        anim.bones.push_back(std::move(tl));
      }
    }
  }
  if (auto slots = j.find("slots"); slots != j.end()) {
    r.ExpectObject(*slots, where + ".slots");
    for (auto s = slots->begin(); s != slots->end(); ++s) {
      const std::string sw = where + ".slots." + s.key();
      const int slot = data.FindSlot(s.key());
      if (slot < 0) r.Fail(sw, "unknown slot \"" + s.key() + "\"");
      r.Members(*s, sw, {"attachment", "color"});
      if (auto c = s->find("color"); c != s->end()) {
        SlotColorTimeline tl;
        tl.slot = slot;
        // Colours are required in each key, so no defaults are needed.
        tl.curve = ReadCurveTimeline(r, *c, 4, {"color"}, nullptr, sw + ".color");
        lastKey = std::max(lastKey, tl.curve.times.back());
        anim.colors.push_back(std::move(tl));
      }
      if (auto a = s->find("attachment"); a != s->end()) {
        const std::string aw = sw + ".attachment";
        r.ExpectArray(*a, aw);
        if (a->empty()) r.Fail(aw, "a timeline needs at least one key");
        SlotAttachmentTimeline tl;
        tl.slot = slot;
        float last = 0;
        for (size_t i = 0; i < a->size(); ++i) {
          const json& k = (*a)[i];
          const std::string kw = Index(aw, i);
          r.Members(k, kw, {"time", "name"});
          last = KeyTime(r, k, last, kw);
          // -1 stands for showing nothing.
          int nameId = -1;
          auto n = k.find("name");
          // Hiding the slot has to be spelled out as null, so that a forgotten name is not taken
          // for it.
          if (n == k.end()) r.Fail(kw, "missing \"name\" (null shows nothing)");
          if (!n->is_null()) {
            if (!n->is_string()) r.Fail(kw, "\"name\" must be a string or null");
            const std::string name = n->get<std::string>();
            nameId = data.FindAttachmentName(name);
            // A known name is not enough: it may belong to a different slot.
            if (nameId < 0 || !AnySkinHas(data, slot, nameId)) {
              r.Fail(kw, "no skin has attachment \"" + name + "\" for slot \"" + s.key() + "\"");
            }
          }
          tl.times.push_back(last);
          tl.names.push_back(nameId);
        }
        lastKey = std::max(lastKey, tl.times.back());
        anim.attachments.push_back(std::move(tl));
      }
    }
  }
  if (auto events = j.find("events"); events != j.end()) {
    r.ExpectArray(*events, where + ".events");
    for (size_t i = 0; i < events->size(); ++i) {
      const json& e = (*events)[i];
      const std::string ew = Index(where + ".events", i);
      r.Members(e, ew, {"time", "name", "int"});
      EventKey key;
      // Events may be listed in any order, so KeyTime's order check is not used; they are sorted
      // below.
      key.time = r.RequiredNumber(e, "time", ew);
      if (key.time < 0) r.Fail(ew, "\"time\" must not be negative");
      // Event names are numbered on first use, so animations that use the same name share one id.
      key.event = data.InternEvent(r.String(e, "name", ew));
      key.intValue = r.Integer(e, "int", 0, ew);
      lastKey = std::max(lastKey, key.time);
      anim.events.push_back(key);
    }
    // Events at the same time keep their order in the file.
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
  }
  // Defaults to the last key or event, or 0 when there are none. With a last key at 1.2, a
  // duration of 2 is accepted and holds the final values to the end, while 1.0 is refused.
  anim.duration = r.Number(j, "duration", lastKey, where);
  if (anim.duration < 0) r.Fail(where, "\"duration\" must not be negative");
  if (anim.duration < lastKey) {
    r.Fail(where, "\"duration\" ends before the last key or event");
  }
}

void ReadAnimations(const Reader& r, const json& root, SkeletonData& data) {
  auto it = root.find("animations");
  if (it == root.end()) return;
  r.ExpectObject(*it, "animations");
  for (auto a = it->begin(); a != it->end(); ++a) {
    if (a.key().empty()) r.Fail("animations", "an animation name must not be empty");
    Animation anim;
    anim.name = a.key();
    ReadAnimation(r, *a, anim, data, "animations." + a.key());
    data.animations.push_back(std::move(anim));
  }
}

}  // namespace

// Returns complete data or throws SkeletonLoadError; it does not return null. The source is used
// in messages and stored with the data, not opened.
std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view text,
                                                      std::string_view source) {
  const Reader r{std::string(source)};
  json root;
  if (std::string problem; !ParseJson(text, root, &problem))
    r.Fail("", "not valid JSON (" + problem + ")");
  // The members name and comment are accepted but not read.
  r.Members(root, "", {"bones", "slots", "skins", "animations", "name", "comment"});
  auto data = std::make_shared<SkeletonData>();
  data->source = std::string(source);
  std::string duplicate;
  try {
    ReadBones(r, root, *data);
    // ReadSlots looks up bones by name, so they are indexed now. The result can be ignored because
    // ReadBones has already refused repeated names.
    data->BuildIndex(duplicate);
    std::vector<std::string> setupNames = ReadSlots(r, root, *data);
    // ReadSkins needs the slot index, and skins add attachments by slot.
    if (!data->BuildIndex(duplicate)) r.Fail("", duplicate + " is listed twice");
    ReadSkins(r, root, *data);
    // Setup names can be turned into ids only now that the skins have registered their
    // attachments.
    for (size_t i = 0; i < setupNames.size(); ++i) {
      if (setupNames[i].empty()) continue;
      const int id = data->FindAttachmentName(setupNames[i]);
      SlotData& slot = data->slots[i];
      if (id < 0 || !AnySkinHas(*data, slot.index, id)) {
        r.Fail("slots", "slot \"" + slot.name + "\" shows attachment \"" + setupNames[i] +
                            "\" that no skin has for it");
      }
      // Slots passed over above keep their default attachment value.
      slot.attachment = id;
    }
    // Comes after the skins because attachment keys are checked against them.
    ReadAnimations(r, root, *data);
    // The last build adds skins and animations, which makes FindSkin and FindAnimation work on the
    // finished data.
    if (!data->BuildIndex(duplicate)) r.Fail("", duplicate + " is listed twice");
  } catch (const json::exception& e) {
    // A type mismatch inside a value that the checks above let through.
    r.Fail("", std::string("unexpected value (") + e.what() + ")");
  }
  return data;
}

std::shared_ptr<const SkeletonData> LoadSkeletonData(const std::filesystem::path& file) {
  std::string error;
  auto text = ReadTextFile(file, kMaxDocumentBytes, &error);
  // A file that cannot be read or is over the size limit ends in the same error type as a bad
  // document.
  if (!text) throw SkeletonLoadError(error);
  return ParseSkeletonData(*text, file.string());
}

}  // namespace engine
