"""Buttons, pop-ups, bars, icons and backgrounds of the screens."""
import math
from .svg import (OUTLINE, circle, ellipse, rect, path, poly, line, group, shade, star, text, readable_text, doc, radial,
                  linear)

WHITE = "#ffffff"


def round_button(size, colour, icon):
    c = size / 2
    body = (ellipse(c, c + size * 0.04, c * 0.92, c * 0.92, shade(colour, 0.7), stroke=None)
            + circle(c, c, c * 0.9, colour, sw=size * 0.03)
            + ellipse(c, c - size * 0.2, c * 0.55, c * 0.25, WHITE, stroke=None, opacity=0.25) + icon)
    return doc(size, size, body)


def pill(w, h, colour, label, size=None, fg=WHITE):
    body = (rect(6, 14, w - 12, h - 18, shade(colour, 0.7), r=(h - 18) / 2, stroke=None)
            + rect(6, 6, w - 12, h - 18, colour, r=(h - 18) / 2, sw=6)
            + rect(w * 0.12, 16, w * 0.76, (h - 18) * 0.22, WHITE, r=(h - 18) * 0.11, stroke=None, opacity=0.22)
            + (readable_text(w / 2, 6 + (h - 18) / 2, label, size or int(h * 0.42), fg, colour, large=True, stroke=OUTLINE, sw=8)
               if label else ""))
    return doc(w, h, body)


def icon_trophy(c, s):
    return (path(f"M{c-s*0.3},{c-s*0.3} h{s*0.6} v{s*0.15} q0,{s*0.35} -{s*0.3},{s*0.4} q-{s*0.3},-{s*0.05} -{s*0.3},-{s*0.4} z", "#ffd43b", sw=s*0.04)
            + path(f"M{c-s*0.3},{c-s*0.2} q-{s*0.18},0 -{s*0.12},{s*0.16} q{s*0.04},{s*0.1} {s*0.16},{s*0.1}", stroke=OUTLINE, sw=s*0.04)
            + path(f"M{c+s*0.3},{c-s*0.2} q{s*0.18},0 {s*0.12},{s*0.16} q-{s*0.04},{s*0.1} -{s*0.16},{s*0.1}", stroke=OUTLINE, sw=s*0.04)
            + rect(c - s * 0.06, c + s * 0.1, s * 0.12, s * 0.14, "#ffd43b", sw=s * 0.04)
            + rect(c - s * 0.2, c + s * 0.24, s * 0.4, s * 0.1, "#e67700", r=s * 0.03, sw=s * 0.04))


def icon_shirt(c, s):
    return poly([(c - s * 0.18, c - s * 0.3), (c - s * 0.38, c - s * 0.16), (c - s * 0.28, c), (c - s * 0.2, c - s * 0.04),
                 (c - s * 0.2, c + s * 0.32), (c + s * 0.2, c + s * 0.32), (c + s * 0.2, c - s * 0.04), (c + s * 0.28, c),
                 (c + s * 0.38, c - s * 0.16), (c + s * 0.18, c - s * 0.3), (c, c - s * 0.2)], "#ffffff", sw=s * 0.04)


def icon_arrow_left(c, s, colour=WHITE):
    return poly([(c - s * 0.3, c), (c, c - s * 0.28), (c, c - s * 0.12), (c + s * 0.3, c - s * 0.12), (c + s * 0.3, c + s * 0.12),
                 (c, c + s * 0.12), (c, c + s * 0.28)], colour, sw=s * 0.04)


def icon_pause(c, s):
    return rect(c - s * 0.22, c - s * 0.26, s * 0.15, s * 0.52, WHITE, r=s * 0.04, sw=s * 0.04) + rect(c + s * 0.07, c - s * 0.26, s * 0.15, s * 0.52, WHITE, r=s * 0.04, sw=s * 0.04)


def icon_play(c, s):
    return poly([(c - s * 0.18, c - s * 0.28), (c + s * 0.3, c), (c - s * 0.18, c + s * 0.28)], WHITE, sw=s * 0.04)


def icon_restart(c, s):
    r = s * 0.24
    return (path(f"M{c+r},{c} A{r},{r} 0 1 1 {c+r*0.3},{c-r*0.95}", stroke=OUTLINE, sw=s * 0.13)
            + path(f"M{c+r},{c} A{r},{r} 0 1 1 {c+r*0.3},{c-r*0.95}", stroke=WHITE, sw=s * 0.07)
            + poly([(c + r * 0.1, c - r * 1.45), (c + r * 0.95, c - r * 0.95), (c + r * 0.1, c - r * 0.4)], WHITE, sw=s * 0.03))


