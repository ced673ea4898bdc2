#!/usr/bin/env python3
"""Writes the haze layer of each street (assets/Graphics/Backgrounds/Street<n>Haze.svg).

The haze hangs between the building fronts and the street: mist over the night street, drizzle
and harbour fog over the rainy street, smoke and distant lantern glows over the old quarter.
Each picture is 1920x1080, transparent, and repeats seamlessly left to right: anything that
crosses an edge is drawn again one width over. Seeded, so the files come out the same each run.
"""
import random
from pathlib import Path

W, H = 1920, 1080
OUT = Path(__file__).resolve().parent.parent / "assets" / "Graphics" / "Backgrounds"


def wrapped(x, half_width, draw):
    parts = [draw(x)]
    if x - half_width < 0:
        parts.append(draw(x + W))
    if x + half_width > W:
        parts.append(draw(x - W))
    return "".join(parts)


def mist(rng, colour, count, y_range, opacity):
    out = []
    for _ in range(count):
        x = rng.uniform(0, W)
        y = rng.uniform(*y_range)
        rx = rng.uniform(220, 520)
        ry = rng.uniform(18, 46)
        o = rng.uniform(*opacity)
        out.append(wrapped(x, rx, lambda cx: f'<ellipse cx="{cx:.0f}" cy="{y:.0f}" rx="{rx:.0f}" '
                           f'ry="{ry:.0f}" fill="url(#{colour})" opacity="{o:.2f}"/>'))
    return "".join(out)


def streaks(rng, count):
    out = []
    for _ in range(count):
        x = rng.uniform(0, W)
        y = rng.uniform(120, 760)
        length = rng.uniform(40, 90)
        o = rng.uniform(0.12, 0.3)
        out.append(wrapped(x, 30, lambda cx: f'<line x1="{cx:.0f}" y1="{y:.0f}" '
                           f'x2="{cx - length * 0.28:.0f}" y2="{y + length:.0f}" stroke="#B9D4F0" '
                           f'stroke-width="2" stroke-linecap="round" opacity="{o:.2f}"/>'))
    return "".join(out)


def glows(rng, count):
    out = []
    for _ in range(count):
        x = rng.uniform(0, W)
        y = rng.uniform(430, 700)
        r = rng.uniform(10, 22)
        out.append(wrapped(x, r * 4, lambda cx: f'<circle cx="{cx:.0f}" cy="{y:.0f}" r="{r * 4:.0f}" '
                           f'fill="url(#ember)"/><circle cx="{cx:.0f}" cy="{y:.0f}" r="{r * 0.45:.1f}" '
                           f'fill="#FFC37A" opacity="0.75"/>'))
    return "".join(out)


GRADIENTS = """<defs>
  <radialGradient id="blue"><stop offset="0" stop-color="#8EA3D6" stop-opacity="0.55"/><stop offset="1" stop-color="#8EA3D6" stop-opacity="0"/></radialGradient>
  <radialGradient id="grey"><stop offset="0" stop-color="#A9B7C8" stop-opacity="0.6"/><stop offset="1" stop-color="#A9B7C8" stop-opacity="0"/></radialGradient>
  <radialGradient id="smoke"><stop offset="0" stop-color="#B08A7A" stop-opacity="0.5"/><stop offset="1" stop-color="#B08A7A" stop-opacity="0"/></radialGradient>
  <radialGradient id="ember"><stop offset="0" stop-color="#FF9A3C" stop-opacity="0.45"/><stop offset="1" stop-color="#FF9A3C" stop-opacity="0"/></radialGradient>
</defs>
"""


def write(index, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
           f'viewBox="0 0 {W} {H}">\n' + GRADIENTS + body + "\n</svg>\n")
    (OUT / f"Street{index}Haze.svg").write_text(svg)


def main():
    rng = random.Random(12)
    write(0, mist(rng, "blue", 14, (600, 800), (0.35, 0.7)))
    rng = random.Random(34)
    write(1, mist(rng, "grey", 12, (580, 800), (0.25, 0.5)) + streaks(rng, 140))
    rng = random.Random(56)
    write(2, glows(rng, 9) + mist(rng, "smoke", 12, (520, 790), (0.3, 0.6)))


if __name__ == "__main__":
    main()
