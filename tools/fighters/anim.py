"""One animation: poses at times, with the curve of each change, plus events."""

from . import poses, rig

KEYED_BONES = [
    "Hip", "Spine", "Chest", "Neck", "Head",
    "RightUpperArm", "RightForearm", "RightHand",
    "LeftUpperArm", "LeftForearm", "LeftHand",
    "RightThigh", "RightShin", "RightFoot",
    "LeftThigh", "LeftShin", "LeftFoot",
]


class Anim:
    def __init__(self, name, loop=False):
        self.name = name
        self.loop = loop
        self.keys = []  # (time, pose, curve)
        self.events = []  # (time, name, int)
        self.duration = None

    def key(self, time, pose, curve="easeInOut"):
        self.keys.append((time, dict(pose), curve))
        return self

    def event(self, time, name, value):
        self.events.append((time, name, value))
        return self

    def end(self, duration):
        self.duration = duration
        return self

    def to_json(self, build, slot_names, body=None):
        """`body` (slots, default skin) lets every pose be lifted out of the street: a pose
        whose lowest point would sink (lying, kneeling, on any build) is raised until it
        touches the ground."""
        keys = sorted(self.keys, key=lambda k: k[0])
        solved = [(t, poses.Solved(build, p), c) for t, p, c in keys]
        lifts = []
        for _, s, _ in solved:
            low = poses.lowest_point(build, s, *body)[0] if body else 0.0
            lifts.append(max(0.0, -low))
        bones = {}
        prev = {}
        for bone in KEYED_BONES:
            tl = []
            for t, s, c in solved:
                v = s.local_deltas()[bone]
                if bone in prev:
                    # keep each key within half a turn of the one before, so that the
                    # interpolation takes the short way
                    while v - prev[bone] > 180:
                        v -= 360
                    while v - prev[bone] < -180:
                        v += 360
                prev[bone] = v
                tl.append(_key(t, c, value=round(v, 2)))
            prev.pop(bone, None)
            bones.setdefault(bone, {})["rotate"] = _trim(tl)
        tr = []
        for t, s, c in solved:
            dx, dy = s.hip[0], s.hip[1] - build.hip_y
            tr.append(_key(t, c, x=round(dx, 4), y=round(dy, 4)))
        bones["Hip"]["translate"] = _trim(tr)
        if any("root" in s.p or "rootr" in s.p or "roots" in s.p for _, s, _ in solved) or \
                any(lift > 1e-4 for lift in lifts):
            rt, rr, rs = [], [], []
            for (t, s, c), lift in zip(solved, lifts):
                x, y = s.p.get("root", (0.0, 0.0))
                y += lift
                rt.append(_key(t, c, x=round(x, 4), y=round(y, 4)))
                rr.append(_key(t, c, value=round(s.p.get("rootr", 0.0), 2)))
                sx, sy = s.p.get("roots", (1.0, 1.0))
                rs.append(_key(t, c, x=round(sx, 4), y=round(sy, 4)))
            bones["root"] = {"translate": _trim(rt), "rotate": _trim(rr), "scale": _trim(rs)}
        extra = [("LowerHandle", "wpn"), ("RightHandWeapon", "rhw"), ("LeftHandWeapon", "lhw")]
        for bone, k in extra:
            if any(k in s.p for _, s, _ in solved):
                bones[bone] = {"rotate": _trim([_key(t, c, value=round(s.p.get(k, 0.0), 2))
                                                for t, s, c in solved])}
        out = {"duration": round(self.duration or keys[-1][0], 4), "bones": bones}
        if any("alpha" in s.p for _, s, _ in solved):
            slots = {}
            for name in slot_names:
                tl = []
                for t, s, c in solved:
                    a = max(0, min(255, round(255 * s.p.get("alpha", 1.0))))
                    tl.append(_key(t, c, color="#FFFFFF%02X" % a))
                slots[name] = {"color": _trim(tl)}
            out["slots"] = slots
        if self.events:
            out["events"] = [{"time": round(t, 4), "name": n, "int": v}
                             for t, n, v in sorted(self.events)]
        return out


def _key(t, curve, **values):
    k = {"time": round(t, 4)}
    k.update(values)
    if curve != "linear":
        k["curve"] = curve
    return k


def _trim(tl):
    """Drops keys that repeat both neighbours (they change nothing)."""
    def same(a, b):
        return {k: v for k, v in a.items() if k not in ("time", "curve")} == \
               {k: v for k, v in b.items() if k not in ("time", "curve")}

    out = []
    for i, k in enumerate(tl):
        if 0 < i < len(tl) - 1 and same(tl[i - 1], k) and same(k, tl[i + 1]):
            continue
        out.append(k)
    if len(out) > 1 and all(same(out[0], k) for k in out):
        out = [out[0]]
    return out
