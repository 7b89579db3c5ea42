"""Skeleton definitions of the animated props, pickups and effects: parts drawn as SVG, bones, animations."""
import math
from .svg import (OUTLINE, circle, ellipse, rect, path, poly, line, group, shade, star, text, radial)

WHITE = "#ffffff"


def part(name, w, h, body, bone="root", x=0.0, y=0.0, defs=""):
    """An attachment: drawn in a w x h box, centred at (x, y) of its bone (y up)."""
    return dict(name=name, w=w, h=h, body=body, bone=bone, x=x, y=y, defs=defs)


def bone(name, parent="root", x=0.0, y=0.0):
    return dict(name=name, parent=parent, x=x, y=y)


def loop_rotate(amp, period, n=4):
    return [dict(time=round(period * i / n, 3), angle=round(amp * math.sin(2 * math.pi * i / n), 2)) for i in range(n + 1)]


def loop_scale(lo, hi, period):
    return [dict(time=0, x=1, y=1), dict(time=period / 2, x=hi, y=hi if lo is None else lo), dict(time=period, x=1, y=1)]


def pulse(s, period):
    return [dict(time=0, x=1, y=1), dict(time=period / 2, x=s, y=s), dict(time=period, x=1, y=1)]


def leaves(n, length, width, colour, r0=0):
    o = ""
    c = length + 10
    for i in range(n):
        a = r0 + i * 360 / n
        o += group(ellipse(0, -length / 2, width, length / 2, colour, sw=6) + line(0, -10, 0, -length + 20, stroke=shade(colour, 0.7), sw=5),
                   f"translate({c},{c}) rotate({a})")
    return o


