"""Office characters (four frames each) and the camera characters (riders seen from above)."""
import math
from .svg import (OUTLINE, circle, ellipse, rect, path, poly, line, group, shade, star, text, doc)

SKINS = ["#f6d2b3", "#e8b48f", "#c98b62", "#8d5a3b", "#f2c9a0", "#ffdcc2"]

# folder, file prefix, look
OFFICE = [
    ("girl_1", "girl1_", dict(skin=0, hair="#7a4a2a", style="long", top="#ff8fa3", bottom="#4b5d8a", a="laptop", b="peace", skirt=True)),
    ("man_1", "man1_", dict(skin=1, hair="#2f2a28", style="short", top="#6fa8dc", bottom="#3d3d4f", a="coffee", b="thumbs", tie="#c0392b")),
    ("man_2", "man2_", dict(skin=3, hair="#1d1b1a", style="curly", top="#93c47d", bottom="#5b4636", a="phone", b="arms_up")),
    ("pizza_boy", "man3_", dict(skin=2, hair="#4a2f1f", style="cap", cap="#e74c3c", top="#f1c232", bottom="#34495e", a="pizza", b="pizza_up")),
    ("boy_with_glasses", "09_", dict(skin=4, hair="#5b3a1e", style="spiky", top="#8e7cc3", bottom="#2c3e50", a="papers", b="point", glasses=True)),
    ("china_boy", "10_", dict(skin=5, hair="#111111", style="bowl", top="#e06666", bottom="#2d2d2d", a="bow", b="peace")),
    ("electric_man", "13_", dict(skin=1, hair="#f1c232", style="spiky", top="#76a5af", bottom="#38414d", a="wire", b="flex", helmet="#f6b26b")),
    ("girl_2", "05_", dict(skin=2, hair="#c0392b", style="bob", top="#76d7c4", bottom="#5d6d7e", a="down", b="hip", skirt=True)),
    ("girl_3", "06_", dict(skin=0, hair="#f4d03f", style="ponytail", top="#bb8fce", bottom="#34495e", a="tea", b="tea_up", skirt=True)),
    ("girl_4", "07_", dict(skin=3, hair="#2b1a10", style="curlylong", top="#f39c12", bottom="#283747", a="phone", b="heart")),
    ("girl_5", "08_", dict(skin=4, hair="#6e2c00", style="bun", top="#5dade2", bottom="#641e16", a="folder", b="wave", glasses=True, skirt=True)),
    ("skate_boy", "12_", dict(skin=1, hair="#7d6608", style="beanie", cap="#16a085", top="#e67e22", bottom="#1f618d", a="skate", b="skate_up")),
    ("sleeping_boy", "11_", dict(skin=5, hair="#873600", style="messy", top="#aab7b8", bottom="#4d5656", a="sleep", b="arms_up")),
    ("gym_boy", "14_", dict(skin=2, hair="#17202a", style="short", top="#ec7063", bottom="#212f3d", a="dumbbell", b="flex", headband="#f4f6f7")),
    ("manager_boy", "15_", dict(skin=0, hair="#909497", style="side", top="#34495e", bottom="#1b2631", a="watch", b="thumbs", tie="#f1c40f", jacket=True)),
    ("girl_papers", "16_", dict(skin=1, hair="#512e5f", style="long", top="#f7dc6f", bottom="#7b241c", a="papers", b="papers_up", skirt=True)),
    ("girl_guitar", "17_", dict(skin=3, hair="#e74c3c", style="ponytail", top="#48c9b0", bottom="#1c2833", a="guitar", b="guitar_up", skirt=True)),
]

W, H = 300, 400          # play frames a, b and c share this canvas so the overlay lines up
DW, DH = 400, 560        # backdrop frame

CX = 150
HEAD_Y, HEAD_R = 112, 68
SH_Y = 200               # shoulder height
HIP_Y = 292

