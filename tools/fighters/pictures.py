"""Pictures of the equipment: weapons, hats and bracelets, as SVG, with the region
attachments that place them on the rig.

Pictures are drawn at 256 pixels per world unit. A weapon picture stands upright, its tip at the
top: the weapon bones carry their weapon along their +y axis. Hats face right.
"""

from . import rig

PX = 256.0
INK = "#0C0C12"
STROKE = 5.0

TIER = {
    1: dict(metal="#AEB5BE", edge="#E4E8EC", dark="#6E7681", trim="#7A5634", grip="#5A3A22",
            gem="#7A5634", glow=None),
    2: dict(metal="#C9D6E2", edge="#F4FAFF", dark="#7D8FA3", trim="#9FB4C8", grip="#2E3F5C",
            gem="#3FB8F0", glow="#7FD4FF"),
    3: dict(metal="#B7AACF", edge="#EEE6FF", dark="#5C4A7E", trim="#3A2C52", grip="#5B2D8C",
            gem="#B070FF", glow="#B070FF"),
    4: dict(metal="#E9ECF2", edge="#FFFFFF", dark="#A28238", trim="#E0B040", grip="#8C1C24",
            gem="#E8344A", glow="#FFC030"),
}


class Pic:
    """Maps bone coordinates (x across, y up the weapon) into the picture."""

    def __init__(self, left, right, bottom, top):
        self.left, self.right, self.bottom, self.top = left, right, bottom, top
        self.items = []
        self.defs = []

    @property
    def w(self):
        return (self.right - self.left) * PX

    @property
    def h(self):
        return (self.top - self.bottom) * PX

    def pt(self, x, y):
        return (x - self.left) * PX, (self.top - y) * PX

    def path(self, points, fill, stroke=INK, width=STROKE, closed=True, extra=""):
        d = []
        for i, p in enumerate(points):
            if isinstance(p, str):
                d.append(p)
                continue
            x, y = self.pt(*p)
            d.append(("M" if i == 0 else "L") + "%.1f %.1f" % (x, y))
        if closed:
            d.append("Z")
        s = '<path d="%s" fill="%s"' % (" ".join(d), fill)
        if stroke:
            s += ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, width)
        self.items.append(s + extra + "/>")

    def curve(self, start, segments, fill, stroke=INK, width=STROKE, closed=True):
        """segments: list of ("Q", ctrl, end) or ("L", end) in bone coordinates."""
        x, y = self.pt(*start)
        d = ["M%.1f %.1f" % (x, y)]
        for seg in segments:
            if seg[0] == "Q":
                cx, cy = self.pt(*seg[1])
                ex, ey = self.pt(*seg[2])
                d.append("Q%.1f %.1f %.1f %.1f" % (cx, cy, ex, ey))
            else:
                ex, ey = self.pt(*seg[1])
                d.append("L%.1f %.1f" % (ex, ey))
        if closed:
            d.append("Z")
        s = '<path d="%s" fill="%s"' % (" ".join(d), fill)
        if stroke:
            s += ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, width)
        self.items.append(s + "/>")

    def line(self, a, b, color, width):
        x0, y0 = self.pt(*a)
        x1, y1 = self.pt(*b)
        self.items.append('<path d="M%.1f %.1fL%.1f %.1f" stroke="%s" stroke-width="%.1f" '
                          'stroke-linecap="round" fill="none"/>' % (x0, y0, x1, y1, color, width))

    def circle(self, c, r, fill, stroke=INK, width=STROKE):
        x, y = self.pt(*c)
        s = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"' % (x, y, r * PX, fill)
        if stroke:
            s += ' stroke="%s" stroke-width="%.1f"' % (stroke, width)
        self.items.append(s + "/>")

    def rect(self, x0, y0, x1, y1, fill, rx=0.0, stroke=INK, width=STROKE):
        px0, py1 = self.pt(x0, y1)
        s = '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"' % (
            px0, py1, (x1 - x0) * PX, (y1 - y0) * PX, rx * PX, fill)
        if stroke:
            s += ' stroke="%s" stroke-width="%.1f"' % (stroke, width)
        self.items.append(s + "/>")

    def svg(self):
        w, h = self.w, self.h
        body = "\n".join(self.items)
        defs = "<defs>%s</defs>\n" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %.1f %.1f">\n%s%s\n</svg>\n' % (round(w), round(h), w, h, defs,
                                                              body))

    def region(self, path, **extra):
        """Region attachment showing this picture in bone space."""
        d = {"type": "region", "path": path,
             "x": round((self.left + self.right) / 2, 4),
             "y": round((self.bottom + self.top) / 2, 4),
             "width": round(self.right - self.left, 4),
             "height": round(self.top - self.bottom, 4)}
        d.update(extra)
        return d


