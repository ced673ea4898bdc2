"""The fighters' rig: bones, slots and body shapes for each build.

Every build shares the bone and slot names, so one animation library drives them all; a build
only changes the proportions, the thickness of the parts and their colours.

Side view, facing +x, +y up, origin between the feet. The "Right" limbs are the near ones (drawn
in front of the body), the "Left" limbs the far ones. World angles below are degrees,
0 = forward (+x), 90 = up, -90 = down.

Attachment names carry the part's role, which the drawing code reads:
  "Cloth/..."  the outfit, painted with the character skin's mask picture
  "Skin/..."   bare skin
  "Line/..."   the dark outline drawn behind a group of parts
  "Detail/..." everything else (eyes, hair, belt)
"""

import math
from dataclasses import dataclass, field, replace

ANKLE = 0.07  # height of the ankle above the ground when the sole is flat
OUTLINE = 0.024  # outline thickness in world units
SOLE = ANKLE - OUTLINE  # the sole's fill sits above the ground by the outline's thickness
LINE_COLOR = "#0C0C12"


@dataclass
class Build:
    name: str
    hip_y: float
    spine: float
    chest: float
    neck: float
    head: float
    upper_arm: float
    forearm: float
    hand: float
    thigh: float
    shin: float
    # thicknesses and sizes of the parts
    t_upper_arm: float
    t_forearm: float
    t_thigh: float
    t_shin: float
    torso_depth: float  # front-to-back size of the chest
    belly_depth: float
    pelvis_depth: float
    head_w: float  # along the head bone (up)
    head_d: float  # front to back
    neck_t: float
    hand_r: float
    foot_len: float
    shoulder: float  # where the shoulder sits along the chest
    colors: dict = field(default_factory=dict)
    hair: str = "spiky"  # spiky, stubble, hood


HERO_COLORS = {
    "skin": "#E2AD86",
    "skin_far": "#B98A6C",
    "cloth": "#33415E",  # jacket
    "cloth_far": "#25304A",
    "pants": "#2A2A36",
    "pants_far": "#1F1F29",
    "shoe": "#17171D",
    "shoe_far": "#101015",
    "belt": "#B8322A",
    "hair": "#18181F",
    "eye": "#101014",
    "brow": "#101014",
    "mouth": "#7B3B33",
    "wrap": "#E8E2D0",
}

THUG_COLORS = dict(
    HERO_COLORS,
    skin="#C99272",
    skin_far="#A27559",
    cloth="#5E636E",  # grey hoodie
    cloth_far="#464A53",
    pants="#34466A",  # jeans
    pants_far="#283752",
    shoe="#E6E6E6",
    shoe_far="#B8B8B8",
    belt="#222228",
    hair="#2A2A30",  # beanie
)

BRUTE_COLORS = dict(
    HERO_COLORS,
    skin="#B97E5C",
    skin_far="#946248",
    cloth="#7D2B2B",  # tank top
    cloth_far="#5E2020",
    pants="#4A4F38",  # cargo trousers
    pants_far="#393D2B",
    shoe="#2B2420",
    shoe_far="#1E1916",
    belt="#1C1C1C",
    hair="#241C18",
)

# Blinkers are drawn under a dark green tint, so their own colours are kept light: the tint
# turns them into a shadow with readable parts.
BLINKER_COLORS = dict(
    HERO_COLORS,
    skin="#F0F0F0",
    skin_far="#C8C8C8",
    cloth="#D8D8D8",
    cloth_far="#A8A8A8",
    pants="#C0C0C0",
    pants_far="#949494",
    shoe="#7A7A7A",
    shoe_far="#5E5E5E",
    belt="#FFFFFF",
    hair="#B4B4B4",  # hood
    eye="#FFFFFF",
    brow="#FFFFFF",
    mouth="#8A8A8A",
)