# elbow and hand offsets for the right arm (x mirrored for the left), by pose word
ARMS = {
    "down": ((62, 250), (66, 296)),
    "hip": ((92, 240), (52, 280)),
    "up": ((80, 150), (74, 88)),
    "wave": ((96, 186), (104, 120)),
    "front": ((60, 258), (26, 262)),
    "chest": ((70, 250), (30, 230)),
    "ear": ((78, 214), (60, 140)),
    "side_out": ((96, 226), (128, 248)),
    "hold_up": ((90, 170), (60, 118)),
    "flex": ((104, 196), (98, 138)),
    "point": ((96, 210), (120, 186)),
}

# pose name -> (right arm, left arm, mouth, extra item, eyes)
POSES = {
    "laptop": ("front", "front", "smile", "laptop", "open"),
    "peace": ("up", "hip", "grin", "peace", "wink"),
    "coffee": ("chest", "down", "smile", "mug", "open"),
    "thumbs": ("point", "hip", "grin", "thumb", "open"),
    "phone": ("ear", "down", "talk", "phone", "open"),
    "arms_up": ("up", "up", "grin", "", "happy"),
    "pizza": ("front", "front", "smile", "pizza", "open"),
    "pizza_up": ("hold_up", "hip", "grin", "pizza_high", "wink"),
    "papers": ("front", "front", "flat", "papers", "open"),
    "point": ("point", "hip", "grin", "", "wink"),
    "bow": ("down", "down", "smile", "", "closed"),
    "wire": ("front", "down", "flat", "wire", "open"),
    "flex": ("flex", "flex", "grin", "", "happy"),
    "down": ("down", "down", "smile", "", "open"),
    "hip": ("hip", "hip", "grin", "", "wink"),
    "tea": ("down", "chest", "smile", "cup_left", "open"),
    "tea_up": ("wave", "chest", "grin", "cup_left", "happy"),
    "heart": ("hold_up", "hold_up", "grin", "heart", "happy"),
    "folder": ("chest", "chest", "smile", "folder", "open"),
    "wave": ("wave", "down", "grin", "", "wink"),
    "skate": ("down", "side_out", "smile", "skateboard", "open"),
    "skate_up": ("up", "side_out", "grin", "skateboard", "happy"),
    "sleep": ("front", "front", "sleep", "pillow", "closed"),
    "dumbbell": ("down", "down", "flat", "dumbbells", "open"),
    "watch": ("chest", "down", "flat", "watch", "open"),
    "papers_up": ("up", "up", "grin", "papers_fly", "happy"),
    "guitar": ("front", "chest", "smile", "guitar", "closed"),
    "guitar_up": ("up", "chest", "grin", "guitar", "happy"),
}


def limb(points, colour, width, outline=True):
    d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in points)
    out = ""
    if outline:
        out += path(d, stroke=OUTLINE, sw=width + 10)
    out += path(d, stroke=colour, sw=width)
    return out


def hair_back(style, colour):
    if style in ("long", "curlylong"):
        return path(f"M{CX-74},{HEAD_Y} Q{CX-90},{HEAD_Y+120} {CX-60},{HEAD_Y+150} L{CX+60},{HEAD_Y+150} "
                    f"Q{CX+90},{HEAD_Y+120} {CX+74},{HEAD_Y} Z", colour)
    if style == "ponytail":
        return path(f"M{CX+50},{HEAD_Y-40} Q{CX+120},{HEAD_Y-20} {CX+100},{HEAD_Y+80} Q{CX+80},{HEAD_Y+30} {CX+40},{HEAD_Y-10} Z", colour)
    if style == "bun":
        return circle(CX, HEAD_Y - 70, 30, colour)
    return ""