def wrap_bands(p, x0, x1, y0, y1, color, n):
    step = (y1 - y0) / n
    for i in range(n):
        y = y0 + step * (i + 0.5)
        p.line((x0, y - step * 0.35), (x1, y + step * 0.35), color, 3.0)


# ---- long weapons (on LowerHandle) -------------------------------------------------------------


def sword(tier, tip):
    c = TIER[tier]
    p = Pic(-0.13, 0.13, -0.17, tip + 0.02)
    grip0, guard = -0.13, 0.02
    # grip and pommel
    p.rect(-0.028, grip0, 0.028, guard, c["grip"], rx=0.01)
    wrap_bands(p, -0.028, 0.028, grip0 + 0.01, guard - 0.01, c["dark"], 4)
    p.circle((0, grip0 - 0.015), 0.032, c["trim"])
    # blade
    bw = {1: 0.05, 2: 0.055, 3: 0.045, 4: 0.065}[tier]
    if tier == 3:
        # a slim, slightly curved blade
        p.curve((-bw, guard), [("Q", (-bw * 1.4, tip * 0.6), (bw * 0.4, tip)),
                               ("Q", (bw * 0.6, tip * 0.6), (bw, guard))], c["metal"])
        p.curve((-bw * 0.2, guard + 0.03), [("Q", (-bw * 0.6, tip * 0.6), (bw * 0.3, tip - 0.05))],
                "none", stroke=c["edge"], width=3, closed=False)
    elif tier == 4:
        # a wavy broad blade
        pts = [(-bw, guard)]
        n = 6
        for i in range(1, n + 1):
            y = guard + (tip - 0.16 - guard) * i / n
            pts.append((-bw * (1.0 if i % 2 else 0.8), y))
        pts.append((0, tip))
        for i in range(n, 0, -1):
            y = guard + (tip - 0.16 - guard) * i / n
            pts.append((bw * (1.0 if i % 2 else 0.8), y))
        pts.append((bw, guard))
        p.path(pts, c["metal"])
        p.path([(0, guard + 0.04), (0.012, tip - 0.2), (0, tip - 0.1), (-0.012, tip - 0.2)],
               c["trim"], width=2)
    else:
        p.path([(-bw, guard), (-bw, tip - 0.14), (0, tip), (bw, tip - 0.14), (bw, guard)],
               c["metal"])
        p.path([(0, guard + 0.02), (bw * 0.75, guard + 0.02), (bw * 0.75, tip - 0.15), (0, tip - 0.05)],
               c["edge"], stroke=None)
        if tier == 2:
            p.line((0, guard + 0.06), (0, tip - 0.2), c["glow"], 5)
    # guard
    gw = {1: 0.1, 2: 0.12, 3: 0.07, 4: 0.125}[tier]
    if tier == 3:
        p.rect(-gw, guard - 0.012, gw, guard + 0.012, c["trim"], rx=0.012)
    elif tier == 4:
        p.path([(-gw, guard + 0.04), (-gw * 0.4, guard - 0.01), (0, guard - 0.03),
                (gw * 0.4, guard - 0.01), (gw, guard + 0.04), (gw * 0.5, guard + 0.02),
                (0, guard + 0.03), (-gw * 0.5, guard + 0.02)], c["trim"])
        p.circle((0, guard + 0.0), 0.022, c["gem"], width=3)
    else:
        p.rect(-gw, guard - 0.016, gw, guard + 0.016, c["trim"], rx=0.008)
        if tier == 2:
            p.circle((0, guard), 0.018, c["gem"], width=3)
    return p