HERO = Build(
    name="Fighter",
    hip_y=1.02,
    spine=0.28,
    chest=0.30,
    neck=0.05,
    head=0.33,
    upper_arm=0.30,
    forearm=0.28,
    hand=0.11,
    thigh=0.47,
    shin=0.45,
    t_upper_arm=0.135,
    t_forearm=0.115,
    t_thigh=0.175,
    t_shin=0.14,
    torso_depth=0.36,
    belly_depth=0.31,
    pelvis_depth=0.33,
    head_w=0.33,
    head_d=0.30,
    neck_t=0.11,
    hand_r=0.062,
    foot_len=0.22,
    shoulder=0.26,
    colors=HERO_COLORS,
)

BRUTE = Build(
    # A head taller than the hero and half as broad again, with a small head on a thick neck:
    # it must read as a different kind of enemy at a glance, not a thug in another shirt.
    name="Brute",
    hip_y=1.2,
    spine=0.36,
    chest=0.45,
    neck=0.07,
    head=0.28,
    upper_arm=0.41,
    forearm=0.38,
    hand=0.15,
    thigh=0.56,
    shin=0.54,
    t_upper_arm=0.26,
    t_forearm=0.23,
    t_thigh=0.29,
    t_shin=0.24,
    torso_depth=0.7,
    belly_depth=0.64,
    pelvis_depth=0.52,
    head_w=0.28,
    head_d=0.28,
    neck_t=0.21,
    hand_r=0.105,
    foot_len=0.31,
    shoulder=0.39,
    colors=BRUTE_COLORS,
    hair="stubble",
)

BLINKER = Build(
    # Tall, thin and long-limbed: a lean shape that reads even as a silhouette.
    name="Blinker",
    hip_y=1.12,
    spine=0.29,
    chest=0.29,
    neck=0.1,
    head=0.28,
    upper_arm=0.33,
    forearm=0.32,
    hand=0.10,
    thigh=0.52,
    shin=0.5,
    t_upper_arm=0.095,
    t_forearm=0.08,
    t_thigh=0.125,
    t_shin=0.1,
    torso_depth=0.26,
    belly_depth=0.22,
    pelvis_depth=0.25,
    head_w=0.28,
    head_d=0.24,
    neck_t=0.085,
    hand_r=0.052,
    foot_len=0.2,
    shoulder=0.25,
    colors=BLINKER_COLORS,
    hair="hood",
)

SIDES = ("Right", "Left")  # near, far
WEAPON_SLOTS = (
    "Weapon",
    "InnerLeftHandWeapon",
    "OuterLeftHandWeapon",
    "InnerRightHandWeapon",
    "OuterRightHandWeapon",
)

# Setup rotations (local, relative to the parent) of every bone.
SETUP_LOCAL = {
    "root": 0,
    "Hip": 0,
    "Spine": 90,
    "Chest": 0,
    "Neck": 0,
    "Head": 0,
    "RightUpperArm": -180,
    "LeftUpperArm": -180,
    "RightForearm": 0,
    "LeftForearm": 0,
    "RightHand": 0,
    "LeftHand": 0,
    "RightHandWeapon": -90,
    "LeftHandWeapon": -90,
    "LowerHandle": 0,
    "RightThigh": -90,
    "LeftThigh": -90,
    "RightShin": 0,
    "LeftShin": 0,
    "RightFoot": 90,
    "LeftFoot": 90,
}

THIGH_OFFSET = {"Right": (0.025, -0.03), "Left": (-0.025, -0.03)}
SHOULDER_Y = {"Right": -0.01, "Left": 0.03}  # chest space: +y is backwards