def hair_front(style, colour, look):
    r = HEAD_R
    top = HEAD_Y - r
    if style in ("short", "side"):
        return path(f"M{CX-r+2},{HEAD_Y-6} Q{CX-r},{top-8} {CX},{top-8} Q{CX+r},{top-8} {CX+r-2},{HEAD_Y-6} "
                    f"Q{CX+20},{top+20} {CX-30 if style=='side' else CX-10},{top+26} Q{CX-50},{top+30} {CX-r+2},{HEAD_Y-6} Z", colour)
    if style in ("long", "bob", "ponytail", "bun", "curlylong"):
        return path(f"M{CX-r-4},{HEAD_Y+10} Q{CX-r-8},{top-10} {CX},{top-10} Q{CX+r+8},{top-10} {CX+r+4},{HEAD_Y+10} "
                    f"Q{CX+40},{top+18} {CX},{top+30} Q{CX-40},{top+18} {CX-r-4},{HEAD_Y+10} Z", colour)
    if style == "curly":
        out = ""
        for i in range(7):
            a = math.radians(200 + i * 23)
            out += circle(CX + (r - 6) * math.cos(a), HEAD_Y + (r - 6) * math.sin(a), 24, colour)
        return out
    if style == "spiky":
        pts = [(CX - r, HEAD_Y - 10)]
        for i in range(6):
            x = CX - r + (i + 0.5) * (2 * r / 6)
            pts += [(x, top - 26 - (i % 2) * 10), (x + r / 6, top + 20)]
        pts += [(CX + r, HEAD_Y - 10)]
        return poly(pts, colour)
    if style == "bowl":
        return path(f"M{CX-r-4},{HEAD_Y-2} Q{CX-r-4},{top-12} {CX},{top-12} Q{CX+r+4},{top-12} {CX+r+4},{HEAD_Y-2} L{CX-r-4},{HEAD_Y-2} Z", colour)
    if style == "messy":
        return path(f"M{CX-r},{HEAD_Y-4} L{CX-r+6},{top-4} L{CX-30},{top-24} L{CX-10},{top-6} L{CX+12},{top-28} "
                    f"L{CX+28},{top-4} L{CX+56},{top-18} L{CX+r},{HEAD_Y-4} Q{CX},{top+24} {CX-r},{HEAD_Y-4} Z", colour)
    if style == "cap":
        c = look.get("cap", "#e74c3c")
        return (path(f"M{CX-r-2},{HEAD_Y-10} Q{CX-r},{top-14} {CX},{top-14} Q{CX+r},{top-14} {CX+r+2},{HEAD_Y-10} Z", c)
                + path(f"M{CX-r-2},{HEAD_Y-10} L{CX+r+40},{HEAD_Y-14} Q{CX+r+40},{HEAD_Y-2} {CX+r-6},{HEAD_Y} Z", shade(c, 0.8)))
    if style == "beanie":
        c = look.get("cap", "#16a085")
        return (path(f"M{CX-r-4},{HEAD_Y-8} Q{CX-r},{top-20} {CX},{top-20} Q{CX+r},{top-20} {CX+r+4},{HEAD_Y-8} Z", c)
                + rect(CX - r - 6, HEAD_Y - 26, 2 * r + 12, 24, shade(c, 0.8), r=10) + circle(CX, top - 26, 14, "#ffffff"))
    return ""


def face(eyes, mouth, look):
    out = ""
    ey = HEAD_Y + 4
    for sx in (-1, 1):
        x = CX + sx * 26
        if eyes == "open" or (eyes == "wink" and sx < 0):
            out += ellipse(x, ey, 8, 11, OUTLINE, stroke=None) + circle(x + 3, ey - 4, 3, "#ffffff", stroke=None)
        elif eyes == "happy" or eyes == "wink":
            out += path(f"M{x-11},{ey+3} Q{x},{ey-12} {x+11},{ey+3}", stroke=OUTLINE, sw=6)
        else:  # closed
            out += path(f"M{x-11},{ey} Q{x},{ey+10} {x+11},{ey}", stroke=OUTLINE, sw=6)
    out += ellipse(CX - 44, ey + 22, 12, 7, "#ff9aa2", stroke=None, opacity=0.7)
    out += ellipse(CX + 44, ey + 22, 12, 7, "#ff9aa2", stroke=None, opacity=0.7)
    my = HEAD_Y + 36
    if mouth == "smile":
        out += path(f"M{CX-16},{my-4} Q{CX},{my+12} {CX+16},{my-4}", stroke=OUTLINE, sw=6)
    elif mouth == "grin":
        out += path(f"M{CX-22},{my-8} Q{CX},{my+30} {CX+22},{my-8} Z", "#c0392b", sw=5)
        out += path(f"M{CX-14},{my-6} L{CX+14},{my-6}", stroke="#ffffff", sw=5)
    elif mouth == "talk":
        out += ellipse(CX, my, 10, 8, "#c0392b", sw=5)
    elif mouth == "sleep":
        out += ellipse(CX, my + 2, 6, 5, OUTLINE, stroke=None)
    else:
        out += line(CX - 12, my, CX + 12, my, sw=6)
    if look.get("glasses"):
        for sx in (-1, 1):
            out += circle(CX + sx * 26, ey, 20, "#ffffff", sw=5, opacity=None).replace('fill="#ffffff"', 'fill="#ffffff" fill-opacity="0.25"')
        out += line(CX - 6, ey, CX + 6, ey, sw=5)
    return out