def defs():
    S = {}
    # plant: pot seen from above with leaves swaying
    S["plant"] = dict(folder="spine/plant/", bones=[bone("leaves")], parts=[
        part("pot", 240, 240, circle(120, 120, 110, "#c9875a", sw=8) + circle(120, 120, 86, "#6d4c41", stroke=None)),
        part("leaves", 360, 360, leaves(7, 170, 34, "#69db7c") + leaves(5, 120, 26, "#40c057", 36), bone="leaves"),
    ], anims={"idle": {"leaves": {"rotate": loop_rotate(6, 2.4), "scale": pulse(1.04, 2.4)}}})
    S["plant_2"] = dict(folder="spine/plant_2/", bones=[bone("fronds")], parts=[
        part("pot_2", 220, 220, rect(10, 10, 200, 200, "#74c0fc", r=40, sw=8) + rect(34, 34, 152, 152, "#5d4037", r=30, stroke=None)),
        part("fronds", 380, 380, leaves(5, 180, 44, "#2f9e44", 15) + circle(190, 190, 26, "#8ce99a"), bone="fronds"),
    ], anims={"idle": {"fronds": {"rotate": loop_rotate(-5, 3.0)}}})
    ribs = "".join(line(150, 150, 150 + 96 * math.cos(math.radians(a)), 150 + 96 * math.sin(math.radians(a)), stroke="#2b8a3e", sw=5) for a in range(0, 360, 45))
    spines = "".join(line(150 + 104 * math.cos(math.radians(a)), 150 + 104 * math.sin(math.radians(a)), 150 + 124 * math.cos(math.radians(a)), 150 + 124 * math.sin(math.radians(a)), stroke="#f8f9fa", sw=4) for a in range(0, 360, 20))
    S["skeleton"] = dict(folder="spine/cactus/", bones=[bone("cactus")], parts=[
        part("cactus_pot", 280, 280, circle(140, 140, 132, "#e8590c", sw=8) + circle(140, 140, 112, "#fab005", stroke=None)),
        part("cactus_body", 300, 300, circle(150, 150, 108, "#51cf66", sw=8) + ribs + spines + poly(star(150, 150, 30, 14, 5), "#f783ac", sw=4), bone="cactus"),
    ], anims={"idle": {"cactus": {"scale": pulse(1.05, 1.6)}}})
    wheels = "".join(line(160, 160, 160 + 140 * math.cos(math.radians(a)), 160 + 140 * math.sin(math.radians(a)), stroke="#495057", sw=16)
                     + circle(160 + 140 * math.cos(math.radians(a)), 160 + 140 * math.sin(math.radians(a)), 16, "#212529", sw=4) for a in range(-90, 270, 72))
    S["chair"] = dict(folder="spine/chair/", bones=[bone("seat")], parts=[
        part("chair_base", 320, 320, wheels),
        part("chair_seat", 300, 320,
             rect(40, 90, 220, 200, "#4dabf7", r=60, sw=8) + path("M30,120 Q150,-10 270,120 L250,140 Q150,40 50,140 Z", "#1c7ed6", sw=8)
             + rect(8, 140, 34, 120, "#343a40", r=14, sw=6) + rect(258, 140, 34, 120, "#343a40", r=14, sw=6), bone="seat"),
    ], anims={"idle": {"seat": {"rotate": loop_rotate(8, 3.2)}}})
    S["Copy_mashine"] = dict(folder="spine/copy_machine/", bones=[bone("machine"), bone("paper", "machine", 0, -150)], parts=[
        part("copier_body", 420, 340, rect(6, 6, 408, 328, "#dee2e6", r=26, sw=8) + rect(30, 30, 250, 280, "#adb5bd", r=14, sw=6)
             + rect(300, 40, 90, 140, "#495057", r=10, sw=6) + circle(325, 70, 10, "#51cf66", stroke=None) + circle(360, 70, 10, "#ff6b6b", stroke=None)
             + rect(312, 100, 66, 60, "#74c0fc", r=6, stroke=None) + rect(300, 210, 90, 100, "#ced4da", r=8, sw=6), bone="machine"),
        part("copier_paper", 200, 120, rect(6, 6, 188, 108, WHITE, r=6, sw=6) + line(30, 40, 170, 40, stroke="#adb5bd", sw=5) + line(30, 70, 140, 70, stroke="#adb5bd", sw=5), bone="paper"),
    ], anims={
        "copy_machine": {"machine": {"translate": [dict(time=t, x=x, y=0) for t, x in ((0, 0), (0.08, 6), (0.16, -6), (0.24, 4), (0.32, -4), (0.4, 0), (1.2, 0))]},
                         "paper": {"translate": [dict(time=0, x=0, y=30), dict(time=0.6, x=0, y=-40), dict(time=1.2, x=0, y=30, curve="stepped")]}},
        "idle": {"machine": {"translate": [dict(time=0, x=0, y=0), dict(time=0.1, x=3, y=0), dict(time=0.2, x=0, y=0), dict(time=1.5, x=0, y=0)]}},
    })
    kb = "".join(rect(40 + i * 36, 20 + j * 30, 28, 22, "#f8f9fa", r=4, sw=3) for i in range(8) for j in range(2))
    S["Table_computer"] = dict(folder="spine/pc_table/", bones=[bone("screen", "root", 0, 60)], parts=[
        part("desk", 600, 360, rect(6, 6, 588, 348, "#d9a066", r=20, sw=8) + rect(30, 30, 540, 300, "#e8b57f", r=12, stroke=None)
             + rect(150, 210, 300, 80, "#495057", r=10, sw=6) + kb.replace("translate", "") + ellipse(500, 250, 22, 30, "#f8f9fa", sw=5)
             + rect(60, 230, 50, 50, WHITE, r=10, sw=6)),
        part("monitor", 320, 120, rect(6, 30, 308, 60, "#343a40", r=12, sw=6) + rect(130, 80, 60, 30, "#495057", r=6, sw=5), bone="screen"),
        part("screen_glow", 280, 40, rect(4, 4, 272, 32, "#74c0fc", r=10, stroke=None), bone="screen", y=6),
    ], anims={
        "table_computer": {"screen": {"scale": [dict(time=0, x=1, y=1), dict(time=0.5, x=1.03, y=1.08), dict(time=1.0, x=1, y=1)]}},
        "idle": {"screen": {"scale": pulse(1.02, 2.0)}},
    })
    bubbles = "".join(circle(x, y, r, WHITE, stroke=None, opacity=0.8) for x, y, r in ((110, 90, 14), (80, 130, 9), (130, 140, 7)))
    S["water_tank"] = dict(folder="spine/water_tank/", bones=[bone("bubbles")], parts=[
        part("tank_base", 280, 280, rect(8, 8, 264, 264, "#f1f3f5", r=30, sw=8) + rect(200, 30, 50, 40, "#ff6b6b", r=8, sw=5) + rect(200, 90, 50, 40, "#4dabf7", r=8, sw=5)),
        part("tank_bottle", 220, 220, circle(110, 110, 100, "#a5d8ff", sw=8) + circle(110, 110, 60, "#74c0fc", stroke="#4dabf7", sw=6) + circle(110, 110, 24, "#1c7ed6", sw=5), x=-20),
        part("tank_bubbles", 200, 200, bubbles, bone="bubbles", x=-20),
    ], anims={"idle": {"bubbles": {"translate": [dict(time=0, x=0, y=-20), dict(time=1.5, x=0, y=30), dict(time=1.5001, x=0, y=-20, curve="stepped"), dict(time=2.0, x=0, y=-20)], "rotate": loop_rotate(20, 2.0)}}})
    S["projector"] = dict(folder="spine/projector/", bones=[bone("beam", "root", 0, -150)], parts=[
        part("beam", 440, 200, poly([(160, 0), (280, 0), (440, 200), (0, 200)], "url(#beamg)", stroke=None), bone="beam", y=-40,
             defs='<linearGradient id="beamg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff3bf" stop-opacity="0.9"/><stop offset="1" stop-color="#fff3bf" stop-opacity="0"/></linearGradient>'),
        part("projector_body", 560, 280, rect(8, 8, 544, 264, "#e9ecef", r=40, sw=8) + rect(40, 40, 300, 200, "#ced4da", r=20, stroke=None)
             + "".join(line(60, 70 + i * 30, 320, 70 + i * 30, stroke="#adb5bd", sw=6) for i in range(6))
             + circle(440, 140, 80, "#495057", sw=8) + circle(440, 140, 52, "#74c0fc", stroke="#343a40", sw=6) + circle(425, 124, 14, WHITE, stroke=None)),
    ], anims={"idle": {"beam": {"scale": [dict(time=0, x=1, y=1), dict(time=1, x=1.1, y=1.15), dict(time=2, x=1, y=1)]}}})
    S["planshet"] = dict(folder="spine/planshet/", bones=[bone("icon")], parts=[
        part("tablet", 400, 300, rect(6, 6, 388, 288, "#343a40", r=30, sw=8) + rect(40, 30, 320, 240, "#e7f5ff", r=10, stroke=None) + circle(375, 150, 10, "#868e96", stroke=None)),
        part("tablet_icon", 120, 120, poly([(30, 14), (110, 60), (30, 106)], "#ff6b6b", sw=6), bone="icon", x=-16),
    ], anims={"idle": {"icon": {"scale": pulse(1.2, 1.4)}}})
    coin = (circle(60, 60, 56, "#f59f00", sw=5) + circle(60, 60, 42, "#ffd43b", stroke="#e67700", sw=4)
            + poly(star(60, 60, 26, 11), "#fff3bf", stroke="#e67700", sw=3) + ellipse(38, 32, 12, 6, WHITE, stroke=None, opacity=0.7))
    S["coin"] = dict(folder="spine/coin/", bones=[bone("coin")], parts=[part("coin", 120, 120, coin, bone="coin")], anims={
        "idle": {"coin": {"scale": [dict(time=0, x=1, y=1), dict(time=0.4, x=0.12, y=1), dict(time=0.8, x=1, y=1), dict(time=1.6, x=1, y=1)]}},
        "fly2": {"coin": {"scale": [dict(time=0, x=1, y=1), dict(time=0.15, x=1.6, y=1.6), dict(time=0.5, x=0.8, y=0.8)],
                          "rotate": [dict(time=0, angle=0), dict(time=0.5, angle=360)],
                          "translate": [dict(time=0, x=0, y=0), dict(time=0.15, x=0, y=40), dict(time=0.5, x=0, y=0)]}},
    })
    bolt = (circle(64, 64, 60, "#3bc9db", sw=5) + circle(64, 64, 46, "#e3fafc", stroke=None)
            + poly([(72, 14), (34, 72), (60, 72), (52, 114), (94, 52), (68, 52)], "#fcc419", sw=5))
    S["energy"] = dict(folder="spine/energy/", bones=[bone("bolt")], parts=[
        part("energy_glow", 160, 160, circle(80, 80, 80, "url(#eg)", stroke=None),
             defs='<radialGradient id="eg"><stop offset="0.5" stop-color="#99e9f2" stop-opacity="0.9"/><stop offset="1" stop-color="#99e9f2" stop-opacity="0"/></radialGradient>'),
        part("energy_bolt", 128, 128, bolt, bone="bolt")], anims={
        "idle": {"bolt": {"scale": pulse(1.15, 0.8), "rotate": loop_rotate(8, 0.8)}}})
    puff = lambda c: circle(50, 50, 44, c, stroke="#adb5bd", sw=5)
    S["smoke"] = dict(folder="spine/smoke/", bones=[bone("p1", "root", -20, 0), bone("p2", "root", 10, 50), bone("p3", "root", -5, 100)], parts=[
        part("puff_1", 100, 100, puff("#f1f3f5"), bone="p1"), part("puff_2", 100, 100, puff("#e9ecef"), bone="p2"),
        part("puff_3", 100, 100, puff("#dee2e6"), bone="p3")], anims={"idle": {
            b: {"translate": [dict(time=0, x=0, y=-30), dict(time=1.2, x=12 * (k - 1), y=30)],
                "scale": [dict(time=0, x=0.6, y=0.6), dict(time=1.2, x=1.2, y=1.2)]} for k, b in enumerate(("p1", "p2", "p3"))}})
    spark = lambda c: poly(star(50, 50, 46, 14, 4), c, stroke="#f08c00", sw=4)
    S["sparks"] = dict(folder="spine/sparks/", bones=[bone("s1", "root", -40, 0), bone("s2", "root", 30, 30), bone("s3", "root", 0, -40)], parts=[
        part("spark_1", 100, 100, spark("#ffe066"), bone="s1"), part("spark_2", 100, 100, spark("#fff3bf"), bone="s2"),
        part("spark_3", 100, 100, spark("#ffd43b"), bone="s3")], anims={"idle": {
            b: {"scale": [dict(time=0, x=0.3, y=0.3), dict(time=0.15 + 0.1 * k, x=1.2, y=1.2), dict(time=0.6, x=0.3, y=0.3)],
                "rotate": [dict(time=0, angle=0), dict(time=0.6, angle=90)]} for k, b in enumerate(("s1", "s2", "s3"))}})
    chev = lambda: poly([(20, 20), (140, 120), (20, 220)], WHITE, stroke=OUTLINE, sw=10, opacity=0.85)
    S["fast_forward"] = dict(folder="spine/fast_rorward/", bones=[bone("c1", "root", -90, 0), bone("c2", "root", 90, 0)], parts=[
        part("ff_tint", 720, 1280, rect(0, 0, 720, 1280, "#000000", stroke=None, opacity=0.25)),
        part("ff_chevron_1", 160, 240, chev(), bone="c1"), part("ff_chevron_2", 160, 240, chev(), bone="c2"),
        part("ff_label", 400, 120, text(200, 60, "x4", 100, fill=WHITE, stroke=OUTLINE, sw=10), y=-250)],
        anims={"idle": {"c1": {"translate": [dict(time=0, x=-20, y=0), dict(time=0.4, x=20, y=0), dict(time=0.8, x=-20, y=0)]},
                        "c2": {"translate": [dict(time=0, x=-20, y=0), dict(time=0.4, x=20, y=0), dict(time=0.8, x=-20, y=0)]}}})
    hand = path("M60,30 q0,-24 20,-24 q20,0 20,24 v70 q26,-8 38,8 q20,-4 30,14 q22,-2 24,20 v50 q0,60 -50,84 h-64 q-26,-16 -50,-66 l-24,-50 q0,-20 24,-14 l32,34 z", "#ffe0c2", sw=8)
    # A wide card: scaled to the panel's width it leaves the panel's captions free.
    S["tutorial"] = dict(folder="spine/tutorial/", bones=[bone("finger", "root", 70, -70), bone("ring", "root", 0, 20)], parts=[
        # The card keeps a margin inside its box, which is scaled to the panel's whole width,
        # so it stays off the panel's rim.
        part("tut_screen", 760, 480, rect(46, 8, 668, 464, "#e7f5ff", r=40, stroke="#74c0fc", sw=10)
             + rect(70, 26, 620, 36, WHITE, r=18, stroke=None, opacity=0.6)
             + path("M380,450 C380,340 140,360 140,250 C140,130 600,160 620,70", stroke="#fab005", sw=18, extra='stroke-dasharray="30 26"')
             + circle(620, 70, 30, "#ff922b", sw=6)),
        part("tut_ring", 200, 200, circle(100, 100, 80, "none", stroke="#4dabf7", sw=14), bone="ring"),
        part("tut_finger", 240, 300, hand, bone="finger")],
        anims={"idle": {"finger": {"translate": [dict(time=0, x=0, y=20), dict(time=0.3, x=0, y=-10), dict(time=0.45, x=0, y=20), dict(time=1.2, x=0, y=20)],
                                   "scale": [dict(time=0, x=1, y=1), dict(time=0.3, x=0.92, y=0.92), dict(time=0.45, x=1, y=1)]},
                        "ring": {"scale": [dict(time=0, x=0.2, y=0.2), dict(time=0.3, x=0.2, y=0.2), dict(time=0.8, x=1.3, y=1.3), dict(time=1.2, x=0.2, y=0.2, curve="stepped")]}}})
    return S


REQUIRED_ANIMS = {"Copy_mashine": ["copy_machine", "idle"], "Table_computer": ["table_computer", "idle"], "coin": ["idle", "fly2"]}