def bones(b):
    """Bone list, parents first."""
    out = []

    def bone(name, parent, x=0.0, y=0.0, length=0.0):
        e = {"name": name}
        if parent:
            e["parent"] = parent
        if length:
            e["length"] = round(length, 4)
        if x:
            e["x"] = round(x, 4)
        if y:
            e["y"] = round(y, 4)
        if SETUP_LOCAL[name]:
            e["rotation"] = SETUP_LOCAL[name]
        out.append(e)

    bone("root", None)
    bone("Hip", "root", 0, b.hip_y)
    bone("Spine", "Hip", 0, 0, b.spine)
    bone("Chest", "Spine", b.spine, 0, b.chest)
    bone("Neck", "Chest", b.chest, 0, b.neck)
    bone("Head", "Neck", b.neck, 0, b.head)
    for s in SIDES:
        bone(s + "UpperArm", "Chest", b.shoulder, SHOULDER_Y[s], b.upper_arm)
        bone(s + "Forearm", s + "UpperArm", b.upper_arm, 0, b.forearm)
        bone(s + "Hand", s + "Forearm", b.forearm, 0, b.hand)
        # Fist and dagger anchor: its y axis runs along the hand, out past the knuckles.
        bone(s + "HandWeapon", s + "Hand", 0, 0, 0.3)
    # Grip of the long weapons: its y axis runs up the blade from the fist.
    bone("LowerHandle", "RightHand", b.hand * 0.45, 0, 0.5)
    for s in SIDES:
        ox, oy = THIGH_OFFSET[s]
        bone(s + "Thigh", "Hip", ox, oy, b.thigh)
        bone(s + "Shin", s + "Thigh", b.thigh, 0, b.shin)
        bone(s + "Foot", s + "Shin", b.shin, 0, b.foot_len)
    return out


# ---- shapes ----------------------------------------------------------------------------------


def r4(v):
    return round(v, 4)


def capsule(start, length, thick, color, y=0.0, rotation=0.0):
    """A limb segment from `start` along the bone, `length` long."""
    d = {"type": "capsule", "x": r4(start + length / 2), "width": r4(length), "height": r4(thick),
         "color": color, "segments": 16}
    if y:
        d["y"] = r4(y)
    if rotation:
        d["rotation"] = r4(rotation)
    return d


def ellipse(x, y, w, h, color, rotation=0.0, segments=22):
    d = {"type": "ellipse", "x": r4(x), "y": r4(y), "width": r4(w), "height": r4(h)}
    d["color"] = color
    if rotation:
        d["rotation"] = r4(rotation)
    d["segments"] = segments
    return d


def round_rect(x, y, w, h, color, radius=None, rotation=0.0):
    d = {"type": "roundRect", "x": r4(x), "y": r4(y), "width": r4(w), "height": r4(h)}
    d["color"] = color
    if radius is not None:
        d["radius"] = r4(radius)
    if rotation:
        d["rotation"] = r4(rotation)
    d["segments"] = 16
    return d


def polygon(points, color):
    flat = []
    for x, y in points:
        flat += [r4(x), r4(y)]
    return {"type": "polygon", "color": color, "vertices": flat}


def signed_area(points):
    a = 0.0
    for i in range(len(points)):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % len(points)]
        a += x0 * y1 - x1 * y0
    return a / 2


def offset_polygon(points, d):
    """Moves every corner outwards by d along the bisector of its two edges."""
    ccw = signed_area(points) > 0
    n = len(points)
    out = []
    for i in range(n):
        px, py = points[i - 1]
        cx, cy = points[i]
        nx, ny = points[(i + 1) % n]

        def normal(ax, ay, bx, by):
            ex, ey = bx - ax, by - ay
            ln = math.hypot(ex, ey) or 1.0
            # outward normal of an edge of a counter-clockwise outline is (ey, -ex)
            return (ey / ln, -ex / ln) if ccw else (-ey / ln, ex / ln)

        n1 = normal(px, py, cx, cy)
        n2 = normal(cx, cy, nx, ny)
        bx, by = n1[0] + n2[0], n1[1] + n2[1]
        bl = math.hypot(bx, by) or 1.0
        bx, by = bx / bl, by / bl
        cos_half = max(0.35, bx * n1[0] + by * n1[1])
        k = d / cos_half
        out.append((cx + bx * k, cy + by * k))
    return out


def outline_of(shape, d=OUTLINE):
    s = dict(shape)
    s["color"] = LINE_COLOR
    t = s["type"]
    if t == "polygon":
        pts = list(zip(s["vertices"][0::2], s["vertices"][1::2]))
        s["vertices"] = [r4(v) for p in offset_polygon(pts, d) for v in p]
    else:
        s["width"] = r4(s["width"] + 2 * d)
        s["height"] = r4(s["height"] + 2 * d)
        if t == "capsule":
            # a capsule starting at the bone grows backwards too
            pass
        if t == "roundRect" and "radius" in s:
            s["radius"] = r4(s["radius"] + d)
    return s