def item(name, look, hand_r, hand_l):
    out = ""
    if name == "laptop":
        out += poly([(CX - 70, 250), (CX + 70, 250), (CX + 58, 196), (CX - 58, 196)], "#d5dbe3")
        out += rect(CX - 80, 248, 160, 16, "#aeb6bf", r=6)
        out += circle(CX, 222, 9, "#ffffff", sw=3)
    elif name == "peace":
        x, y = hand_r
        out += limb([(x - 6, y - 8), (x - 16, y - 42)], look["skin_c"], 10)
        out += limb([(x + 6, y - 8), (x + 14, y - 42)], look["skin_c"], 10)
        out += sparkle(x + 40, y - 30, 16)
    elif name == "mug":
        x, y = hand_r
        out += rect(x - 18, y - 30, 36, 42, "#ffffff", r=6) + path(f"M{x+18},{y-20} q16,6 0,20", stroke=OUTLINE, sw=6)
        out += rect(x - 18, y - 30, 36, 10, "#8b5a2b", r=4, sw=0, stroke=None)
    elif name == "thumb":
        x, y = hand_r
        out += limb([(x, y - 6), (x, y - 34)], look["skin_c"], 12)
        out += sparkle(x + 26, y - 52, 14)
    elif name == "phone":
        x, y = hand_r
        out += rect(x - 12, y - 34, 24, 50, "#2c3e50", r=6, sw=4)
    elif name == "pizza":
        out += poly([(CX - 80, 240), (CX + 80, 240), (CX + 70, 270), (CX - 70, 270)], "#d4a373")
        out += rect(CX - 80, 226, 160, 18, "#e9c46a", r=4)
        out += text(CX, 257, "PIZZA", 20, fill="#8b2e16")
    elif name == "pizza_high":
        x, y = hand_r
        out += poly([(x - 60, y - 4), (x + 60, y - 4), (x + 52, y + 20), (x - 52, y + 20)], "#d4a373")
        out += rect(x - 60, y - 18, 120, 16, "#e9c46a", r=4)
        out += sparkle(CX - 90, 60, 16)
    elif name == "papers":
        out += rect(CX - 50, 214, 100, 58, "#ffffff", r=4) + rect(CX - 44, 206, 100, 58, "#f8f9f9", r=4)
        for i in range(3):
            out += line(CX - 32, 222 + i * 12, CX + 40, 222 + i * 12, stroke="#95a5a6", sw=4)
    elif name == "papers_fly":
        for i, (px, py, rot) in enumerate([(50, 60, -20), (250, 50, 15), (40, 200, 30), (262, 190, -25)]):
            out += group(rect(-22, -28, 44, 56, "#ffffff", r=3, sw=4) + line(-12, -12, 12, -12, stroke="#95a5a6", sw=3)
                         + line(-12, 0, 12, 0, stroke="#95a5a6", sw=3), f"translate({px},{py}) rotate({rot})")
    elif name == "wire":
        x, y = hand_r
        out += path(f"M{x},{y} q30,30 60,10 q20,-14 10,40", stroke="#2c3e50", sw=8)
        out += rect(x + 58, y + 46, 22, 18, "#f1c40f", r=3, sw=4)
    elif name == "cup_left":
        x, y = hand_l
        out += rect(x - 16, y - 30, 32, 36, "#ffffff", r=8) + path(f"M{x-16},{y-20} q-14,6 0,18", stroke=OUTLINE, sw=5)
    elif name == "heart":
        out += path(f"M{CX},{66} C{CX-10},{44} {CX-46},{44} {CX-46},{70} C{CX-46},{92} {CX-16},{104} {CX},{120} "
                    f"C{CX+16},{104} {CX+46},{92} {CX+46},{70} C{CX+46},{44} {CX+10},{44} {CX},{66} Z", "#ff4d6d", sw=5)
        out = out.replace(f"{CX},{66}", f"{CX},{6}", 1) if False else out
    elif name == "folder":
        out += rect(CX - 48, 212, 96, 64, "#f5b041", r=6) + rect(CX - 48, 206, 40, 12, "#f5b041", r=4)
    elif name == "skateboard":
        out += rect(CX + 96, 196, 30, 150, "#e74c3c", r=14) + circle(CX + 111, 212, 7, "#7f8c8d", sw=3) + circle(CX + 111, 330, 7, "#7f8c8d", sw=3)
    elif name == "pillow":
        out += rect(CX - 62, 226, 124, 50, "#d6eaf8", r=22)
        out += text(CX + 92, 50, "Z", 40, fill="#5dade2", stroke="#ffffff", sw=6) + text(CX + 118, 18, "z", 30, fill="#5dade2", stroke="#ffffff", sw=5)
    elif name == "dumbbells":
        for x, y in (hand_r, hand_l):
            out += rect(x - 24, y - 5, 48, 10, "#7f8c8d", r=4, sw=4) + rect(x - 30, y - 16, 12, 32, "#34495e", r=4, sw=4) + rect(x + 18, y - 16, 12, 32, "#34495e", r=4, sw=4)
    elif name == "watch":
        x, y = hand_r
        out += circle(x + 4, y + 8, 12, "#f1c40f", sw=4)
    elif name == "guitar":
        out += group(ellipse(0, 40, 46, 36, "#d35400") + ellipse(0, 0, 36, 30, "#d35400") + circle(0, 24, 12, OUTLINE, stroke=None)
                     + rect(-8, -110, 16, 100, "#6e2c00", r=4) + rect(-14, -130, 28, 24, "#4a2312", r=5),
                     f"translate({CX+8},{236}) rotate(-55)")
    return out