def icon_share(c, s):
    pts = [(c + s * 0.2, c - s * 0.22), (c - s * 0.2, c), (c + s * 0.2, c + s * 0.22)]
    o = line(*pts[0], *pts[1], stroke=WHITE, sw=s * 0.06) + line(*pts[1], *pts[2], stroke=WHITE, sw=s * 0.06)
    for x, y in pts:
        o += circle(x, y, s * 0.1, WHITE, sw=s * 0.035)
    return o


def icon_speaker(c, s, on):
    o = poly([(c - s * 0.3, c - s * 0.1), (c - s * 0.16, c - s * 0.1), (c, c - s * 0.26), (c, c + s * 0.26), (c - s * 0.16, c + s * 0.1), (c - s * 0.3, c + s * 0.1)], WHITE, sw=s * 0.035)
    if on:
        o += path(f"M{c+s*0.1},{c-s*0.12} q{s*0.1},{s*0.12} 0,{s*0.24}", stroke=WHITE, sw=s * 0.05)
        o += path(f"M{c+s*0.18},{c-s*0.22} q{s*0.2},{s*0.22} 0,{s*0.44}", stroke=WHITE, sw=s * 0.05)
    else:
        o += line(c + s * 0.08, c - s * 0.14, c + s * 0.34, c + s * 0.14, stroke="#ff6b6b", sw=s * 0.07)
        o += line(c + s * 0.34, c - s * 0.14, c + s * 0.08, c + s * 0.14, stroke="#ff6b6b", sw=s * 0.07)
    return o


def icon_gift(c, s, colour="#ff6b6b"):
    return (rect(c - s * 0.28, c - s * 0.06, s * 0.56, s * 0.36, colour, r=s * 0.03, sw=s * 0.035)
            + rect(c - s * 0.32, c - s * 0.18, s * 0.64, s * 0.14, shade(colour, 0.85), r=s * 0.03, sw=s * 0.035)
            + rect(c - s * 0.05, c - s * 0.18, s * 0.1, s * 0.48, "#ffd43b", sw=s * 0.03)
            + path(f"M{c},{c-s*0.18} q-{s*0.22},-{s*0.2} -{s*0.16},-{s*0.02} z M{c},{c-s*0.18} q{s*0.22},-{s*0.2} {s*0.16},-{s*0.02} z", "#ffd43b", sw=s * 0.03))


def coin(size, blur=False):
    c = size / 2
    if blur:
        return doc(size, size, circle(c, c, c, "url(#g)", stroke=None),
                   radial("g", [(0, "#ffffff", 1), (0.4, "#fff3b0", 0.8), (1, "#ffd43b", 0)]))
    return doc(size, size, circle(c, c, c * 0.9, "#f59f00", sw=size * 0.045) + circle(c, c, c * 0.68, "#ffd43b", stroke="#e67700", sw=size * 0.03)
               + poly(star(c, c, c * 0.42, c * 0.18), "#fff3bf", stroke="#e67700", sw=size * 0.025)
               + ellipse(c - c * 0.35, c - c * 0.45, c * 0.2, c * 0.1, WHITE, stroke=None, opacity=0.6))


def full_bg(w, h, top, bottom, pattern=""):
    """A full-screen backdrop in the art's manner: the gradient, the office floor's tiles in
    soft outlined squares, a light top and a shaded foot."""
    o = rect(0, 0, w, h, "url(#bg)", stroke=None)
    tile = w / 6
    rows = int(h / tile) + 1
    for j in range(rows):
        for i in range(6):
            if (i + j) % 2 == 0:
                o += rect(i * tile + 10, j * tile + 10, tile - 20, tile - 20, WHITE, r=28, stroke=None, opacity=0.18)
    for i in range(7):
        o += line(i * tile, 0, i * tile, h, stroke=OUTLINE, sw=3, extra='opacity="0.05"')
    for j in range(rows + 1):
        o += line(0, j * tile, w, j * tile, stroke=OUTLINE, sw=3, extra='opacity="0.05"')
    o += rect(0, 0, w, h, "url(#shade)", stroke=None)
    return doc(w, h, o + pattern, linear("bg", [(0, top, 1), (1, bottom, 1)])
               + linear("shade", [(0, WHITE, 0.25), (0.35, WHITE, 0), (0.8, OUTLINE, 0), (1, OUTLINE, 0.12)]))