# ---- the body --------------------------------------------------------------------------------


def torso_points(b):
    """Chest outline in chest space (x up the chest, +y backwards, -y the front)."""
    dpt = b.torso_depth
    ln = b.chest
    f = -dpt * 0.5  # front
    k = dpt * 0.5  # back
    return [
        (-0.04, f * 0.86),
        (ln * 0.35, f * 1.0),
        (ln * 0.72, f * 0.98),
        (ln * 1.0, f * 0.62),
        (ln * 1.1, 0.0),
        (ln * 1.02, k * 0.72),
        (ln * 0.7, k * 1.0),
        (ln * 0.2, k * 0.92),
        (-0.04, k * 0.84),
    ]


def hair_shape(b, c):
    """Hair (or hood, or beanie) in head space: x up the head, +y backwards."""
    w, d = b.head_w, b.head_d
    if b.hair == "spiky":
        pts = [
            (w * 0.55, -d * 0.52),
            (w * 0.78, -d * 0.56),
            (w * 0.86, -d * 0.36),
            (w * 1.10, -d * 0.30),
            (w * 1.02, -d * 0.05),
            (w * 1.16, d * 0.12),
            (w * 0.98, d * 0.30),
            (w * 1.02, d * 0.62),
            (w * 0.74, d * 0.58),
            (w * 0.66, d * 0.86),
            (w * 0.42, d * 0.62),
            (w * 0.18, d * 0.56),
            (w * 0.30, d * 0.30),
            (w * 0.62, d * 0.05),
            (w * 0.64, -d * 0.30),
        ]
    elif b.hair == "stubble":
        pts = [
            (w * 0.70, -d * 0.42),
            (w * 0.92, -d * 0.22),
            (w * 1.00, d * 0.10),
            (w * 0.90, d * 0.38),
            (w * 0.62, d * 0.52),
            (w * 0.56, d * 0.30),
            (w * 0.74, d * 0.10),
            (w * 0.74, -d * 0.24),
        ]
    else:  # hood: covers the head but the face
        pts = [
            (w * 0.10, -d * 0.46),
            (w * 0.12, -d * 0.60),
            (w * 0.70, -d * 0.64),
            (w * 1.02, -d * 0.40),
            (w * 1.14, 0.0),
            (w * 1.00, d * 0.48),
            (w * 0.60, d * 0.72),
            (w * 0.10, d * 0.70),
            (-0.04, d * 0.50),
            (w * 0.08, d * 0.10),
            (w * 0.40, -d * 0.10),
            (w * 0.62, -d * 0.32),
            (w * 0.40, -d * 0.44),
        ]
    return polygon(pts, c["hair"])


def beanie_shape(b, c):
    w, d = b.head_w, b.head_d
    pts = [
        (w * 0.62, -d * 0.56),
        (w * 0.86, -d * 0.50),
        (w * 1.04, -d * 0.28),
        (w * 1.10, 0.0),
        (w * 1.04, d * 0.30),
        (w * 0.86, d * 0.54),
        (w * 0.52, d * 0.60),
        (w * 0.50, d * 0.36),
        (w * 0.60, 0.0),
        (w * 0.56, -d * 0.34),
    ]
    return polygon(pts, c["hair"])