def sparkle(x, y, r):
    return poly(star(x, y, r, r * 0.4, 4, -90), "#ffe066", sw=3)


def figure(look, pose_name, silhouette=False):
    skin = SKINS[look["skin"]]
    look = dict(look, skin_c=skin)
    arm_r, arm_l, mouth, extra, eyes = POSES[pose_name]
    top = look["top"]
    bottom = look["bottom"]
    out = ""
    out += ellipse(CX, 384, 74, 12, "#000000", stroke=None, opacity=0.15)
    out += hair_back(look["style"], look["hair"])
    # legs
    for sx in (-1, 1):
        out += limb([(CX + sx * 24, HIP_Y - 10), (CX + sx * 30, 366)], bottom, 30)
        out += ellipse(CX + sx * 36, 372, 22, 12, "#3b3f4c", stroke=None)
    if look.get("skirt"):
        out += poly([(CX - 46, HIP_Y - 40), (CX + 46, HIP_Y - 40), (CX + 66, HIP_Y + 24), (CX - 66, HIP_Y + 24)], bottom)
    # body
    out += path(f"M{CX-46},{SH_Y-14} Q{CX},{SH_Y-28} {CX+46},{SH_Y-14} L{CX+56},{HIP_Y} Q{CX},{HIP_Y+10} {CX-56},{HIP_Y} Z", top)
    if look.get("jacket"):
        out += poly([(CX - 14, SH_Y - 20), (CX + 14, SH_Y - 20), (CX, SH_Y + 40)], "#ffffff", sw=4)
    if look.get("tie"):
        out += poly([(CX - 8, SH_Y - 16), (CX + 8, SH_Y - 16), (CX + 12, SH_Y + 50), (CX, SH_Y + 64), (CX - 12, SH_Y + 50)], look["tie"], sw=4)
    # arms
    hands = []
    for sx, word in ((1, arm_r), (-1, arm_l)):
        (ex, ey), (hx, hy) = ARMS[word]
        sh = (CX + sx * 42, SH_Y - 4)
        el = (CX + sx * ex, ey)
        hd = (CX + sx * hx, hy)
        out += limb([sh, el, hd], top, 24)
        out += circle(hd[0], hd[1], 15, skin)
        hands.append(hd)
    if extra == "guitar":
        pass
    # head
    out += circle(CX, HEAD_Y + 66, 18, skin)  # neck
    out += circle(CX - HEAD_R + 2, HEAD_Y + 8, 14, skin)
    out += circle(CX + HEAD_R - 2, HEAD_Y + 8, 14, skin)
    out += circle(CX, HEAD_Y, HEAD_R, skin)
    out += hair_front(look["style"], look["hair"], look)
    if look.get("helmet"):
        c = look["helmet"]
        out += path(f"M{CX-HEAD_R-6},{HEAD_Y-6} Q{CX-HEAD_R},{HEAD_Y-HEAD_R-22} {CX},{HEAD_Y-HEAD_R-22} "
                    f"Q{CX+HEAD_R},{HEAD_Y-HEAD_R-22} {CX+HEAD_R+6},{HEAD_Y-6} Z", c)
        out += rect(CX - HEAD_R - 12, HEAD_Y - 16, 2 * HEAD_R + 24, 14, shade(c, 0.8), r=6)
    if look.get("headband"):
        out += rect(CX - HEAD_R + 2, HEAD_Y - 40, 2 * HEAD_R - 4, 16, look["headband"], r=6, sw=4)
    out += face(eyes, mouth, look)
    out += item(extra, look, hands[0], hands[1])
    if silhouette:
        return (f'<g filter="url(#sil)">{out}</g>'
                + text(CX, 250, "?", 110, fill="#ffffff", stroke="#2c3e50", sw=10))
    return out


