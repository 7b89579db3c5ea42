"""Small helpers to write SVG art as text."""

OUTLINE = "#3b3f4c"
STROKE = 6


def doc(w, h, body, extra_defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        f'viewBox="0 0 {w} {h}">\n<defs>{extra_defs}</defs>\n{body}\n</svg>\n'
    )


def attrs(fill=None, stroke=OUTLINE, sw=STROKE, opacity=None, extra=""):
    a = f'fill="{fill}"' if fill else 'fill="none"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"'
    if opacity is not None:
        a += f' opacity="{opacity}"'
    return a + (" " + extra if extra else "")


def rect(x, y, w, h, fill, r=0, **kw):
    return f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r:.1f}" {attrs(fill, **kw)}/>'


def circle(cx, cy, r, fill, **kw):
    return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" {attrs(fill, **kw)}/>'


def ellipse(cx, cy, rx, ry, fill, **kw):
    return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" {attrs(fill, **kw)}/>'


def path(d, fill=None, **kw):
    return f'<path d="{d}" {attrs(fill, **kw)}/>'


def poly(points, fill, **kw):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{pts}" {attrs(fill, **kw)}/>'


def line(x1, y1, x2, y2, stroke=OUTLINE, sw=STROKE, extra=""):
    return (f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{stroke}" '
            f'stroke-width="{sw}" stroke-linecap="round" {extra}/>')


def group(body, transform="", opacity=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{opacity}"' if opacity is not None else ""
    return f"<g{t}{o}>{body}</g>"


# Half the capital height of the art's face (Quicksand), in ems: the baseline sits this far
# below the middle a text is placed at. The rasteriser does not honour a central baseline, so
# text placed by it sat high in its pill.
CAPS_HALF = 0.355


def text(x, y, s, size, fill="#ffffff", stroke=OUTLINE, sw=0, anchor="middle", weight="bold"):
    """A line whose capitals are centred on (x, y)."""
    st = f' stroke="{stroke}" stroke-width="{sw}" paint-order="stroke" stroke-linejoin="round"' if sw else ""
    return (f'<text x="{x:.1f}" y="{y + CAPS_HALF * size:.1f}" font-family="Quicksand, Comfortaa, sans-serif" '
            f'font-size="{size}" font-weight="{weight}" text-anchor="{anchor}" '
            f'fill="{fill}"{st}>{s}</text>')


def luminance(hex_colour):
    def lin(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def readable_text(x, y, s, size, fill, on, large=False, **kw):
    """A text the player must read, on a known colour: the build stops when it would not
    reach 4.5:1 (3:1 for a large title), counting a dark outline as its edge."""
    need = 3.0 if large else 4.5
    edge = kw.get("stroke", OUTLINE) if kw.get("sw") else None
    ok = contrast(fill, on) >= need or (edge and contrast(edge, on) >= need and contrast(fill, edge) >= need)
    if not ok:
        raise ValueError(f'text "{s}": {fill} on {on} is {contrast(fill, on):.2f}:1, under {need}:1')
    return text(x, y, s, size, fill=fill, **kw)


def radial(id_, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="50%" cy="50%" r="50%">{s}</radialGradient>'


def linear(id_, stops, x2="0", y2="1"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def shade(hex_colour, f):
    """Darken (f < 1) or lighten (f > 1) a #rrggbb colour."""
    h = hex_colour.lstrip("#")
    rgb = [int(h[i:i + 2], 16) for i in (0, 2, 4)]
    if f < 1:
        rgb = [int(c * f) for c in rgb]
    else:
        rgb = [int(c + (255 - c) * (f - 1)) for c in rgb]
    return "#" + "".join(f"{max(0, min(255, c)):02x}" for c in rgb)


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