def share_bg(w, h):
    """The share card's backdrop: a dark stage with spotlight rays where the big orange score
    stands, over the office's light floor where the dark hashtag sits."""
    stage = h * 0.62
    o = rect(0, 0, w, h, "#e7f5ff", stroke=None)
    tile = w / 6
    for j in range(int(h / tile) + 1):
        for i in range(6):
            if (i + j) % 2 == 0:
                o += rect(i * tile, j * tile, tile, tile, "#dbe4ff", stroke=None)
    o += path(f"M0,0 H{w} V{stage} Q{w / 2},{stage + 120} 0,{stage} Z", "url(#stage)", stroke=OUTLINE, sw=10)
    for k in range(7):
        a = -60 + k * 20
        x2 = w / 2 + math.tan(math.radians(a)) * stage
        o += poly([(w / 2 - 30, 0), (w / 2 + 30, 0), (x2 + 90, stage), (x2 - 90, stage)], WHITE, stroke=None, opacity=0.035)
    return doc(w, h, o, linear("stage", [(0, "#1c2a6b", 1), (1, "#24328a", 1)]))


def floor_tile(w):
    # office carpet with desk lanes, tiled vertically by the play loop
    o = rect(0, 0, w, w, "#e9edf2", stroke=None)
    n = 8
    t = w / n
    for i in range(n):
        for j in range(n):
            if (i + j) % 2 == 0:
                o += rect(i * t, j * t, t, t, "#dfe5ec", stroke=None)
    for i in range(n + 1):
        o += line(i * t, 0, i * t, w, stroke="#cfd7e1", sw=3) + line(0, i * t, w, i * t, stroke="#cfd7e1", sw=3)
    return doc(w, w, o)


def panel(w, h, colour="#ffffff", border="#5c7cfa", title=None):
    """A pop-up's window with the buttons' finish: a dark outline, a coloured rim with its
    darker underside, a face shaded from top to bottom and a soft highlight."""
    t = 22  # the rim
    face_h = h - 30
    o = rect(8, 24, w - 16, face_h, shade(border, 0.6), r=52, stroke=None)
    o += rect(8, 8, w - 16, face_h, border, r=52, sw=8)
    o += rect(8 + t, 8 + t, w - 16 - 2 * t, face_h - 2 * t, "url(#face)", r=36, stroke=shade(border, 0.7), sw=4)
    o += rect(60, 13, w - 120, 8, WHITE, r=4, stroke=None, opacity=0.35)
    if title:
        o += rect(w * 0.2, 0, w * 0.6, 90, border, r=40, sw=6) + readable_text(w / 2, 45, title, 54, WHITE, border, large=True,
                                                                               stroke=OUTLINE, sw=8)
    return doc(w, h, o, linear("face", [(0, colour, 1), (1, shade(colour, 0.94), 1)]))


def beams(size, colour="#fff3b0"):
    c = size / 2
    o = rect(0, 0, size, size, "url(#glow)", stroke=None)
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 11)
        o += poly([(c, c), (c + c * 1.4 * math.cos(a0), c + c * 1.4 * math.sin(a0)), (c + c * 1.4 * math.cos(a1), c + c * 1.4 * math.sin(a1))], "url(#g)", stroke=None)
    o += circle(c, c, c * 0.35, "url(#core)", stroke=None)
    return doc(size, size, o, radial("g", [(0, colour, 1), (0.6, "#ffd43b", 0.8), (1, "#ffa94d", 0)])
               + radial("glow", [(0, "#ffe066", 0.9), (0.7, "#ff922b", 0.35), (1, "#ff922b", 0)])
               + radial("core", [(0, WHITE, 1), (1, "#fff3bf", 0)]))


def rounded_rect_path(x, y, w, h, r):
    return (f"M{x + r},{y} h{w - 2 * r} a{r},{r} 0 0 1 {r},{r} v{h - 2 * r} a{r},{r} 0 0 1 -{r},{r} "
            f"h-{w - 2 * r} a{r},{r} 0 0 1 -{r},-{r} v-{h - 2 * r} a{r},{r} 0 0 1 {r},-{r} z")