SIL_FILTER = ('<filter id="sil"><feColorMatrix type="matrix" values="0 0 0 0 0.26  0 0 0 0 0.29  0 0 0 0 0.36  0 0 0 1 0"/></filter>')


def office_frames():
    """Yields (relative art path, svg text) for every office-character frame."""
    for folder, prefix, look in OFFICE:
        base = f"chars/{folder}/{prefix}"
        yield base + "a.png", doc(W, H, figure(look, look["a"]))
        glow = ellipse(CX, 210, 146, 196, "#fff7c2", stroke=None, opacity=0.55)
        yield base + "b.png", doc(W, H, glow + figure(look, look["b"]))
        yield base + "c.png", doc(W, H, figure(look, look["b"], silhouette=True), SIL_FILTER)
        body = group(figure(look, look["b"]), f"translate({(DW - W * 1.3) / 2:.1f},{DH - H * 1.3 - 10:.1f}) scale(1.3)")
        yield base + "d.png", doc(DW, DH, body)


def office_hull(look, pose_name):
    """Outline points of a play pose, in image pixels."""
    arm_r, arm_l, _, extra, _ = POSES[pose_name]
    pts = []
    for i in range(16):
        a = 2 * math.pi * i / 16
        pts.append((CX + (HEAD_R + 4) * math.cos(a), HEAD_Y + (HEAD_R + 4) * math.sin(a)))
    pts += [(CX - 60, HIP_Y), (CX + 60, HIP_Y), (CX - 58, 378), (CX + 58, 378)]
    for sx, word in ((1, arm_r), (-1, arm_l)):
        (ex, ey), (hx, hy) = ARMS[word]
        pts += [(CX + sx * (ex + 12), ey), (CX + sx * (hx + 14), hy)]
    if look.get("skirt"):
        pts += [(CX - 68, HIP_Y + 24), (CX + 68, HIP_Y + 24)]
    return pts


# ----------------------------------------------------------------------------------------------
# Camera characters: riders on a hoverboard seen from above, facing down the image.

RW, RH = 300, 300

