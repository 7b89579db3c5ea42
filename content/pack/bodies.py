"""Physics body outlines: convex polygons around the art, written as format-1 property lists."""
import plistlib


def hull(points):
    pts = sorted(set((round(x, 1), round(y, 1)) for x, y in points))
    if len(pts) < 3:
        return pts
    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def reduce_to(poly, n=8):
    """Drops the vertices whose removal loses the least area until n are left (stays convex)."""
    poly = list(poly)
    while len(poly) > n:
        best, best_loss = 0, None
        for i in range(len(poly)):
            a, b, c = poly[i - 1], poly[i], poly[(i + 1) % len(poly)]
            loss = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
            if best_loss is None or loss < best_loss:
                best, best_loss = i, loss
        poly.pop(best)
    return poly


def centred(points, w, h):
    """Image pixels (y down, origin top left) to anchor-relative units (y up, origin at the centre)."""
    return [(x - w / 2, h / 2 - y) for x, y in points]


def polygon_body(points, w, h):
    return reduce_to(hull(centred(points, w, h)))


def point_str(p):
    return "{%g,%g}" % (round(p[0], 1), round(p[1], 1))


def body_dict(poly, category):
    return {
        "anchorpoint": "{0.5,0.5}",
        "is_dynamic": False,
        "affected_by_gravity": False,
        "allows_rotation": False,
        "linear_damping": 0.0,
        "angular_damping": 0.0,
        "velocity_limit": 0.0,
        "angular_velocity_limit": 0.0,
        "fixtures": [{
            "density": 1.0,
            "restitution": 0.0,
            "friction": 0.0,
            "tag": 0,
            "group": 0,
            "category_mask": category,
            "collision_mask": -1,
            "contact_test_mask": -1,
            "fixture_type": "POLYGON",
            "polygons": [[point_str(p) for p in poly]],
        }],
    }


def write_plist(path, bodies):
    data = {"bodies": bodies, "metadata": {"format": 1}}
    with open(path, "wb") as f:
        plistlib.dump(data, f, fmt=plistlib.FMT_XML, sort_keys=True)