def axe(tier, top):
    c = TIER[tier]
    head_h = {1: 0.2, 2: 0.26, 3: 0.26, 4: 0.32}[tier]
    reach = {1: 0.18, 2: 0.22, 3: 0.2, 4: 0.26}[tier]
    back = 0.2 if tier == 3 else 0.07
    p = Pic(-back - 0.02, reach + 0.03, -0.22, top + 0.03)
    p.rect(-0.024, -0.2, 0.024, top - 0.02, c["grip"] if tier > 1 else "#7A5634", rx=0.012)
    wrap_bands(p, -0.024, 0.024, -0.18, 0.04, c["dark"], 4)
    y0 = top - head_h - 0.02
    y1 = top - 0.03
    mid = (y0 + y1) / 2
    # the blade on the +x side (the side that leads a chop)
    p.curve((0.02, y0 + head_h * 0.3),
            [("Q", (reach * 0.6, y0 + head_h * 0.2), (reach, y0 - head_h * 0.05)),
             ("Q", (reach * 1.12, mid), (reach, y1 + head_h * 0.05)),
             ("Q", (reach * 0.6, y1 - head_h * 0.2), (0.02, y1 - head_h * 0.3))], c["metal"])
    p.curve((reach * 0.82, y0 + head_h * 0.05), [("Q", (reach * 0.98, mid), (reach * 0.82, y1 - head_h * 0.05))],
            "none", stroke=c["edge"], width=4, closed=False)
    if tier == 3:
        p.curve((-0.02, y0 + head_h * 0.3),
                [("Q", (-back * 0.6, y0 + head_h * 0.2), (-back, y0 - head_h * 0.05)),
                 ("Q", (-back * 1.12, mid), (-back, y1 + head_h * 0.05)),
                 ("Q", (-back * 0.6, y1 - head_h * 0.2), (-0.02, y1 - head_h * 0.3))], c["metal"])
    else:
        p.path([(-0.02, mid - 0.04), (-back, mid - 0.025), (-back, mid + 0.025), (-0.02, mid + 0.04)],
               c["dark"])
    p.rect(-0.04, y0 + head_h * 0.2, 0.04, y1 - head_h * 0.2, c["trim"], rx=0.01)
    if tier >= 2:
        p.circle((0, mid), 0.018, c["gem"], width=3)
    if tier == 4:
        p.path([(-0.02, top - 0.03), (0, top + 0.02), (0.02, top - 0.03)], c["trim"], width=3)
    return p


def polearm(tier, tip):
    c = TIER[tier]
    butt = -0.5
    p = Pic(-0.16, 0.16, butt - 0.03, tip + 0.02)
    shaft = "#6E4A2A" if tier == 1 else c["grip"]
    p.rect(-0.022, butt, 0.022, tip - 0.3, shaft, rx=0.011)
    p.rect(-0.03, butt - 0.01, 0.03, butt + 0.05, c["trim"], rx=0.01)
    wrap_bands(p, -0.022, 0.022, -0.06, 0.22, c["dark"], 5)
    base = tip - 0.34
    if tier == 1:
        p.path([(-0.012, base), (-0.05, base + 0.12), (0, tip), (0.05, base + 0.12), (0.012, base)],
               c["metal"])
        p.line((0, base + 0.04), (0, tip - 0.05), c["edge"], 3)
    elif tier == 2:
        p.path([(-0.014, base), (-0.055, base + 0.1), (0, tip), (0.055, base + 0.1), (0.014, base)],
               c["metal"])
        p.line((0, base + 0.04), (0, tip - 0.05), c["glow"], 4)
        # a red tassel under the head
        p.path([(-0.02, base - 0.02), (-0.07, base - 0.2), (-0.02, base - 0.14), (0.0, base - 0.24),
                (0.02, base - 0.14), (0.07, base - 0.2), (0.02, base - 0.02)], "#C0302A")
    elif tier == 3:
        # a glaive: a long curved blade with its edge forward
        p.curve((-0.02, base - 0.04),
                [("Q", (0.1, base + 0.1), (0.07, tip)),
                 ("Q", (0.0, tip - 0.08), (-0.03, base + 0.08))], c["metal"])
        p.curve((0.04, base + 0.04), [("Q", (0.1, base + 0.16), (0.065, tip - 0.04))], "none",
                stroke=c["edge"], width=3, closed=False)
    else:
        # a halberd: spike, axe blade forward, hook back
        p.path([(-0.014, base), (-0.03, base + 0.2), (0, tip), (0.03, base + 0.2), (0.014, base)],
               c["metal"])
        p.curve((0.02, base + 0.02),
                [("Q", (0.1, base + 0.0), (0.15, base - 0.06)),
                 ("Q", (0.17, base + 0.08), (0.15, base + 0.2)),
                 ("Q", (0.1, base + 0.14), (0.02, base + 0.16))], c["metal"])
        p.path([(-0.02, base + 0.04), (-0.12, base + 0.14), (-0.1, base + 0.06), (-0.02, base + 0.12)],
               c["dark"])
        p.circle((0, base + 0.09), 0.02, c["gem"], width=3)
    p.rect(-0.034, base - 0.04, 0.034, base + 0.01, c["trim"], rx=0.01)
    return p