RIDERS = [
    # board, shirt, hair, headwear, skin
    ("#ffffff", "#e74c3c", "#4a2f1f", "cap_red", 0),
    ("#9f70ed", "#f7dc6f", "#2b1a10", "hair", 1),
    ("#078d40", "#ffffff", "#111111", "helmet_green", 2),
    ("#25c443", "#2c3e50", "#f4d03f", "hair", 0),
    ("#464872", "#f39c12", "#1d1b1a", "beanie_orange", 3),
    ("#69939c", "#ec7063", "#873600", "buns", 4),
    ("#626376", "#5dade2", "#17202a", "headphones", 1),
    ("#9bc6b7", "#8e44ad", "#c0392b", "hair", 5),
    ("#9c58a8", "#48c9b0", "#f8f9f9", "mohawk", 2),
    ("#80665d", "#f5b041", "#5b3a1e", "cowboy", 0),
    ("#3b5998", "#ffffff", "#2f2a28", "fb", 1),
    ("#1da1f2", "#ffffff", "#7a4a2a", "tw", 0),
    ("#504795", "#f1948a", "#111111", "hair_long", 3),
    ("#36ac54", "#fdfefe", "#6e2c00", "helmet_white", 4),
    ("#815178", "#a9cce3", "#f4d03f", "crown", 0),
    ("#77af2d", "#e67e22", "#1c2833", "bandana", 2),
    ("#e75d59", "#2e4053", "#e59866", "hair", 5),
    ("#7a4311", "#f9e79f", "#17202a", "tophat", 1),
    ("#73595e", "#76d7c4", "#922b21", "pony", 0),
    ("#294e82", "#f4f6f7", "#d4ac0d", "astro", 2),
]