def slots_and_skin(b):
    """Slot list (back to front) and the default skin."""
    c = b.colors
    slots = []
    skin = {}

    def put(slot, bone, name=None, shape=None):
        slots.append({"name": slot, "bone": bone, **({"attachment": name} if name else {})})
        if shape is not None:
            skin.setdefault(slot, {})[name] = shape

    def group(items):
        """items: (slot, bone, attachment name, shape); outlines first, then fills."""
        for slot, bone, name, shape in items:
            put(slot + "Line", bone, "Line/" + slot, outline_of(shape))
        for slot, bone, name, shape in items:
            put(slot, bone, name, shape)

    def limb(s):
        far = s == "Left"
        sk = c["skin_far"] if far else c["skin"]
        cl = c["cloth_far"] if far else c["cloth"]
        up = capsule(-b.t_upper_arm * 0.3, b.upper_arm + b.t_upper_arm * 0.3, b.t_upper_arm, cl)
        fo = capsule(-b.t_forearm * 0.2, b.forearm + b.t_forearm * 0.2, b.t_forearm, sk)
        return up, fo, sk, cl

    def hand_shape(s):
        far = s == "Left"
        sk = c["skin_far"] if far else c["skin"]
        # An open hand: palm and fingers along the hand bone, thumb on the +y side.
        r = b.hand_r
        return polygon([(-0.02, -r * 0.8), (b.hand * 0.55, -r * 0.95), (b.hand * 1.15, -r * 0.55),
                        (b.hand * 1.2, r * 0.2), (b.hand * 0.7, r * 0.55), (b.hand * 0.55, r * 1.25),
                        (b.hand * 0.25, r * 1.2), (-0.02, r * 0.8)], sk)

    # ---- far arm, behind everything
    s = "Left"
    up, fo, sk, cl = limb(s)
    put("InnerLeftHandWeapon", "LeftHandWeapon", "InnerLeftHandWeapon")
    group([
        ("LeftUpperArm", "LeftUpperArm", "Cloth/LeftUpperArm", up),
        ("LeftForearm", "LeftForearm", "Skin/LeftForearm", fo),
        ("LeftSleeve", "LeftForearm", "Cloth/LeftSleeve",
         capsule(-b.t_upper_arm * 0.45, b.forearm * 0.4, b.t_upper_arm * 0.92, cl)),
        ("LeftHand", "LeftHand", "Skin/LeftHand", hand_shape("Left")),
    ])
    put("OuterLeftHandWeapon", "LeftHandWeapon", "OuterLeftHandWeapon")

    def leg(s):
        far = s == "Left"
        pn = c["pants_far"] if far else c["pants"]
        sh = c["shoe_far"] if far else c["shoe"]
        fl = b.foot_len
        return [
            (s + "Thigh", s + "Thigh", "Cloth/" + s + "Thigh",
             capsule(-b.t_thigh * 0.35, b.thigh + b.t_thigh * 0.5, b.t_thigh, pn)),
            (s + "Shin", s + "Shin", "Cloth/" + s + "Shin",
             capsule(-b.t_shin * 0.2, b.shin + b.t_shin * 0.1, b.t_shin, pn)),
            (s + "Foot", s + "Foot", "Detail/" + s + "Foot",
             polygon([(-0.055, 0.045), (-0.065, -SOLE + 0.01), (-0.04, -SOLE), (fl, -SOLE),
                      (fl + 0.025, -SOLE + 0.025), (fl * 0.62, 0.0), (0.05, 0.055)], sh)),
        ]

    group(leg("Left"))

    # ---- body
    group([
        ("Pelvis", "Hip", "Cloth/Pelvis",
         round_rect(0.0, -0.01, b.pelvis_depth, 0.25, c["pants"], radius=0.1)),
        ("Belly", "Spine", "Cloth/Belly",
         round_rect(b.spine * 0.5, 0.0, b.spine + 0.1, b.belly_depth, c["cloth"], radius=0.12)),
        ("Torso", "Chest", "Cloth/Torso", polygon(torso_points(b), c["cloth"])),
    ])
    put("Belt", "Hip", "Detail/Belt",
        round_rect(0.0, 0.085, b.pelvis_depth + 0.02, 0.06, c["belt"], radius=0.02))

    group(leg("Right"))

    # ---- head
    w, d = b.head_w, b.head_d
    group([
        ("Neck", "Neck", "Skin/Neck", capsule(-0.06, b.neck + 0.12, b.neck_t, c["skin"])),
        ("Head", "Head", "Skin/Head", ellipse(w * 0.5, d * 0.04, w, d, c["skin"])),
        ("Nose", "Head", "Skin/Nose",
         polygon([(w * 0.50, -d * 0.40), (w * 0.40, -d * 0.60), (w * 0.30, -d * 0.50),
                  (w * 0.28, -d * 0.30)], c["skin"])),
        ("Ear", "Head", "Skin/Ear", ellipse(w * 0.44, d * 0.12, w * 0.24, d * 0.2, c["skin"])),
    ])
    put("Eye", "Head", "Detail/Eye",
        ellipse(w * 0.55, -d * 0.31, w * 0.15, d * 0.13, c["eye"], rotation=0, segments=16))
    put("Brow", "Head", "Detail/Brow",
        round_rect(w * 0.70, -d * 0.30, w * 0.06, d * 0.26, c["brow"], radius=0.008,
                   rotation=-12))
    put("Mouth", "Head", "Detail/Mouth",
        round_rect(w * 0.2, -d * 0.36, w * 0.04, d * 0.14, c["mouth"], radius=0.006))
    hair = hair_shape(b, c)
    put("HairLine", "Head", "Line/Hair", outline_of(hair))
    put("Hair", "Head", "Detail/Hair", hair)
    put("Hat", "Head")

    # ---- near arm, in front
    s = "Right"
    up, fo, sk, cl = limb(s)
    group([
        ("RightUpperArm", "RightUpperArm", "Cloth/RightUpperArm", up),
        ("RightForearm", "RightForearm", "Skin/RightForearm", fo),
        ("RightSleeve", "RightForearm", "Cloth/RightSleeve",
         capsule(-b.t_upper_arm * 0.45, b.forearm * 0.4, b.t_upper_arm * 0.92, cl)),
    ])
    put("Bracer", "RightForearm")
    put("Weapon", "LowerHandle", "Weapon")
    put("InnerRightHandWeapon", "RightHandWeapon", "InnerRightHandWeapon")
    group([("RightHand", "RightHand", "Skin/RightHand", hand_shape("Right"))])
    put("OuterRightHandWeapon", "RightHandWeapon", "OuterRightHandWeapon")
    return slots, skin