# ---- hand weapons (on RightHandWeapon / LeftHandWeapon) -----------------------------------------


def dagger_blade(tier, tip):
    c = TIER[tier]
    p = Pic(-0.08, 0.08, -0.02, tip + 0.02)
    p.rect(-0.022, 0.0, 0.022, 0.13, c["grip"], rx=0.01)
    base = 0.12
    bw = {1: 0.03, 2: 0.034, 3: 0.034, 4: 0.04}[tier]
    if tier == 3:
        pts = [(-bw, base)]
        for i in range(1, 5):
            y = base + (tip - 0.08 - base) * i / 4
            pts.append((-bw * (1.0 if i % 2 else 0.4), y))
        pts.append((0, tip))
        for i in range(4, 0, -1):
            y = base + (tip - 0.08 - base) * i / 4
            pts.append((bw * (0.4 if i % 2 else 1.0), y))
        pts.append((bw, base))
        p.path(pts, c["metal"])
    else:
        p.path([(-bw, base), (-bw * 0.8, tip - 0.1), (0, tip), (bw, tip - 0.12), (bw, base)],
               c["metal"])
        p.path([(0, base + 0.02), (bw * 0.7, base + 0.02), (bw * 0.7, tip - 0.12), (0, tip - 0.04)],
               c["edge"], stroke=None)
        if tier == 2:
            p.line((0, base + 0.04), (0, tip - 0.1), c["glow"], 3)
    gw = 0.06 if tier < 4 else 0.075
    p.rect(-gw, base - 0.012, gw, base + 0.012, c["trim"], rx=0.01)
    if tier == 4:
        p.circle((0, base), 0.016, c["gem"], width=2.5)
    return p


def knuckle_guard(tier, build):
    c = TIER[tier]
    r = build.hand_r
    p = Pic(-r - 0.03, r + 0.03, 0.02, build.hand + 0.04)
    p.rect(-r - 0.01, build.hand * 0.45, r + 0.01, build.hand * 0.85, c["trim"], rx=0.015)
    for i in range(3):
        x = -r * 0.6 + i * r * 0.6
        p.circle((x, build.hand * 0.65), 0.012, c["edge"] if tier < 4 else c["gem"], width=2)
    return p


def claws(tier, tip):
    c = TIER[tier]
    p = Pic(-0.09, 0.09, 0.0, tip + 0.02)
    length = tip - 0.08
    for i, x in enumerate((-0.045, 0.0, 0.045)):
        top = tip - (0.03 if i != 1 else 0.0)
        bend = 0.05 if tier >= 3 else 0.025
        p.curve((x - 0.012, 0.08),
                [("Q", (x - 0.016, 0.08 + length * 0.6), (x + bend, top)),
                 ("Q", (x + 0.004, 0.08 + length * 0.55), (x + 0.012, 0.08))], c["metal"], width=3.5)
    p.rect(-0.07, 0.05, 0.07, 0.1, c["dark"], rx=0.015)
    return p


