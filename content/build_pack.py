#!/usr/bin/env python3
"""Builds the content pack from the sources in this folder.

Usage: build_pack.py --out <pack folder> --work <scratch folder>
Only outputs older than their sources are redone, so a rebuild after a small change is quick.
"""
import argparse
import concurrent.futures as cf
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree free of generated files
sys.path.insert(0, HERE)

from pack import bodies, people, skeletons, sounds, ui  # noqa: E402
from pack.svg import doc, group, rect, text  # noqa: E402

ART_FOLDERS = {"HDR": 1.0, "HD": 0.5, "SD": 0.25}
ATLAS_SCALES = {"1": 1.0, "0.5": 0.5, "0.25": 0.25}
FONTS = {
    "fonts/Odin Rounded - Bold.otf": "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
    "fonts/HWYGNRRW.TTF": "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
}


def write_if_changed(path, data):
    """Writes text or bytes only when it differs, keeping the old time stamp otherwise."""
    mode = "wb" if isinstance(data, bytes) else "w"
    if os.path.exists(path):
        with open(path, "rb" if mode == "wb" else "r") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)
    return True


def stale(out, *sources):
    if not os.path.exists(out):
        return True
    t = os.path.getmtime(out)
    return any(os.path.getmtime(s) > t for s in sources)


def svg_size(svg):
    head = svg[:300]
    w = float(head.split('width="')[1].split('"')[0])
    h = float(head.split('height="')[1].split('"')[0])
    return w, h


def rasterise(job):
    svg, png, w, h = job
    os.makedirs(os.path.dirname(png), exist_ok=True)
    tmp = png + ".tmp"
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", tmp, svg], check=True)
    os.replace(tmp, png)
    return png