def fist_shape(b, color):
    """A clenched fist on the hand bone (knuckles forward, thumb on top)."""
    r = b.hand_r
    h = b.hand
    return polygon([(-0.02, -r * 0.85), (h * 0.7, -r * 1.05), (h * 1.08, -r * 0.7),
                    (h * 1.12, r * 0.5), (h * 0.8, r * 1.0), (h * 0.3, r * 1.1), (-0.02, r * 0.8)],
                   color)


def thug_skin(b):
    """Skin "thug" of the hero's file: a street thug's clothes and a beanie."""
    c = THUG_COLORS
    _, skin = slots_and_skin(replace(b, colors=c))
    out = {}
    for slot, atts in skin.items():
        for name, shape in atts.items():
            if name.startswith(("Cloth/", "Skin/", "Detail/")):
                out.setdefault(slot, {})[name] = shape
    beanie = beanie_shape(b, c)
    out["Hair"] = {"Detail/Hair": beanie}
    out["HairLine"] = {"Line/Hair": outline_of(beanie)}
    for s in SIDES:
        color = c["skin_far"] if s == "Left" else c["skin"]
        fist = fist_shape(b, color)
        out[s + "Hand"] = {"Skin/" + s + "Hand": fist}
        out[s + "HandLine"] = {"Line/" + s + "Hand": outline_of(fist)}
    return out


def fists_in_default_skin(b, skin):
    """Enemies fight with their fists closed."""
    c = b.colors
    for s in SIDES:
        color = c["skin_far"] if s == "Left" else c["skin"]
        fist = fist_shape(b, color)
        skin[s + "Hand"] = {"Skin/" + s + "Hand": fist}
        skin[s + "HandLine"] = {"Line/" + s + "Hand": outline_of(fist)}


def build_skin(hero, build):
    """Skin of the hero's file that gives it another build's look: the other build's part sizes
    and colours on the hero's bones (the enemy's own file has its proportions too)."""
    look = replace(hero, **{k: getattr(build, k) for k in (
        "t_upper_arm", "t_forearm", "t_thigh", "t_shin", "torso_depth", "belly_depth",
        "pelvis_depth", "neck_t", "hand_r", "foot_len", "colors", "hair")})
    _, skin = slots_and_skin(look)
    fists_in_default_skin(look, skin)
    out = {}
    for slot, atts in skin.items():
        for name, shape in atts.items():
            if name.startswith(("Cloth/", "Skin/", "Detail/", "Line/")):
                out.setdefault(slot, {})[name] = shape
    return out, look
