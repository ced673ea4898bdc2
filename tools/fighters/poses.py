"""Poses written the way an animator thinks of them, turned into the rig's keyed values.

A pose is a dict. Angles are world angles in degrees (0 forward, 90 up, -90 down) in the
figure's own space (facing +x); positions are in world units with the origin between the feet.

  hip: (dx, dy)     the hip's move from its setup place        hipr: the pelvis' tilt
  hipat: (x, y)     the hip's place instead (for poses on the ground, whatever the build)
  spine, chest, neck, head: directions of those bones (90 = straight up)
  ru, rf, rh / lu, lf, lh: near / far upper arm, forearm and hand directions
  rhand / lhand: (x, y) a wrist target instead of the two arm angles (rbend / lbend: +1 or -1,
      the side the elbow bends to; -1, the default, keeps it below a forward reach)
  lgrip: the far hand takes the near hand's weapon this far up its shaft
  rfoot / lfoot: (x, y) ankle targets (knees bend forwards); rft / lft: foot directions
  rt, rs / lt, ls: thigh and shin directions instead of a foot target
  root: (x, y), rootr, roots: (sx, sy) the whole figure's move, turn and scale
  alpha: opacity of the whole figure (slot colours)
"""

import math

from . import rig

DEFAULTS = {"hip": (0.0, 0.0), "hipr": 0.0, "spine": 90.0}


def dir_(deg):
    r = math.radians(deg)
    return math.cos(r), math.sin(r)


def add(p, v, k=1.0):
    return p[0] + v[0] * k, p[1] + v[1] * k


def rot(v, deg):
    c, s = dir_(deg)
    return v[0] * c - v[1] * s, v[0] * s + v[1] * c


def angle_of(v):
    return math.degrees(math.atan2(v[1], v[0]))


def two_bone(origin, target, a, b, bend):
    """Directions of two bones of lengths a, b from origin reaching for target."""
    dx, dy = target[0] - origin[0], target[1] - origin[1]
    d = math.hypot(dx, dy)
    d = min(max(d, abs(a - b) + 1e-3, 1e-3), a + b - 1e-4)
    base = math.degrees(math.atan2(dy, dx))
    c = (a * a + d * d - b * b) / (2 * a * d)
    off = math.degrees(math.acos(max(-1.0, min(1.0, c))))
    first = base + bend * off
    knee = add(origin, dir_(first), a)
    second = angle_of((target[0] - knee[0], target[1] - knee[1]))
    return first, second


class Solved:
    """World directions and joint positions of one pose."""

    def __init__(self, build, pose):
        p = dict(DEFAULTS)
        p.update(pose)
        self.p = p
        b = build
        w = {}
        if "hipat" in p:
            hip = tuple(p["hipat"])
        else:
            hip = (p["hip"][0], b.hip_y + p["hip"][1])
        w["Hip"] = p["hipr"]
        w["Spine"] = p["spine"]
        w["Chest"] = p.get("chest", w["Spine"])
        w["Neck"] = p.get("neck", w["Chest"])
        w["Head"] = p.get("head", w["Neck"])
        chest0 = add(hip, dir_(w["Spine"]), b.spine)
        self.neck = add(chest0, dir_(w["Chest"]), b.chest)
        self.head = add(self.neck, dir_(w["Neck"]), b.neck)
        self.hip = hip
        self.wrist = {}
        for s, k in (("Right", "r"), ("Left", "l")):
            if s == "Left" and "lgrip" in p:
                continue
            self._arm(b, p, w, s, k, chest0)
        if "lgrip" in p:
            # The far hand closes on the near hand's weapon, on its shaft.
            hand_dir = w["RightHand"]
            grip0 = add(self.wrist["Right"], dir_(hand_dir), b.hand * 0.45)
            target = add(grip0, dir_(hand_dir + 90), p["lgrip"])
            target = add(target, dir_(hand_dir), -b.hand * 0.45)
            q = dict(p)
            q["lhand"] = target
            q.setdefault("lh", hand_dir)
            q.setdefault("lbend", p.get("lbend", -1))
            self._arm(b, q, w, "Left", "l", chest0)
        for s, k in (("Right", "r"), ("Left", "l")):
            ox, oy = rig.THIGH_OFFSET[s]
            joint = add(hip, rot((ox, oy), w["Hip"]))
            if k + "t" in p:
                t, sh = p[k + "t"], p.get(k + "s", p[k + "t"])
            else:
                foot = p.get(k + "foot", (ox, rig.ANKLE))
                t, sh = two_bone(joint, foot, b.thigh, b.shin, +1)
            w[s + "Thigh"] = t
            w[s + "Shin"] = sh
            w[s + "Foot"] = p.get(k + "ft", 0.0)
        self.world = w

    def _arm(self, b, p, w, s, k, chest0):
        shoulder = add(chest0, rot((b.shoulder, rig.SHOULDER_Y[s]), w["Chest"]))
        if k + "hand" in p:
            u, f = two_bone(shoulder, p[k + "hand"], b.upper_arm, b.forearm,
                            p.get(k + "bend", -1))
        else:
            u = p.get(k + "u", -90.0)
            f = p.get(k + "f", u)
        w[s + "UpperArm"] = u
        w[s + "Forearm"] = f
        w[s + "Hand"] = p.get(k + "h", f)
        elbow = add(shoulder, dir_(u), b.upper_arm)
        self.wrist[s] = add(elbow, dir_(f), b.forearm)

    def local_deltas(self):
        """Rotation keyed on every bone: local rotation minus the setup rotation."""
        w = self.world
        parent = {
            "Hip": None,
            "Spine": "Hip",
            "Chest": "Spine",
            "Neck": "Chest",
            "Head": "Neck",
        }
        for s in rig.SIDES:
            parent[s + "UpperArm"] = "Chest"
            parent[s + "Forearm"] = s + "UpperArm"
            parent[s + "Hand"] = s + "Forearm"
            parent[s + "Thigh"] = "Hip"
            parent[s + "Shin"] = s + "Thigh"
            parent[s + "Foot"] = s + "Shin"
        out = {}
        for bone, par in parent.items():
            local = w[bone] - (w[par] if par else 0.0)
            delta = local - rig.SETUP_LOCAL[bone]
            delta = (delta + 180.0) % 360.0 - 180.0
            out[bone] = delta
        return out