def tube_popup(w, h):
    """The coins tube's player: a white card with a see-through screen in its middle (86 % of
    the width, 52 % of the height), so the video area drawn behind it shows through."""
    sx, sy, sw_, sh = w * 0.07, h * 0.24, w * 0.86, h * 0.52
    frame = rounded_rect_path(10, 10, w - 20, h - 26, 48) + " " + rounded_rect_path(sx, sy, sw_, sh, 28)
    shadow = rounded_rect_path(10, 22, w - 20, h - 26, 48) + " " + rounded_rect_path(sx, sy, sw_, sh, 28)
    # The finish of the other windows: a darker underside, a dark outline round the rim and a
    # highlight along the top.
    o = path(shadow, shade("#ff6b6b", 0.6), stroke=None, extra='fill-rule="evenodd"')
    # The face stays white: the grey best score is on it.
    o += path(frame, WHITE, stroke="#ff6b6b", sw=14, extra='fill-rule="evenodd"')
    o += path(rounded_rect_path(4, 4, w - 8, h - 8, 54), None, stroke=OUTLINE, sw=7)
    o += rect(70, 10, w - 140, 5, WHITE, r=2.5, stroke=None, opacity=0.5)
    # the player's bezel and its control strip
    o += path(rounded_rect_path(sx, sy, sw_, sh, 28), None, stroke="#343a40", sw=16)
    o += rect(sx + 24, sy + sh + 22, 70, 44, "#ff6b6b", r=12, stroke=None)
    o += poly([(sx + 50, sy + sh + 32), (sx + 74, sy + sh + 44), (sx + 50, sy + sh + 56)], WHITE, stroke=None)
    for i in range(3):
        o += circle(w - sx - 30 - i * 40, sy + sh + 44, 10, "#ced4da", stroke=None)
    return doc(w, h, o)


def coin_icon(cx, cy, r):
    return (circle(cx, cy, r, "#fcc419", stroke="#e67700", sw=r * 0.16)
            + circle(cx, cy, r * 0.68, "none", stroke="#fab005", sw=r * 0.1)
            + poly(star(cx, cy, r * 0.45, r * 0.2), "#fff3bf", stroke=None))


def bottle(w, h, fill, lock=False, glow=False, shine=0.5):
    o = ""
    if glow:
        o += ellipse(w / 2, h / 2, w / 2, h / 2, "url(#g)", stroke=None)
    o += rect(w * 0.36, h * 0.04, w * 0.28, h * 0.14, shade(fill, 0.8), r=10, sw=8)
    o += path(f"M{w*0.38},{h*0.17} L{w*0.38},{h*0.26} Q{w*0.1},{h*0.34} {w*0.1},{h*0.55} L{w*0.1},{h*0.86} "
              f"Q{w*0.1},{h*0.96} {w*0.22},{h*0.96} L{w*0.78},{h*0.96} Q{w*0.9},{h*0.96} {w*0.9},{h*0.86} L{w*0.9},{h*0.55} "
              f"Q{w*0.9},{h*0.34} {w*0.62},{h*0.26} L{w*0.62},{h*0.17} Z", fill, sw=10)
    o += rect(w * 0.18, h * 0.4, w * 0.1, h * 0.4, WHITE, r=12, stroke=None, opacity=shine)
    if lock:
        c = w / 2
        y = h * 0.66
        o += path(f"M{c-w*0.12},{y} v-{h*0.06} a{w*0.12},{w*0.12} 0 0 1 {w*0.24},0 v{h*0.06}", stroke=OUTLINE, sw=24)
        o += path(f"M{c-w*0.12},{y} v-{h*0.06} a{w*0.12},{w*0.12} 0 0 1 {w*0.24},0 v{h*0.06}", stroke="#ced4da", sw=12)
        o += rect(c - w * 0.18, y, w * 0.36, h * 0.16, "#ffd43b", r=10, sw=8) + circle(c, y + h * 0.07, 9, OUTLINE, stroke=None)
    return doc(w, h, o, radial("g", [(0, "#fff3b0", 1), (1, "#fff3b0", 0)]))


def logo(w, h, title, sub=None, colour="#5c7cfa"):
    r = (h - 60) / 2
    o = rect(20, 42, w - 40, h - 60, shade(colour, 0.65), r=r, stroke=None)
    o += rect(20, 30, w - 40, h - 60, colour, r=r, sw=12)
    o += rect(w * 0.12, 44, w * 0.76, (h - 60) * 0.18, WHITE, r=(h - 60) * 0.09, stroke=None, opacity=0.25)
    size = int(h * (0.32 if sub else 0.36))
    o += readable_text(w / 2, h / 2 - (0.14 * h if sub else 0), title, size, WHITE, colour, large=True, stroke=OUTLINE, sw=14)
    if sub:
        # The small line rides on a dark ribbon: on the bright face it could not be read.
        sub_size = int(h * 0.16)
        ribbon_w = min(w * 0.7, sub_size * (0.62 * len(sub) + 2))
        o += rect((w - ribbon_w) / 2, h * 0.76 - sub_size * 0.75, ribbon_w, sub_size * 1.5, OUTLINE, r=sub_size * 0.75, stroke=None)
        o += readable_text(w / 2, h * 0.76, sub, sub_size, "#ffe066", OUTLINE)
    return doc(w, h, o)