# ---- hats (on Head: x up the head, +y backwards; rotated so the picture stands up) --------------


def hat(i, b):
    """Picture coordinates here are (forward, up) in head space with the head's centre at
    (0, b.head_w * 0.5)."""
    w, d = b.head_w, b.head_d
    cx, cy = 0.0, w * 0.5  # head centre: (forward, up)
    top = cy + w * 0.5
    if i == 1:  # headband with tails
        p = Pic(-d * 0.5 - 0.22, d * 0.5 + 0.04, cy - 0.02, top + 0.02)
        y0, y1 = cy + w * 0.12, cy + w * 0.28
        p.path([(d * 0.53, y0), (d * 0.52, y1), (-d * 0.52, y1 + 0.005), (-d * 0.55, y0)], "#C8302A")
        p.path([(-d * 0.5, y1 - 0.01), (-d * 0.5 - 0.2, y1 - 0.06), (-d * 0.5 - 0.17, y1 - 0.1),
                (-d * 0.5, y0 + 0.01)], "#A8241F")
        p.path([(-d * 0.5, y0 + 0.02), (-d * 0.5 - 0.14, y0 - 0.12), (-d * 0.5 - 0.1, y0 - 0.14),
                (-d * 0.48, y0)], "#A8241F")
        p.circle((-d * 0.52, (y0 + y1) / 2), 0.025, "#8E1C18", width=3)
    elif i == 2:  # straw hat
        p = Pic(-0.36, 0.36, cy + w * 0.2, top + 0.16)
        p.path([(-0.35, cy + w * 0.3), (0.35, cy + w * 0.3), (0.04, top + 0.14), (-0.04, top + 0.14)],
               "#D8B56A")
        for k in range(-3, 4):
            p.line((k * 0.08, cy + w * 0.32), (k * 0.012, top + 0.12), "#B08A44", 2.5)
        p.rect(-0.34, cy + w * 0.26, 0.34, cy + w * 0.33, "#8C3A2A", rx=0.02, width=3)
    elif i == 3:  # black hood wrap with a knot
        p = Pic(-d * 0.5 - 0.16, d * 0.5 + 0.03, cy - w * 0.05, top + 0.04)
        p.curve((d * 0.5, cy + w * 0.16),
                [("Q", (d * 0.56, top + 0.04), (0, top + 0.03)),
                 ("Q", (-d * 0.62, top), (-d * 0.56, cy - w * 0.02)),
                 ("L", (-d * 0.3, cy + w * 0.05)),
                 ("Q", (0.0, cy + w * 0.16), (d * 0.5, cy + w * 0.16))], "#24242C")
        p.path([(-d * 0.5, cy + w * 0.3), (-d * 0.5 - 0.14, cy + w * 0.18), (-d * 0.5 - 0.12, cy + w * 0.06),
                (-d * 0.46, cy + w * 0.18)], "#1A1A20")
        p.line((d * 0.45, cy + w * 0.2), (-d * 0.45, cy + w * 0.2), "#5A5A66", 3)
    elif i == 4:  # samurai helmet
        p = Pic(-d * 0.5 - 0.12, d * 0.5 + 0.1, cy - w * 0.2, top + 0.2)
        p.path([(-d * 0.56, cy + w * 0.2), (-d * 0.5 - 0.1, cy - w * 0.16), (-d * 0.3, cy - w * 0.12),
                (-d * 0.2, cy + w * 0.1)], "#2C2C38")
        p.curve((d * 0.56, cy + w * 0.18),
                [("Q", (d * 0.6, top + 0.05), (0, top + 0.04)),
                 ("Q", (-d * 0.62, top + 0.03), (-d * 0.58, cy + w * 0.18))], "#3A3A4A")
        p.rect(-d * 0.6, cy + w * 0.12, d * 0.62 + 0.06, cy + w * 0.22, "#2C2C38", rx=0.01)
        # the crescent crest
        p.curve((0.02, top + 0.03),
                [("Q", (0.16, top + 0.06), (0.19, top + 0.19)),
                 ("Q", (0.1, top + 0.1), (0.0, top + 0.06))], "#E0B040", width=3)
    elif i == 5:  # horned oni helmet
        p = Pic(-d * 0.5 - 0.16, d * 0.5 + 0.08, cy - w * 0.1, top + 0.22)
        p.curve((d * 0.56, cy + w * 0.16),
                [("Q", (d * 0.6, top + 0.06), (0, top + 0.05)),
                 ("Q", (-d * 0.64, top + 0.04), (-d * 0.58, cy + w * 0.1))], "#8E1E22")
        p.rect(-d * 0.6, cy + w * 0.1, d * 0.62 + 0.04, cy + w * 0.2, "#5A1216", rx=0.01)
        p.curve((d * 0.2, top + 0.02),
                [("Q", (d * 0.5, top + 0.1), (d * 0.26, top + 0.22)),
                 ("Q", (d * 0.3, top + 0.1), (d * 0.02, top + 0.04))], "#F0E6D2", width=3)
        p.curve((-d * 0.22, top + 0.02),
                [("Q", (-d * 0.46, top + 0.12), (-d * 0.62, top + 0.2)),
                 ("Q", (-d * 0.4, top + 0.06), (-d * 0.04, top + 0.05))], "#F0E6D2", width=3)
        p.circle((d * 0.18, cy + w * 0.3), 0.02, "#E0B040", width=2.5)
    else:  # jade crown
        p = Pic(-d * 0.5 - 0.04, d * 0.5 + 0.04, cy + w * 0.05, top + 0.2)
        p.path([(-d * 0.54, cy + w * 0.2), (-d * 0.54, top + 0.05), (-d * 0.32, top - 0.02),
                (-d * 0.22, top + 0.16), (-d * 0.06, top + 0.0), (0.0, top + 0.19),
                (d * 0.06, top + 0.0), (d * 0.22, top + 0.16), (d * 0.32, top - 0.02),
                (d * 0.54, top + 0.05), (d * 0.54, cy + w * 0.2)], "#E8B838")
        p.rect(-d * 0.56, cy + w * 0.16, d * 0.56, cy + w * 0.3, "#C8962A", rx=0.01)
        p.circle((0.0, cy + w * 0.23), 0.035, "#2FBF71", width=3)
        p.circle((-d * 0.3, cy + w * 0.23), 0.02, "#2FBF71", width=2.5)
        p.circle((d * 0.3, cy + w * 0.23), 0.02, "#2FBF71", width=2.5)
        p.circle((0.0, top + 0.18), 0.02, "#7FFFC0", width=2.5)
    return p