def bone_frames(build, solved):
    """World place and direction of every bone of a solved pose (before the root's move)."""
    b, w = build, solved.world
    f = {"root": ((0.0, 0.0), 0.0), "Hip": (solved.hip, w["Hip"])}
    hip = solved.hip
    f["Spine"] = (hip, w["Spine"])
    chest0 = add(hip, dir_(w["Spine"]), b.spine)
    f["Chest"] = (chest0, w["Chest"])
    f["Neck"] = (solved.neck, w["Neck"])
    f["Head"] = (solved.head, w["Head"])
    for s in rig.SIDES:
        shoulder = add(chest0, rot((b.shoulder, rig.SHOULDER_Y[s]), w["Chest"]))
        f[s + "UpperArm"] = (shoulder, w[s + "UpperArm"])
        elbow = add(shoulder, dir_(w[s + "UpperArm"]), b.upper_arm)
        f[s + "Forearm"] = (elbow, w[s + "Forearm"])
        f[s + "Hand"] = (solved.wrist[s], w[s + "Hand"])
        f[s + "HandWeapon"] = (solved.wrist[s], w[s + "Hand"] - 90)
        ox, oy = rig.THIGH_OFFSET[s]
        joint = add(hip, rot((ox, oy), w["Hip"]))
        f[s + "Thigh"] = (joint, w[s + "Thigh"])
        knee = add(joint, dir_(w[s + "Thigh"]), b.thigh)
        f[s + "Shin"] = (knee, w[s + "Shin"])
        f[s + "Foot"] = (add(knee, dir_(w[s + "Shin"]), b.shin), w[s + "Foot"])
    return f


def shape_points(shape):
    """Points around a shape's outline, in its bone's space."""
    t = shape["type"]
    if t == "polygon":
        v = shape["vertices"]
        return list(zip(v[0::2], v[1::2]))
    cx, cy = shape.get("x", 0.0), shape.get("y", 0.0)
    w, h = shape["width"], shape["height"]
    r = math.radians(shape.get("rotation", 0.0))
    pts = []
    for k in range(24):
        a = 2 * math.pi * k / 24
        pts.append((w / 2 * math.cos(a), h / 2 * math.sin(a)))
    if t in ("capsule", "roundRect"):
        # the round ends reach the box's corners closely enough for a ground check
        pts += [(x * w / 2, y * h / 2 * 0.95) for x in (-1, 1) for y in (-1, 1)]
    c, s = math.cos(r), math.sin(r)
    return [(cx + x * c - y * s, cy + x * s + y * c) for x, y in pts]


def lowest_point(build, solved, slots, skin):
    """The lowest point of the body (weapons aside) and the slot it belongs to."""
    frames = bone_frames(build, solved)
    low, where = 1e9, None
    for slot in slots:
        atts = skin.get(slot["name"], {})
        name = slot.get("attachment")
        shape = atts.get(name) if name else None
        if shape is None or shape.get("type") == "region" or slot["bone"] not in frames:
            continue
        (ox, oy), ang = frames[slot["bone"]]
        for x, y in shape_points(shape):
            wx, wy = rot((x, y), ang)
            if oy + wy < low:
                low, where = oy + wy, slot["name"]
    return low, where
