#!/usr/bin/env python3
"""Writes the menu and loading pictures of the second and third background sets.

Set 0 is the night street of Graphics/Backgrounds/Menu and Loading. The other two follow their
streets: set 1 a rainy harbour before dawn (cold teal, grey light, rain across the picture), set 2
the old quarter under paper lanterns (plum sky, ember light, drifting lantern glows). Each is the
set-0 picture with its colours moved to the set's palette plus the set's own weather on top, so
the layout (the calm left side for the buttons, the emblem of the loading picture) stays.
"""
import colorsys
import random
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent / "assets" / "Graphics" / "Backgrounds"
W, H = 1920, 1080
HEX = re.compile(r"#([0-9A-Fa-f]{6})\b")


def shift(hex6, hue_to, sat_scale, light_scale, keep_warm):
    r, g, b = (int(hex6[i:i + 2], 16) / 255 for i in (0, 2, 4))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    warm = 0.02 < h < 0.16 and s > 0.4  # amber accents and lamp light
    soul = 0.48 < h < 0.58 and s > 0.5  # the souls stay the cyan they are everywhere
    if soul:
        pass
    elif warm and keep_warm:
        h = keep_warm
    elif s > 0.08:
        h = hue_to
    s = min(1.0, s * sat_scale)
    l = min(1.0, l * light_scale)
    r, g, b = colorsys.hls_to_rgb(h, l, s)
    return "#%02X%02X%02X" % tuple(round(c * 255) for c in (r, g, b))


def recolour(svg, hue_to, sat_scale, light_scale, keep_warm):
    return HEX.sub(lambda m: shift(m.group(1), hue_to, sat_scale, light_scale, keep_warm), svg)


def rain(seed):
    rng = random.Random(seed)
    lines = []
    for _ in range(260):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        n = rng.uniform(30, 80)
        o = rng.uniform(0.08, 0.22)
        lines.append(f'<line x1="{x:.0f}" y1="{y:.0f}" x2="{x - n * 0.25:.0f}" y2="{y + n:.0f}" '
                     f'stroke="#CFE3F5" stroke-width="2" stroke-linecap="round" opacity="{o:.2f}"/>')
    return "".join(lines)


def lanterns(seed):
    rng = random.Random(seed)
    parts = ['<defs><radialGradient id="lanternglow"><stop offset="0" stop-color="#FF9A3C" '
             'stop-opacity="0.5"/><stop offset="1" stop-color="#FF9A3C" stop-opacity="0"/>'
             '</radialGradient></defs>']
    placed = 0
    while placed < 16:
        x, y = rng.uniform(0, W), rng.uniform(80, 760)
        # Clear of the moon and of the loading picture's emblem.
        if (x - 1380) ** 2 + (y - 300) ** 2 < 300 ** 2 or (x - 960) ** 2 + (y - 470) ** 2 < 380 ** 2:
            continue
        placed += 1
        r = rng.uniform(8, 18)
        parts.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r * 5:.0f}" fill="url(#lanternglow)"/>'
                     f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{r:.0f}" ry="{r * 1.25:.0f}" '
                     f'fill="#FFB35C" opacity="0.85"/>')
    return "".join(parts)


def write(name, svg, weather):
    end = svg.rindex("</svg>")
    (ROOT / name).write_text(svg[:end] + weather + "\n" + svg[end:])


def main():
    for base in ("Menu", "Loading"):
        svg = (ROOT / f"{base}.svg").read_text()
        write(f"{base}1.svg", recolour(svg, 0.52, 0.55, 1.05, None), rain(7))
        write(f"{base}2.svg", recolour(svg, 0.85, 0.9, 1.0, 0.07), lanterns(9))


if __name__ == "__main__":
    main()