def bracelet(i, b):
    """A band across the forearm, the picture's y running across the arm."""
    t = b.t_forearm
    h = t * 0.5 + 0.03
    wdt = 0.05 if i < 4 else 0.06
    p = Pic(-wdt, wdt, -h, h)
    if i == 1:  # leather strap
        p.rect(-wdt * 0.8, -h * 0.9, wdt * 0.8, h * 0.9, "#7A4A26", rx=0.01)
        p.rect(-wdt * 0.35, -h * 0.25, wdt * 0.35, h * 0.25, "#C8A050", rx=0.005, width=3)
    elif i == 2:  # bronze band with rivets
        p.rect(-wdt * 0.85, -h * 0.92, wdt * 0.85, h * 0.92, "#B0723A", rx=0.012)
        for y in (-h * 0.5, 0.0, h * 0.5):
            p.circle((0, y), 0.011, "#E8B070", width=2)
    elif i == 3:  # studded silver
        p.rect(-wdt * 0.9, -h * 0.95, wdt * 0.9, h * 0.95, "#C8D0DA", rx=0.012)
        for y in (-h * 0.6, -h * 0.2, h * 0.2, h * 0.6):
            p.path([(-0.012, y), (0, y + 0.014), (0.012, y), (0, y - 0.014)], "#F4F8FF", width=2)
    elif i == 4:  # jade beads
        n = 5
        for k in range(n):
            y = -h * 0.8 + k * (1.6 * h) / (n - 1)
            p.circle((0, y), wdt * 0.62, "#2FA86A" if k % 2 == 0 else "#45C887", width=3)
    else:  # golden dragon band with a ruby
        p.rect(-wdt * 0.9, -h * 0.96, wdt * 0.9, h * 0.96, "#E0B040", rx=0.014)
        p.path([(-wdt * 0.6, -h * 0.7), (wdt * 0.5, -h * 0.3), (-wdt * 0.5, h * 0.1),
                (wdt * 0.5, h * 0.5), (-wdt * 0.4, h * 0.75)], "none", stroke="#8A5A10", width=3,
               closed=False)
        p.circle((0, 0), 0.02, "#E8344A", width=2.5)
    return p


