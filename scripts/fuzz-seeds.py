#!/usr/bin/env python3
"""Rebuilds the fuzz targets' seed corpora under fuzz/corpus/ from a built content pack and the
files a headless run of the game writes. Run after a normal build:
    scripts/fuzz-seeds.py build
Seeds stay small (a few dozen files per target, a few KB each) so the replay tests take seconds;
the fuzzer grows its working corpus elsewhere."""

import hashlib
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
MAX_SEED = 6000
MAX_PER_TARGET = 40


def keep(target, data, seen={}):
    if isinstance(data, str):
        data = data.encode()
    if len(data) > MAX_SEED:
        return
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    names = seen.setdefault(target, set())
    if len(names) >= MAX_PER_TARGET:
        return
    name = hashlib.sha1(data).hexdigest()[:16]
    if name in names:
        return
    names.add(name)
    (folder / name).write_bytes(data)


def store_records(data):
    """(type, key, value) of an engine store file, or [] when it is not one."""
    magic = b"poseling-store 1\n"
    if not data.startswith(magic):
        return []
    at = len(magic)
    (count,) = struct.unpack_from("<I", data, at)
    at += 4
    out = []
    for _ in range(count):
        kind = data[at : at + 1]
        at += 1
        (klen,) = struct.unpack_from("<I", data, at)
        key = data[at + 4 : at + 4 + klen]
        at += 4 + klen
        (vlen,) = struct.unpack_from("<I", data, at)
        value = data[at + 4 : at + 4 + vlen]
        at += 4 + vlen
        out.append((kind, key, value))
    return out


def body_subsets(text):
    """The body file cut down to each single body, so seeds stay small."""
    head, sep, rest = text.partition("<key>bodies</key>")
    if not sep:
        return []
    match = re.match(r"\s*<dict>(.*?)</dict>\s*<key>metadata</key>(.*)", rest, re.S)
    if not match:
        return []
    bodies, tail = match.group(1), match.group(2)
    pieces = re.split(r"(?=<key>[^<]*</key>\s*<dict>)", bodies)
    return [head + sep + "<dict>" + p + "</dict><key>metadata</key>" + tail for p in pieces if p.strip()]


def headless_runs(build):
    runner = build / "poseling-dash"
    folders = []
    scripts = [
        "",
        "20 tap 270 600\n80 tap 270 600\n140 tap 270 600\n200 tap 270 600\n",
        "20 tap 270 600\n400 key back\n420 background\n440 foreground\n",
    ]
    for i, script in enumerate(scripts):
        data = pathlib.Path(tempfile.mkdtemp(prefix="poseling_seed_"))
        args = [str(runner), "--headless", "--size", "540x960", "--data-dir", str(data), "--seed", str(i + 1),
                "--clock", "1700000000", "--frames", "600", "--dump-state", str(data / "state.json")]
        if script:
            (data / "script.txt").write_text(script)
            args += ["--script", str(data / "script.txt")]
            keep("runner_script", script)
        subprocess.run(args, check=True, capture_output=True, env={"SDL_VIDEODRIVER": "dummy",
                                                                    "SDL_AUDIODRIVER": "dummy"})
        folders.append(data)
    return folders


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    pack = build / "content"
    shutil.rmtree(CORPUS, ignore_errors=True)

    for plist in sorted((pack / "physics").glob("*.plist")):
        text = plist.read_text()
        keep("plist", text)
        keep("bodies", text)
        for subset in body_subsets(text)[:12]:
            keep("bodies", subset)
            keep("plist", subset)

    for folder in sorted((pack / "spine").iterdir()):
        for json_file in sorted(folder.glob("*.json")):
            for atlas in sorted(folder.glob("*/*.atlas")):
                keep("atlas", atlas.read_bytes())
                if atlas.parent.name == "0.5":
                    keep("skeleton", atlas.read_bytes() + b"\0" + json_file.read_bytes())

    for data in headless_runs(build):
        store = (data / "UserDefault.store").read_bytes()
        keep("engine_store", store)
        records = store_records(store)
        for kind, key, value in records:
            keep("cipher", key)
            keep("cipher", value)
        keep("protected_store", b"\n".join(kind + value for kind, _, value in records[:18]))
        shop = (data / "z63y12x87").read_bytes()
        keep("cipher", shop)
        keep("file_model", shop)
        keep("shop_data", b"#" + shop)
        keep("file_model", (data / "state.json").read_bytes())
        shutil.rmtree(data, ignore_errors=True)

    first_start = '{"puritems":[1000,2000,2001,2002,2007,2009,1010,1011],"purisnotnew":[1000],"itemskills":[]}'
    for doc in [first_start, "{}", '{"puritems":"x","purisnotnew":[1000,"a",2.5],"itemskills":{}}',
                '{"puritems":[1000,1000,1500,-1,2147483647],"puritems":[3]}', "[1000]", "{\"a\":[[[[]]]]}"]:
        keep("shop_data", doc)
        keep("file_model", doc)

    for args in ["--headless", "--headless\n--size\n540x960\n--seed\n7\n--clock\n1700000000.5\n--frames\n90",
                 "--size\n16384x16384\n--script\ns.txt\n--screenshot\na.png\n--dump-state\nb.json",
                 "--clock\n9223372036854774784", "--data-dir\n/tmp/x\n--content-dir\n/tmp/y"]:
        keep("runner_options", args)
    for script in ["# a comment\n5 tap 10 20\n6 down 1.5 2\n7 move 3 4\r\n8 up 5 6\n9 quit\n",
                   "0 screenshot a.png\n0 dump b.json\n10 key back\n"]:
        keep("runner_script", script)


if __name__ == "__main__":
    main()