def rider_body(i):
    board, shirt, hair, hat, skin_i = RIDERS[i]
    skin = SKINS[skin_i]
    cx = RW / 2
    o = ""
    # hoverboard: glowing thrusters at the back (top), nose at the front (bottom)
    o += ellipse(cx, 150, 78, 132, "#000000", stroke=None, opacity=0.12)
    for sx in (-1, 1):
        o += ellipse(cx + sx * 34, 26, 22, 16, "#7fdbff", stroke=None, opacity=0.7)
        o += ellipse(cx + sx * 34, 28, 12, 9, "#ffffff", stroke=None)
    o += rect(cx - 62, 24, 124, 252, board, r=60)
    o += rect(cx - 44, 50, 88, 200, shade(board, 0.85), r=44, sw=0, stroke=None)
    o += line(cx - 40, 262, cx + 40, 262, stroke="#ffe066", sw=8)
    if hat == "fb":
        o += text(cx, 78, "f", 70, fill="#ffffff")
    if hat == "tw":
        o += path(f"M{cx-30},{70} q30,24 60,-4 q-10,30 -40,30 q-14,0 -20,-26 z", "#ffffff", sw=0, stroke=None)
    # feet on the board
    for sx in (-1, 1):
        o += ellipse(cx + sx * 30, 104, 16, 26, "#3b3f4c", stroke=None)
    # shoulders and arms reaching forward to the camera
    o += ellipse(cx, 150, 74, 42, shirt)
    for sx in (-1, 1):
        o += limb([(cx + sx * 62, 152), (cx + sx * 48, 206), (cx + sx * 20, 232)], shirt, 22)
        o += circle(cx + sx * 20, 236, 13, skin)
    # camera held in front, lens pointing down the image
    o += rect(cx - 34, 224, 68, 40, "#2c3e50", r=8)
    o += circle(cx, 266, 16, "#5d6d7e", sw=5) + circle(cx, 266, 7, "#aed6f1", stroke=None)
    o += circle(cx + 22, 234, 5, "#e74c3c", stroke=None)
    # head from above: hair crown, face side hinted by the nose towards the bottom
    o += ellipse(cx, 178, 10, 8, skin, sw=4)
    o += circle(cx, 156, 40, skin)
    if hat in ("hair", "fb", "tw"):
        o += path(f"M{cx-40},{156} Q{cx-40},{110} {cx},{112} Q{cx+40},{110} {cx+40},{156} Q{cx},{170} {cx-40},{156} Z", hair)
    elif hat == "hair_long":
        o += path(f"M{cx-44},{170} Q{cx-44},{108} {cx},{110} Q{cx+44},{108} {cx+44},{170} Q{cx},{150} {cx-44},{170} Z", hair)
        o += path(f"M{cx-30},{112} Q{cx},{70} {cx+30},{112}", hair)
    elif hat == "pony":
        o += path(f"M{cx-40},{156} Q{cx-40},{110} {cx},{112} Q{cx+40},{110} {cx+40},{156} Q{cx},{166} {cx-40},{156} Z", hair)
        o += ellipse(cx, 100, 14, 24, hair)
    elif hat == "buns":
        o += path(f"M{cx-40},{156} Q{cx-40},{110} {cx},{112} Q{cx+40},{110} {cx+40},{156} Q{cx},{166} {cx-40},{156} Z", hair)
        o += circle(cx - 30, 124, 16, hair) + circle(cx + 30, 124, 16, hair)
    elif hat == "mohawk":
        o += rect(cx - 10, 112, 20, 70, hair, r=10) + path(f"M{cx-8},{120} L{cx+8},{120}", stroke="#e74c3c", sw=6)
    elif hat.startswith("cap"):
        o += circle(cx, 150, 40, "#e74c3c") + ellipse(cx, 190, 34, 16, "#c0392b")
    elif hat.startswith("helmet"):
        c = "#078d40" if hat == "helmet_green" else "#fdfefe"
        o += circle(cx, 152, 42, c) + path(f"M{cx-30},{176} Q{cx},{194} {cx+30},{176}", stroke="#85c1e9", sw=10)
        o += line(cx, 112, cx, 160, stroke=shade(c, 0.7), sw=8)
    elif hat == "beanie_orange":
        o += circle(cx, 152, 40, "#f39c12") + circle(cx, 152, 12, "#ffffff")
        o += path(f"M{cx-38},{168} Q{cx},{186} {cx+38},{168}", stroke="#d68910", sw=10)
    elif hat == "headphones":
        o += path(f"M{cx-40},{156} Q{cx-40},{110} {cx},{112} Q{cx+40},{110} {cx+40},{156} Q{cx},{166} {cx-40},{156} Z", hair)
        o += path(f"M{cx-42},{150} Q{cx},{120} {cx+42},{150}", stroke="#e74c3c", sw=10)
        o += rect(cx - 52, 136, 18, 30, "#e74c3c", r=6) + rect(cx + 34, 136, 18, 30, "#e74c3c", r=6)
    elif hat == "cowboy":
        o += ellipse(cx, 154, 64, 52, "#a0522d") + circle(cx, 152, 30, "#8b4513")
    elif hat == "crown":
        o += path(f"M{cx-40},{156} Q{cx-40},{110} {cx},{112} Q{cx+40},{110} {cx+40},{156} Q{cx},{166} {cx-40},{156} Z", hair)
        o += poly(star(cx, 144, 30, 18, 5, 90), "#f1c40f", sw=4)
    elif hat == "bandana":
        o += circle(cx, 152, 40, "#c0392b") + circle(cx - 12, 140, 5, "#ffffff", stroke=None) + circle(cx + 14, 160, 5, "#ffffff", stroke=None)
        o += path(f"M{cx-10},{114} l-12,-24 l24,6 z", "#c0392b", sw=4)
    elif hat == "tophat":
        o += circle(cx, 152, 50, "#1c2833") + circle(cx, 152, 32, "#2c3e50") + circle(cx, 152, 32, "none", stroke="#c0392b", sw=6)
    elif hat == "astro":
        o += circle(cx, 154, 48, "#f4f6f7") + path(f"M{cx-32},{172} Q{cx},{198} {cx+32},{172} L{cx+28},{160} Q{cx},{176} {cx-28},{160} Z", "#f5b041")
    return o


def rider_svgs():
    for i in range(20):
        yield f"chars/main_player/camera_character_{i + 1}.png", doc(RW, RH, rider_body(i))


def rider_hull():
    cx = RW / 2
    return [(cx - 62, 40), (cx - 44, 24), (cx + 44, 24), (cx + 62, 40), (cx + 74, 150), (cx + 62, 262),
            (cx, 282), (cx - 62, 262), (cx - 74, 150)]