# ---- the weapon skins --------------------------------------------------------------------------


def weapon_skins(b, config_weapons, fist_shape, outline_of):
    """Skin per weapon id and the pictures they need: {skin: {slot: {name: att}}}, {path: Pic}."""
    skins, pics = {}, {}
    c = b.colors

    def fists(skin):
        for s in rig.SIDES:
            color = c["skin_far"] if s == "Left" else c["skin"]
            fist = fist_shape(b, color)
            skin[s + "Hand"] = {"Skin/" + s + "Hand": fist}
            skin[s + "HandLine"] = {"Line/" + s + "Hand": outline_of(fist)}

    for w in config_weapons:
        wid, kind, tier = w["id"], w["subCategory"], w["tier"]
        tip = w["trailLength"]
        skin = {}
        fists(skin)
        base = "Graphics/Figures/Weapons/" + wid
        if kind == 0 and tier == 1:
            # bare fists with hand wraps
            for s in rig.SIDES:
                r = b.hand_r
                wrap = rig.round_rect(0.0, b.hand * 0.3, r * 2.0 + 0.01, b.hand * 0.4,
                                      c["wrap"] if s == "Right" else "#B8B2A2", radius=0.01)
                skin["Outer" + s + "HandWeapon"] = {"Outer" + s + "HandWeapon": wrap}
        elif kind in (0, 1):
            inner = claws(tier, tip) if kind == 0 else dagger_blade(tier, tip)
            outer = knuckle_guard(tier, b)
            pics[base] = inner
            pics[base + "Guard"] = outer
            for s in rig.SIDES:
                skin["Inner" + s + "HandWeapon"] = {
                    "Inner" + s + "HandWeapon": inner.region(base)}
                skin["Outer" + s + "HandWeapon"] = {
                    "Outer" + s + "HandWeapon": outer.region(base + "Guard")}
        else:
            pic = {2: sword, 3: axe, 4: polearm}[kind](tier, tip)
            pics[base] = pic
            skin["Weapon"] = {"Weapon": pic.region(base)}
        skins[wid] = skin
    return skins, pics


def item_attachments(b, hats, bracelets):
    """Hat and bracelet attachments "Items/<id>" for the default skin, and their pictures."""
    slots, pics = {"Hat": {}, "Bracer": {}}, {}
    for hid in hats:
        if hid == "hat0":
            continue
        i = int(hid[3:])
        p = hat(i, b)
        path = "Graphics/Figures/Items/" + hid
        pics[path] = p
        reg = p.region(path)
        # picture (forward, up) -> head space (x up, y backwards): turn it by -90 degrees
        fx, uy = reg["x"], reg["y"]
        reg["x"], reg["y"] = round(uy, 4), round(-fx, 4)
        reg["rotation"] = -90
        slots["Hat"]["Items/" + hid] = reg
    for bid in bracelets:
        if bid == "bracelet0":
            continue
        i = int(bid[8:])
        p = bracelet(i, b)
        path = "Graphics/Figures/Items/" + bid
        pics[path] = p
        reg = p.region(path)
        reg["x"] = round(b.forearm - 0.06, 4)
        slots["Bracer"]["Items/" + bid] = reg
    return slots, pics


def cape_clasp():
    """The round piece at the top of a cape, white so that the cape's colour tints it."""
    p = Pic(-0.5, 0.5, -0.5, 0.5)
    p.circle((0, 0), 0.46, "#FFFFFF", width=14)
    p.circle((0, 0), 0.2, "#D8D8D8", width=8)
    return p