def run_sox(job):
    args, out = job
    tmp = out + ".tmp.mp3"
    subprocess.run([tmp if a == "__OUT__" else a for a in args], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.replace(tmp, out)
    return out


def build_art(out, work, jobs):
    sources = list(people.office_frames()) + list(people.rider_svgs()) + list(ui.images())
    for rel, svg in sources:
        src = os.path.join(work, "svg", rel[:-4] + ".svg")
        write_if_changed(src, svg)
        w, h = svg_size(svg)
        for folder, scale in ART_FOLDERS.items():
            png = os.path.join(out, folder, rel)
            if stale(png, src):
                jobs.append((src, png, max(1, round(w * scale)), max(1, round(h * scale))))
    return [rel for rel, _ in sources]


def up4(v):
    return int((v + 3) // 4 * 4)


def pack_parts(parts, page_w=1024):
    """Shelf packing; every size and position is a multiple of 4 so each scale lands on whole pixels."""
    placed = {}
    x = y = shelf = 4
    y = 4
    shelf_h = 0
    order = sorted(parts, key=lambda p: -up4(p["h"]))
    width = max(min(page_w, sum(up4(p["w"]) + 4 for p in parts) + 4), max(up4(p["w"]) for p in parts) + 8)
    for p in order:
        w, h = up4(p["w"]), up4(p["h"])
        if x + w + 4 > width:
            x, y = 4, y + shelf_h + 4
            shelf_h = 0
        placed[p["name"]] = (x, y, w, h)
        x += w + 4
        shelf_h = max(shelf_h, h)
    return placed, width, up4(y + shelf_h + 4)


def build_skeleton(name, sk, out, work, jobs):
    folder = sk["folder"]
    parts = sk["parts"]
    placed, pw, ph = pack_parts(parts)
    page_body = ""
    defs = ""
    for p in parts:
        x, y, w, h = placed[p["name"]]
        page_body += f'<g transform="translate({x},{y})">{p["body"]}</g>'
        defs += p.get("defs", "")
    page_svg = doc(pw, ph, page_body, defs)
    src = os.path.join(work, "svg", folder, name + "_page.svg")
    write_if_changed(src, page_svg)

    bones = [{"name": "root", "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1}]
    bone_pos = {"root": (0.0, 0.0)}
    for b in sk["bones"]:
        bones.append({"name": b["name"], "parent": b["parent"], "x": b["x"], "y": b["y"], "rotation": 0, "scaleX": 1, "scaleY": 1})
        px, py = bone_pos[b["parent"]]
        bone_pos[b["name"]] = (px + b["x"], py + b["y"])
    slots, skin = [], {}
    xs, ys = [], []
    for p in parts:
        w, h = placed[p["name"]][2:]
        slots.append({"name": p["name"], "bone": p["bone"], "attachment": p["name"]})
        skin[p["name"]] = {p["name"]: {"x": p["x"], "y": p["y"], "rotation": 0, "scaleX": 1, "scaleY": 1, "width": w, "height": h}}
        bx, by = bone_pos[p["bone"]]
        xs += [bx + p["x"] - w / 2, bx + p["x"] + w / 2]
        ys += [by + p["y"] - h / 2, by + p["y"] + h / 2]
    data = {
        "skeleton": {"width": max(xs) - min(xs), "height": max(ys) - min(ys), "x": min(xs), "y": min(ys)},
        "bones": bones, "slots": slots, "skins": {"default": skin},
        "animations": {a: {"bones": tl} for a, tl in sk["anims"].items()},
    }
    write_if_changed(os.path.join(out, folder, name + ".json"), json.dumps(data, indent=1))
    for sfolder, scale in ATLAS_SCALES.items():
        png = os.path.join(out, folder, sfolder, name + ".png")
        if stale(png, src):
            jobs.append((src, png, round(pw * scale), round(ph * scale)))
        lines = ["", name + ".png", f"size: {round(pw * scale)},{round(ph * scale)}", "format: RGBA8888",
                 "filter: Linear,Linear", "repeat: none"]
        for p in parts:
            x, y, w, h = (round(v * scale) for v in placed[p["name"]])
            lines += [p["name"], "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                      "  offset: 0, 0", "  index: -1"]
        write_if_changed(os.path.join(out, folder, sfolder, name + ".atlas"), "\n".join(lines) + "\n")


def build_bodies(out):
    chars = {}
    for (folder, prefix, look) in people.OFFICE:
        name = prefix + ("b" if prefix in ("14_", "15_", "16_", "17_") else "a")
        chars[name] = bodies.body_dict(bodies.polygon_body(people.office_hull(look, look["a"]), people.W, people.H), 8)
    rider = bodies.polygon_body(people.rider_hull(), people.RW, people.RH)
    for i in range(1, 21):
        name = {11: "facebook_character", 12: "twitter_character"}.get(i, f"camera_character_{i}")
        chars[name] = bodies.body_dict(rider, 2)
    # the projector's body sits on its skeleton container, whose units follow the skeleton's
    pj = [(-272, 132), (272, 132), (272, -132), (-272, -132)]
    chars["projector"] = bodies.body_dict(bodies.reduce_to(bodies.hull(pj)), 18)
    os.makedirs(os.path.join(out, "physics"), exist_ok=True)
    bodies.write_plist(os.path.join(out, "physics", "chars.plist"), chars)
    cone = bodies.polygon_body([(300, 0), (600, 800), (0, 800)], 600, 800)
    bodies.write_plist(os.path.join(out, "physics", "camera_fields.plist"), {"camera_field_1": bodies.body_dict(cone, 4)})


def build_sounds(out, work, jobs):
    os.makedirs(os.path.join(out, "MP3"), exist_ok=True)
    for name, chain in sounds.EFFECTS.items():
        recipe = os.path.join(work, "sounds", name + ".txt")
        write_if_changed(recipe, repr((chain, sounds.EFFECT_PEAK_DB)))
        mp3 = os.path.join(out, "MP3", name + ".mp3")
        if stale(mp3, recipe):
            jobs.append(("effect", chain, recipe, mp3))
    for name in sounds.MUSIC:
        recipe = os.path.join(work, "sounds", name + ".txt")
        write_if_changed(recipe, repr((sounds.MUSIC[name], sounds.MUSIC_PEAK)))
        mp3 = os.path.join(out, "MP3", name + ".mp3")
        if stale(mp3, recipe):
            jobs.append(("music", name, recipe, mp3))


def music_job(job):
    _, name, recipe, mp3 = job
    wav = recipe[:-4] + ".wav"
    sounds.render_music(name, wav)
    # two passes of the pattern make a loop of a few bars
    tmp = mp3 + ".tmp.mp3"
    subprocess.run(["sox", wav, wav, "-C", "128", tmp], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.replace(tmp, mp3)
    return mp3


def effect_job(job):
    _, chain, recipe, mp3 = job
    wav = recipe[:-4] + ".wav"
    subprocess.run(["sox", "-n", "-r", str(sounds.RATE), "-c", "1", wav] + chain.split(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # Every effect peaks at the mix's level; the parts of one effect keep their balance.
    tmp = mp3 + ".tmp.mp3"
    subprocess.run(["sox", wav, "-C", "128", tmp, "gain", "-n", str(sounds.EFFECT_PEAK_DB)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.replace(tmp, mp3)
    return mp3


def sound_job(job):
    if job[0] == "music":
        return music_job(job)
    if job[0] == "effect":
        return effect_job(job)
    return run_sox(job)


def build_fonts(out):
    for rel, src in FONTS.items():
        dst = os.path.join(out, rel)
        if stale(dst, src):
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)


def setup_pose(sk):
    """The skeleton's parts placed at their setup positions, as one SVG body (y flipped to screen)."""
    pos = {"root": (0.0, 0.0)}
    for b in sk["bones"]:
        px, py = pos[b["parent"]]
        pos[b["name"]] = (px + b["x"], py + b["y"])
    boxes = []
    for p in sk["parts"]:
        bx, by = pos[p["bone"]]
        boxes.append((bx + p["x"] - p["w"] / 2, -(by + p["y"]) - p["h"] / 2, p))
    x0 = min(b[0] for b in boxes)
    y0 = min(b[1] for b in boxes)
    w = max(b[0] + b[2]["w"] for b in boxes) - x0
    h = max(b[1] + b[2]["h"] for b in boxes) - y0
    body = "".join(f'<defs>{p.get("defs", "")}</defs>' + group(p["body"], f"translate({x - x0:.1f},{y - y0:.1f})") for x, y, p in boxes)
    return w, h, body


def contact_sheet(out, work):
    """One page with every character frame, every rider and every prop, to judge the art at a glance."""
    cell_w, cell_h = 200, 260
    items = []
    for folder, prefix, _ in people.OFFICE:
        for f in "abcd":
            items.append((f"HDR/chars/{folder}/{prefix}{f}.png", f"{prefix}{f}"))
    for i in range(1, 21):
        items.append((f"HDR/chars/main_player/camera_character_{i}.png", f"rider {i}"))
    for name, sk in skeletons.defs().items():
        items.append((None, name, setup_pose(sk)))
    items.append(("HDR/gameplay_elements/cubicle_wall.png", "cubicle_wall"))
    items.append(("HDR/gameplay_elements/camera_field_1.png", "camera_field"))
    cols = 12
    rows = (len(items) + cols - 1) // cols
    W, H = cols * cell_w, rows * cell_h + 60
    body = rect(0, 0, W, H, "#eef2f6", stroke=None) + text(W / 2, 30, "Poseling Dash content pack", 34, fill="#343a40")
    items = [it if len(it) == 3 else (it[0], it[1], None) for it in items]
    for k, (rel, label, inline) in enumerate(items):
        x, y = (k % cols) * cell_w, 60 + (k // cols) * cell_h
        body += rect(x + 6, y + 6, cell_w - 12, cell_h - 12, "#ffffff", r=14, stroke="#ced4da", sw=2)
        if inline:
            iw, ih, ibody = inline
            f = min((cell_w - 32) / iw, (cell_h - 64) / ih)
            body += group(ibody, f"translate({x + (cell_w - iw * f) / 2:.1f},{y + 14 + (cell_h - 64 - ih * f) / 2:.1f}) scale({f:.4f})")
            body += text(x + cell_w / 2, y + cell_h - 30, label, 20, fill="#495057")
            continue
        body += (f'<image x="{x + 16}" y="{y + 14}" width="{cell_w - 32}" height="{cell_h - 64}" '
                 f'preserveAspectRatio="xMidYMid meet" href="{rel}"/>')
        body += text(x + cell_w / 2, y + cell_h - 30, label, 20, fill="#495057")
    # the rasteriser only reads images below the SVG's own folder, so the sheet lives in the pack
    src = os.path.join(out, "contact_sheet.svg")
    write_if_changed(src, doc(W, H, body))
    png = os.path.join(out, "contact_sheet.png")
    deps = [src] + [os.path.join(out, r) for r, _, _ in items if r and os.path.exists(os.path.join(out, r))]
    if stale(png, *deps):
        subprocess.run(["rsvg-convert", "--unlimited", "-o", png, src], check=True)


def check_manifest(out):
    missing = []
    with open(os.path.join(HERE, "manifest.txt")) as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            kind, rest = line.split(" ", 1)
            if kind == "art":
                missing += [f"{d}/{rest}" for d in ART_FOLDERS if not os.path.exists(os.path.join(out, d, rest))]
            elif kind == "skeleton":
                folder, name = rest.split()[:2]
                need = [f"{folder}{name}.json"] + [f"{folder}{s}/{name}.{e}" for s in ATLAS_SCALES for e in ("atlas", "png")]
                missing += [n for n in need if not os.path.exists(os.path.join(out, n))]
            elif kind == "body":
                file = rest.split()[0]
                if not os.path.exists(os.path.join(out, file)):
                    missing.append(file)
            else:
                if not os.path.exists(os.path.join(out, rest)):
                    missing.append(rest)
    return missing


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--stamp")
    a = ap.parse_args()
    started = time.time()
    out, work = os.path.abspath(a.out), os.path.abspath(a.work)
    os.makedirs(out, exist_ok=True)
    raster, audio = [], []
    build_art(out, work, raster)
    for name, sk in skeletons.defs().items():
        build_skeleton(name, sk, out, work, raster)
    build_sounds(out, work, audio)
    build_bodies(out)
    build_fonts(out)
    with cf.ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as ex:
        done = list(ex.map(rasterise, raster)) + list(ex.map(sound_job, audio))
    contact_sheet(out, work)
    shutil.copyfile(os.path.join(HERE, "manifest.txt"), os.path.join(out, "manifest.txt"))
    missing = check_manifest(out)
    if missing:
        print("content pack: missing " + ", ".join(missing[:20]), file=sys.stderr)
        return 1
    print(f"content pack: {len(done)} files made in {time.time() - started:.1f} s -> {out}")
    if a.stamp:
        write_if_changed(a.stamp, "ok\n")
        os.utime(a.stamp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