def images():
    """Yields (relative art path, svg text) for every screen image."""
    B = 300
    c = B / 2
    yield "buttons/back_button.png", round_button(150, "#748ffc", icon_arrow_left(75, 150))
    yield "buttons/pause_button.png", round_button(160, "#748ffc", icon_pause(80, 160))
    yield "buttons/leaderboards.png", round_button(B, "#51cf66", icon_trophy(c, B))
    yield "buttons/customize.png", round_button(B, "#ff922b", icon_shirt(c, B))
    yield "buttons/question_button.png", round_button(160, "#4dabf7", text(80, 82, "?", 110, fill=WHITE, stroke=OUTLINE, sw=8))
    yield "buttons/restart.png", round_button(B, "#51cf66", icon_restart(c, B))
    yield "buttons/share.png", round_button(B, "#4dabf7", icon_share(c, B))
    # tinted by the game: light art so the tint shows
    yield "buttons/facebook.png", round_button(B, "#f1f3f5", text(c + 6, c + 4, "f", 220, fill="#3b5998", stroke=WHITE, sw=8))
    yield "buttons/twitter.png", round_button(B, "#f1f3f5", path(f"M{c-80},{c+10} q70,60 160,-40 q-24,100 -100,100 q-40,0 -60,-60 z M{c+20},{c-60} a34,34 0 1 1 1,0 z", "#1da1f2", sw=6))
    vid = (rect(30, 24, 520, 152, shade("#cc5de8", 0.7), r=76, stroke=None) + rect(30, 14, 520, 152, "#cc5de8", r=76, sw=8)
           + rect(70, 50, 110, 80, WHITE, r=16, sw=6) + poly([(180, 90), (220, 60), (220, 120)], WHITE, sw=6)
           + text(340, 86, "+35", 76, fill=WHITE, stroke=OUTLINE, sw=10))
    cs = 60
    vid += group(circle(0, 0, cs * 0.9, "#f59f00", sw=6) + circle(0, 0, cs * 0.6, "#ffd43b", stroke="#e67700", sw=4), "translate(470,90)")
    yield "buttons/video+35_full.png", doc(580, 190, vid)
    GW, GH = 300, 320
    def gift_bg(colour, icon, label=None):
        o = (rect(8, 20, GW - 16, GH - 28, shade(colour, 0.7), r=60, stroke=None) + rect(8, 8, GW - 16, GH - 28, colour, r=60, sw=8) + icon)
        if label:
            o += text(GW / 2, GH * 0.72, label, 54, fill=WHITE, stroke=OUTLINE, sw=8)
        return doc(GW, GH, o)
    yield "buttons/free_gift_active.png", gift_bg("#ff6b6b", group(icon_gift(150, 300, "#ffd43b"), "translate(0,-20)"), "FREE!")
    yield "buttons/free_gift_timer.png", gift_bg("#adb5bd", group(icon_gift(150, 200, "#ced4da"), "translate(0,-30)")
                                                  + rect(40, 170, 220, 90, WHITE, r=40, sw=5))
    yield "buttons/free_gift_no_connection.png", gift_bg("#868e96", group(icon_gift(150, 200, "#ced4da"), "translate(0,-30)")
                                                         + path("M100,230 q50,-40 100,0 M120,254 q30,-22 60,0", stroke=WHITE, sw=12)
                                                         + line(96, 190, 204, 280, stroke="#ff6b6b", sw=14))
    for k in range(1, 4):
        dots = "".join(circle(105 + i * 45, 215, 14, WHITE if i < k else "#868e96", sw=4) for i in range(3))
        yield f"buttons/free_gift_connecting{k}.png", doc(GW, GH, dots)
    yield "coins/coin.png", coin(120)
    yield "coins/coin_blur.png", coin(160, blur=True)
    yield "coins/x_sign.png", doc(80, 80, line(14, 14, 66, 66, stroke=WHITE, sw=16) + line(66, 14, 14, 66, stroke=WHITE, sw=16))
    yield "exit/dialog.png", panel(1000, 560)
    # Narrow enough that the two buttons, laid out by their height, stay inside the dialog.
    yield "exit/exit_button.png", pill(290, 170, "#ffd43b", "")
    yield "gameplay/pattern.png", floor_tile(1536)
    yield "gameplay/shadow.png", doc(1536, 1200, rect(0, 0, 1536, 1200, "url(#g)", stroke=None), linear("g", [(0, WHITE, 0), (0.6, WHITE, 0.7), (1, WHITE, 1)]))
    cone = poly([(300, 0), (600, 800), (0, 800)], "url(#g)", stroke=None)
    cone += path("M300,0 L600,800 M300,0 L0,800", stroke=WHITE, sw=8, opacity=0.8)
    cone += path("M0,800 Q300,740 600,800", stroke=WHITE, sw=8, opacity=0.8)
    yield "gameplay_elements/camera_field_1.png", doc(600, 800, cone, linear("g", [(0, "#fff9db", 0.95), (1, "#ffe066", 0.35)]))
    yield "gameplay_elements/circle.png", doc(64, 64, circle(32, 32, 30, WHITE, stroke=None))
    yield "gameplay_elements/circle_fire.png", doc(80, 80, poly(star(40, 40, 38, 18, 6), "url(#g)", stroke=None),
                                                   radial("g", [(0, "#fff3bf", 1), (0.5, "#ffa94d", 1), (1, "#f03e3e", 0.8)]))
    wall = rect(4, 4, 592, 112, "#ced4da", r=16, sw=8) + rect(24, 24, 552, 72, "#adb5bd", r=10, sw=0, stroke=None)
    for i in range(1, 6):
        wall += line(i * 100, 30, i * 100, 90, stroke="#868e96", sw=4)
    yield "gameplay_elements/cubicle_wall.png", doc(600, 120, wall)
    yield "gift/background.png", office_backdrop(1536, 1152)
    yield "gift/bar1.png", doc(800, 60, rect(4, 4, 792, 52, "#343a40", r=26, sw=6))
    yield "gift/bar2.png", doc(800, 60, rect(4, 4, 792, 52, "#ff6b6b", r=26, stroke=None) + rect(20, 10, 760, 12, WHITE, r=6, stroke=None, opacity=0.4))
    yield "gift/beams_background.png", beams(1200)
    yield "gift/can_you.png", logo(900, 180, "CAN YOU BEAT ME?", colour="#ff6b6b")
    ffwd = rect(6, 14, 488, 152, shade("#20c997", 0.7), r=70, stroke=None) + rect(6, 6, 488, 152, "#20c997", r=70, sw=8)
    ffwd += poly([(170, 40), (250, 84), (170, 128)], WHITE, sw=6) + poly([(250, 40), (330, 84), (250, 128)], WHITE, sw=6)
    yield "gift/ffwd_button.png", doc(500, 170, ffwd)
    rich = pill(600, 200, "#fcc419", "GET RICH!", size=76)
    rich = rich.replace("</svg>", coin_icon(70, 40, 34) + coin_icon(540, 150, 30)
                        + poly(star(560, 36, 26, 9, 4), WHITE, stroke=None) + poly(star(40, 160, 20, 7, 4), WHITE, stroke=None) + "</svg>")
    yield "gift/get_rich.png", rich
    myv = rect(10, 10, 380, 260, "#343a40", r=24, sw=10) + rect(30, 30, 340, 190, "#74c0fc", r=10, stroke=None)
    myv += poly([(170, 80), (250, 125), (170, 170)], WHITE, sw=6) + rect(30, 236, 220, 14, "#ff6b6b", r=7, stroke=None)
    yield "gift/my_video.png", doc(400, 280, myv)
    yield "gift/popup.png", tube_popup(1200, 1500)
    yield "gift/vU_zazo.png", doc(700, 180, rect(10, 20, 680, 140, WHITE, r=30, stroke="#ff6b6b", sw=10)
                                  + rect(30, 40, 150, 100, "#ff6b6b", r=24, stroke=None) + poly([(85, 62), (135, 90), (85, 118)], WHITE, stroke=None)
                                  + text(420, 90, "CoinsTube", 84, fill="#343a40"))
    eye = ellipse(60, 60, 54, 34, WHITE, sw=8) + circle(60, 60, 22, "#4dabf7", sw=6) + circle(60, 60, 9, OUTLINE, stroke=None)
    yield "gift/viewers_icon.png", doc(120, 120, eye)
    yield "gift/x.png", round_button(120, "#ff6b6b", line(38, 38, 82, 82, stroke=WHITE, sw=14) + line(82, 38, 38, 82, stroke=WHITE, sw=14))
    yield "loading/fake_loading_bg.png", full_bg(1536, 2732, "#dbe4ff", "#f8f9fa")
    spin = "".join(circle(60 + 46 * math.cos(math.radians(a)), 60 + 46 * math.sin(math.radians(a)), 6 + i * 0.9, "#5c7cfa", stroke=None, opacity=0.3 + i * 0.07) for i, a in enumerate(range(0, 360, 36)))
    yield "loading/loading2.png", doc(120, 120, spin)
    yield "pause/paused.png", logo(700, 200, "PAUSED", colour="#748ffc")
    yield "pause/resume.png", pill(700, 220, "#51cf66", "RESUME")
    yield "pause/sound_on.png", round_button(B, "#4dabf7", icon_speaker(c, B, True))
    yield "pause/sound_off.png", round_button(B, "#adb5bd", icon_speaker(c, B, False))
    yield "share/share_background_0.png", share_bg(1536, 2048)
    yield "shop/background.png", full_bg(1536, 2732, "#fff4e6", "#e7f5ff")
    # Dark glass with a dark price tag hung on its neck: the price is yellow and wider than the
    # bottle.
    locked = bottle(240, 360, "#495057", lock=True, shine=0.18)
    body = locked[locked.index("<defs>"):locked.index("</svg>")]
    tag = (line(150, 70, 60, 128, stroke="#ced4da", sw=6) + line(210, 70, 300, 128, stroke="#ced4da", sw=6)
           + rect(10, 124, 340, 104, "#343a40", r=52, sw=8) + rect(44, 134, 272, 12, WHITE, r=6, stroke=None, opacity=0.15))
    yield "shop/locked_bottle.png", (f'<svg xmlns="http://www.w3.org/2000/svg" width="360" height="360" viewBox="0 0 360 360">\n'
                                      + body.replace("</defs>", "</defs><g transform=\"translate(60,0)\">", 1) + "</g>" + tag + "</svg>\n")
    yield "shop/not_selected_bottle.png", bottle(240, 360, "#a5d8ff")
    yield "shop/selected_bottle.png", bottle(240, 360, "#8ce99a", glow=True)
    yield "shop/scroll_line.png", doc(1400, 16, rect(0, 0, 1400, 16, WHITE, r=8, stroke=None))
    yield "social_ball_unlock/Facebook_button.png", round_button(120, "#3b5998", text(60, 62, "f", 84, fill=WHITE))
    yield "social_ball_unlock/twitter_button.png", round_button(120, "#1da1f2", path("M28,64 q26,22 60,-14 q-8,36 -38,36 q-16,0 -22,-22 z M66,38 a12,12 0 1 1 1,0 z", WHITE, stroke=None))
    yield "social_ball_unlock/close_window_button.png", round_button(120, "#ff6b6b", line(38, 38, 82, 82, stroke=WHITE, sw=14) + line(82, 38, 38, 82, stroke=WHITE, sw=14))
    yield "social_ball_unlock/go_to_FB_button.png", pill(700, 200, "#3b5998", "f  LIKE")
    yield "social_ball_unlock/go_to_TWITTER_button.png", pill(700, 200, "#1da1f2", "FOLLOW")
    yield "social_ball_unlock/question_ball.png", round_button(240, "#fcc419", text(120, 124, "?", 170, fill=WHITE, stroke=OUTLINE, sw=10))
    yield "social_ball_unlock/window_pop.png", panel(1100, 900, border="#4dabf7")
    yield "splash_morrowby/splash_morrowby_title.png", logo(1200, 300, "MORROWBY", "presents", colour="#ff6b6b")
    yield "splash_morrowby/splash_quilby_title.png", logo(1200, 300, "QUILBY", "studio", colour="#5c7cfa")
    yield "tutorial/close.png", round_button(120, "#ff6b6b", line(38, 38, 82, 82, stroke=WHITE, sw=14) + line(82, 38, 38, 82, stroke=WHITE, sw=14))
    tp = panel(1200, 1400, border="#4dabf7")
    # The animation's card is wide and sits in the middle; the captions take the bands above
    # and below it.
    tp = tp.replace("</svg>", readable_text(600, 190, "TAP TO TURN!", 96, "#343a40", WHITE)
                    + readable_text(600, 1235, "film the poselings,", 56, "#364fc7", WHITE)
                    + readable_text(600, 1310, "dodge the rest", 56, "#364fc7", WHITE) + "</svg>")
    yield "tutorial/popup_2_all.png", tp
    tf = circle(300, 300, 280, "url(#g)", stroke=None) + circle(300, 300, 200, "none", stroke=WHITE, sw=16) + path("M300,140 L300,460 M140,300 L460,300", stroke=WHITE, sw=10, opacity=0.7)
    yield "tutorial/tutorial_floor.png", doc(600, 600, tf, radial("g", [(0, "#74c0fc", 0.8), (1, "#74c0fc", 0)]))
    crash = poly(star(200, 200, 190, 110, 10), "#ff6b6b", sw=12) + text(200, 200, "OOPS!", 80, fill=WHITE, stroke=OUTLINE, sw=10)
    yield "universal/crash_sign.png", doc(400, 400, crash)
    # Laid over the square hole of the game-over spotlight, with the dark sheet's opacity: its
    # dark corners and clear middle turn the square into a round spot with a soft edge.
    yield "universal/game_over_spotlight.png", doc(600, 600, rect(0, 0, 600, 600, "url(#g)", stroke=None), radial("g", [(0, "#000000", 0), (0.78, "#000000", 0), (1, "#000000", 1)]))
    yield "universal/logo.png", logo(1400, 420, "POSELING DASH", "film them all!", colour="#ff922b")
    yield "universal/ring.png", doc(200, 200, circle(100, 100, 88, "none", stroke=WHITE, sw=18))
    hand = (path("M150,70 q0,-30 24,-30 q24,0 24,30 v80 q30,-10 46,10 q24,-6 36,16 q26,-4 30,24 v60 q0,70 -60,100 h-80 q-30,-20 -60,-80 l-30,-60 q0,-24 30,-16 l40,40 z", "#ffe0c2", sw=10)
            + circle(174, 44, 60, "none", stroke="#4dabf7", sw=10, opacity=0.7))
    yield "universal/tap.png", doc(420, 420, hand + text(330, 90, "TAP", 70, fill="#1864ab", stroke=WHITE, sw=12))
    yield "unlockbar/beams.png", beams(600, "#fff3b0")
    yield "unlockbar/item_slot.png", doc(300, 300, circle(150, 150, 140, WHITE, sw=12) + circle(150, 150, 116, "#e7f5ff", stroke="#a5d8ff", sw=6))
    yield "unlockbar/mystery_man.png", doc(300, 400, circle(150, 110, 68, "#495057", stroke=None) + path("M90,190 Q150,170 210,190 L225,370 L75,370 Z", "#495057", stroke=None)
                                           + text(150, 250, "?", 120, fill=WHITE))
    yield "unlockbar/new_poseling.png", logo(900, 220, "NEW POSELING!", colour="#ff6b6b")
    yield "unlockbar/rounded_line_beginning.png", doc(40, 80, path("M40,0 A40,40 0 0 0 40,80 Z", WHITE, stroke=None))


def office_backdrop(w, h):
    o = rect(0, 0, w, h, "#e3f2fd", stroke=None)
    o += rect(0, h * 0.62, w, h * 0.38, "#d7ccc8", stroke=None)
    for i in range(4):
        x = 120 + i * 360
        o += rect(x, 120, 260, 300, "#bbdefb", r=10, sw=10) + line(x + 130, 120, x + 130, 420, stroke=OUTLINE, sw=8) + line(x, 270, x + 260, 270, stroke=OUTLINE, sw=8)
    o += rect(0, h * 0.6, w, 30, "#a1887f", stroke=None)
    for i in range(3):
        x = 200 + i * 500
        o += rect(x, h * 0.66, 300, 30, "#8d6e63", r=8, sw=8) + rect(x + 20, h * 0.66 + 30, 20, 120, "#6d4c41", sw=6) + rect(x + 260, h * 0.66 + 30, 20, 120, "#6d4c41", sw=6)
        o += rect(x + 90, h * 0.66 - 110, 130, 100, "#37474f", r=8, sw=8)
    o += ellipse(w - 120, h * 0.55, 70, 110, "#66bb6a") + rect(w - 160, h * 0.6, 80, 90, "#8d6e63", r=10)
    return doc(w, h, o)
