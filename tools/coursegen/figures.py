#!/usr/bin/env python3
"""Draws the figures of the course's explanations as PNG pictures.

Each figure is computed here (points, crossings, angle marks) and drawn by
ImageMagick from a small vector description. The geometry is checked as it
is drawn: every figure asserts the angle facts its explanation states.

    python3 figures.py OUTDIR
"""

import math
import os
import subprocess
import sys

MINCHO = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"
GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

LINK = "#800000"
FILL_TRI = "#ffe9a8"
FILL_POLY = "#d6eaff"
FILL_MARK_RED = "#ff6a6a"
FILL_MARK_BLUE = "#6aa0ff"
FILL_MARK_GREEN = "#5cc47a"

# A point's label is at least this many times nearer to its point than to
# any other corner or crossing of the figure.
OWN_RATIO = 1.6


# ---------------------------------------------------------------- geometry

def sub(p, q):
    return (p[0] - q[0], p[1] - q[1])


def add(p, q):
    return (p[0] + q[0], p[1] + q[1])


def mul(p, k):
    return (p[0] * k, p[1] * k)


def norm(p):
    n = math.hypot(p[0], p[1])
    return (p[0] / n, p[1] / n)


def crossing(a1, a2, b1, b2):
    """Crossing of segments a1a2 and b1b2, with its parameters on each."""
    r = sub(a2, a1)
    s = sub(b2, b1)
    den = r[0] * s[1] - r[1] * s[0]
    d = sub(b1, a1)
    t = (d[0] * s[1] - d[1] * s[0]) / den
    u = (d[0] * r[1] - d[1] * r[0]) / den
    return add(a1, mul(r, t)), t, u


def angle(vertex, p, q):
    """The angle pqr at `vertex` between rays to p and q, in degrees."""
    u = norm(sub(p, vertex))
    v = norm(sub(q, vertex))
    c = max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1]))
    return math.degrees(math.acos(c))


def star_points(cx, cy, radius, offsets=None):
    """Seven points A..G anticlockwise on a circle, A at the top (y down)."""
    pts = {}
    for i, name in enumerate("ABCDEFG"):
        a = math.pi / 2 + 2 * math.pi * i / 7
        if offsets:
            a += math.radians(offsets[i])
        pts[name] = (cx + radius * math.cos(a), cy - radius * math.sin(a))
    return pts


def star_path(skip):
    """The order in which the points are joined, skipping `skip` points."""
    order = []
    i = 0
    for _ in range(8):
        order.append("ABCDEFG"[i])
        i = (i + skip + 1) % 7
    return order


def check(cond, what):
    if not cond:
        raise SystemExit("figure check failed: " + what)


def text_width(text, size):
    return sum(size * (0.5 if ord(ch) < 0x80 else 1.0) for ch in text)


def text_box(centre, text, size):
    """The rectangle (left, top, right, bottom) the text's glyphs take."""
    w = text_width(text, size)
    h = size * 0.8
    return (centre[0] - w / 2, centre[1] - h / 2, centre[0] + w / 2, centre[1] + h / 2)


def inflate(box, d):
    return (box[0] - d, box[1] - d, box[2] + d, box[3] + d)


def boxes_meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def box_point_distance(box, p):
    dx = max(box[0] - p[0], 0, p[0] - box[2])
    dy = max(box[1] - p[1], 0, p[1] - box[3])
    return math.hypot(dx, dy)


def point_segment_distance(p, s):
    a, b = s
    ab = sub(b, a)
    den = ab[0] ** 2 + ab[1] ** 2
    t = 0.0 if den == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / den))
    return math.dist(p, add(a, mul(ab, t)))


def segments_cross(s, t):
    """Where segments s and t cross, or None."""
    r = sub(s[1], s[0])
    q = sub(t[1], t[0])
    den = r[0] * q[1] - r[1] * q[0]
    # Lines drawn over each other (a triangle on the star's own edges) do
    # not cross.
    if abs(den) <= 1e-6 * math.hypot(*r) * math.hypot(*q):
        return None
    d = sub(t[0], s[0])
    a = (d[0] * q[1] - d[1] * q[0]) / den
    b = (d[0] * r[1] - d[1] * r[0]) / den
    if -1e-9 <= a <= 1 + 1e-9 and -1e-9 <= b <= 1 + 1e-9:
        return add(s[0], mul(r, a))
    return None


def box_segment_distance(box, s):
    """0 when the segment enters the rectangle, else the gap between them."""
    l, t, r, b = box
    if box_point_distance(box, s[0]) == 0 or box_point_distance(box, s[1]) == 0:
        return 0.0
    edges = [((l, t), (r, t)), ((r, t), (r, b)), ((r, b), (l, b)), ((l, b), (l, t))]
    if any(segments_cross(s, e) is not None for e in edges):
        return 0.0
    return min([box_point_distance(box, s[0]), box_point_distance(box, s[1])]
               + [point_segment_distance(c, s) for c in ((l, t), (r, t), (r, b), (l, b))])


# ---------------------------------------------------------------- drawing

class Figure:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.fills = []
        self.lines = []
        self.marks = []
        self.texts = []
        # What the labels are placed against: the drawn lines as segments,
        # the angle marks as (vertex, radius), the labels placed so far.
        self.strokes = []
        self.sectors = []
        self.placed = []

    def polygon(self, pts, fill):
        coords = " ".join("%.2f,%.2f" % p for p in pts)
        self.fills.append("fill '%s' stroke none\npolygon %s" % (fill, coords))

    def segment(self, p, q, colour="black", width=2.0, dashed=False):
        dash = "stroke-dasharray 6 4\n" if dashed else "stroke-dasharray none\n"
        self.lines.append("%sstroke '%s' stroke-width %.1f fill none\nline %.2f,%.2f %.2f,%.2f"
                          % (dash, colour, width, p[0], p[1], q[0], q[1]))
        self.strokes.append((p, q))

    def path(self, pts, colour="black", width=2.0, closed=False):
        d = "M %.2f,%.2f " % pts[0] + " ".join("L %.2f,%.2f" % p for p in pts[1:])
        if closed:
            d += " Z"
        self.lines.append("stroke-dasharray none\nstroke '%s' stroke-width %.1f fill none\npath '%s'"
                          % (colour, width, d))
        ends = list(pts) + ([pts[0]] if closed else [])
        self.strokes += [(ends[i], ends[i + 1]) for i in range(len(ends) - 1)]

    def angle_mark(self, vertex, p, q, radius, fill, rings=1):
        """A filled sector at `vertex` between the rays to p and q."""
        u = norm(sub(p, vertex))
        v = norm(sub(q, vertex))
        cross = u[0] * v[1] - u[1] * v[0]
        sweep = 1 if cross > 0 else 0
        self.sectors.append((vertex, radius))
        for k in range(rings):
            r = radius - k * 5
            a = add(vertex, mul(u, r))
            b = add(vertex, mul(v, r))
            self.marks.append(
                "fill '%s' stroke '%s' stroke-width 1\n"
                "path 'M %.2f,%.2f L %.2f,%.2f A %.2f,%.2f 0 0,%d %.2f,%.2f Z'"
                % (fill if k == 0 else "none", "#404040", vertex[0], vertex[1], a[0], a[1], r, r,
                   sweep, b[0], b[1]))

    def label(self, at, text, size=18, colour="black", font=MINCHO, names=None):
        """Text centred on `at`. `names` is what the label stands for: a point
        (x, y), an angle ("angle", vertex, p, q), or None for a caption."""
        esc = text.replace("'", "\\'")
        width = text_width(text, size)
        x = at[0] - width / 2
        y = at[1] + size * 0.36
        self.texts.append("stroke none fill '%s'\nfont '%s'\nfont-size %d\ntext %.2f,%.2f '%s'"
                          % (colour, font, size, x, y, esc))
        self.placed.append({"text": text, "centre": at, "box": text_box(at, text, size),
                            "names": names})

    def point_label(self, point, text, size=18, colour="black", near=10, far=28):
        """Labels `point`: of the places around it that keep clear of the
        lines, the other labels and the figure's edge, and that lie well
        nearer to it than to any other corner or crossing, the nearest one
        that does not cover an angle mark."""
        corners = [x for x in self.corners() if math.dist(x, point) > 0.5]
        best = None
        for dist in range(near, far + 1):
            for step in range(72):
                a = math.radians(step * 5)
                at = (point[0] + dist * math.cos(a), point[1] + dist * math.sin(a))
                box = text_box(at, text, size)
                if box[0] < 1 or box[1] < 1 or box[2] > self.w - 1 or box[3] > self.h - 1:
                    continue
                if any(boxes_meet(box, inflate(other["box"], 2)) for other in self.placed):
                    continue
                clear = min((box_segment_distance(box, s) for s in self.strokes), default=99)
                if clear < 1.5:
                    continue
                if corners and min(math.dist(at, x) for x in corners) < OWN_RATIO * dist:
                    continue
                # Covering a mark of another corner is worse than covering
                # one of this point's own.
                covers = sum(30 if math.dist(v, point) > 0.5 else 10
                             for v, r in self.sectors if box_point_distance(box, v) < r)
                score = dist + covers - min(clear, 6)
                if best is None or score < best[0]:
                    best = (score, at)
        check(best is not None, "a place for the label " + text)
        self.label(best[1], text, size, colour, names=point)

    def angle_label(self, vertex, p, q, radius, text, size=18, colour="black"):
        """Names the angle at `vertex` between the rays to p and q: the text
        sits on the bisector, `radius` from the vertex."""
        u = norm(sub(p, vertex))
        v = norm(sub(q, vertex))
        at = add(vertex, mul(norm(add(u, v)), radius))
        self.label(at, text, size, colour, names=("angle", vertex, p, q))

    def corners(self):
        """The ends of the drawn lines and the points where two of them cross."""
        pts = []
        for a, b in self.strokes:
            pts += [a, b]
        for i in range(len(self.strokes)):
            for j in range(i + 1, len(self.strokes)):
                x = segments_cross(self.strokes[i], self.strokes[j])
                if x is not None:
                    pts.append(x)
        unique = []
        for x in pts:
            if all(math.dist(x, y) > 0.5 for y in unique):
                unique.append(x)
        return unique

    def save(self, path):
        mvg = ["viewbox 0 0 %d %d" % (self.w, self.h), "stroke-linejoin miter",
               "stroke-antialias true", "text-antialias true"]
        mvg += self.fills + self.lines + self.marks + self.texts
        subprocess.run(["convert", "-size", "%dx%d" % (self.w, self.h), "xc:white",
                        "-draw", "\n".join(mvg), "-strip", "-define", "png:color-type=2",
                        path], check=True)


# ---------------------------------------------------------------- figures

def fig_star7_2(out):
    """Question (1): the star joining every other point; the inner heptagon,
    one tip triangle, and the base angles that are exterior angles."""
    f = Figure(340, 320)
    c = (170, 165)
    p = star_points(c[0], c[1], 130)
    order = star_path(1)
    edges = [(order[i], order[i + 1]) for i in range(7)]
    # The inner heptagon: the middle piece of every edge.
    for i in range(7):
        e = edges[i]
        # Crossings of edge e with the edges around it.
        pts = []
        for g in edges:
            if set(g) & set(e):
                continue
            x, t, u = crossing(p[e[0]], p[e[1]], p[g[0]], p[g[1]])
            if 0 < t < 1 and 0 < u < 1:
                pts.append((t, x))
        check(len(pts) == 2, "every edge of the {7/2} star is crossed twice")
    # Heptagon corners: the crossings nearest the centre, in order round it.
    corners = []
    for i in range(7):
        for j in range(i + 1, 7):
            a, b = edges[i], edges[j]
            if set(a) & set(b):
                continue
            x, t, u = crossing(p[a[0]], p[a[1]], p[b[0]], p[b[1]])
            if 0 < t < 1 and 0 < u < 1:
                corners.append(x)
    check(len(corners) == 7, "the {7/2} star has seven crossings")
    inner = sorted(corners, key=lambda x: math.atan2(x[1] - c[1], x[0] - c[0]))
    # The tip triangle of A: its base lies on the edge G-B.
    x1, _, _ = crossing(p["A"], p["C"], p["G"], p["B"])
    x2, _, _ = crossing(p["A"], p["F"], p["G"], p["B"])
    f.polygon(inner, FILL_POLY)
    f.polygon([p["A"], x1, x2], FILL_TRI)
    f.path([p[n] for n in order], closed=True)
    f.angle_mark(p["A"], p["C"], p["F"], 26, FILL_MARK_RED)
    f.angle_mark(x1, p["A"], x2, 18, FILL_MARK_BLUE)
    f.angle_mark(x2, x1, p["A"], 18, FILL_MARK_GREEN)
    for n in "ABCDEFG":
        f.point_label(p[n], n)
    # Base angle + interior angle of the heptagon = 180 degrees.
    tip = angle(p["A"], p["C"], p["F"])
    base1 = angle(x1, p["A"], x2)
    base2 = angle(x2, x1, p["A"])
    check(abs(tip + base1 + base2 - 180) < 1e-9, "tip triangle sums to 180")
    check(abs(360 / 7 - base1) < 1e-9, "base angle is the exterior angle of the regular heptagon")
    check(abs(tip - 540 / 7) < 1e-9, "tip angle of the regular {7/2} star")
    f.save(os.path.join(out, "star7_2.png"))


def star7_3_points(c, radius):
    p = star_points(c[0], c[1], radius)
    pp, t, u = crossing(p["C"], p["F"], p["D"], p["G"])
    q, _, _ = crossing(p["A"], p["D"], p["B"], p["E"])
    s, _, _ = crossing(p["A"], p["D"], p["B"], p["F"])
    r, _, _ = crossing(p["D"], p["G"], p["B"], p["F"])
    return p, pp, q, r, s


def check_star7_3(p, pp, q, r, s):
    tips = {
        "A": angle(p["A"], p["D"], p["E"]),
        "B": angle(p["B"], p["E"], p["F"]),
        "C": angle(p["C"], p["F"], p["G"]),
        "D": angle(p["D"], p["G"], p["A"]),
        "E": angle(p["E"], p["A"], p["B"]),
        "F": angle(p["F"], p["B"], p["C"]),
        "G": angle(p["G"], p["C"], p["D"]),
    }
    x = angle(pp, p["C"], p["G"])
    check(abs(sum(tips.values()) - 180) < 1e-9, "the {7/3} tips sum to 180")
    check(abs(x - (180 - tips["C"] - tips["G"])) < 1e-9, "x = 180 - C - G")
    check(abs(x - (tips["A"] + tips["B"] + tips["D"] + tips["E"] + tips["F"])) < 1e-9,
          "x = A + B + D + E + F")
    # The chain of exterior angles, one triangle at a time.
    check(abs(angle(q, p["A"], p["B"]) - (tips["A"] + tips["E"])) < 1e-9, "angle AQB = A + E")
    check(abs(angle(s, p["A"], p["B"]) - (tips["A"] + tips["B"] + tips["E"])) < 1e-9,
          "angle ASB = A + B + E")
    check(abs(angle(r, p["F"], p["D"]) - (tips["A"] + tips["B"] + tips["D"] + tips["E"])) < 1e-9,
          "angle FRD = A + B + D + E")
    check(abs(angle(pp, p["D"], p["F"]) - x) < 1e-9, "angle DPF = angle CPG")
    return tips, x


def fig_star7_3_x(out):
    """Question (2)(1): triangle CPG and the angle x."""
    f = Figure(340, 320)
    c = (170, 165)
    p, pp, q, r, s = star7_3_points(c, 130)
    tips, x = check_star7_3(p, pp, q, r, s)
    check(abs(x - 900 / 7) < 1e-9, "x of the regular {7/3} star is 900/7 degrees")
    f.polygon([p["C"], pp, p["G"]], FILL_TRI)
    f.path([p[n] for n in star_path(2)], closed=True)
    f.angle_mark(pp, p["C"], p["G"], 20, FILL_MARK_RED)
    f.angle_mark(p["C"], p["G"], p["F"], 34, FILL_MARK_BLUE)
    f.angle_mark(p["G"], p["C"], p["D"], 34, FILL_MARK_GREEN)
    for n in "ABCDEFG":
        f.point_label(p[n], n)
    f.angle_label(pp, p["C"], p["G"], 32, "x", colour="#c00000")
    f.point_label(pp, "P", colour="#0000c0")
    f.save(os.path.join(out, "star7_3_x.png"))


def fig_star7_3_steps(out):
    """Question (2): the exterior angle used four times, one panel a step."""
    panel_w, panel_h = 250, 240
    files = []
    steps = [
        # triangle, tips marked red, angle carried in (vertex, p, q, colour),
        # exterior angle found (vertex, p, q, colour)
        (("A", "E", "Q"), ("A", "E"), None, ("Q", "A", "B", FILL_MARK_BLUE)),
        (("Q", "B", "S"), ("B",), ("Q", "S", "B", FILL_MARK_BLUE), ("S", "A", "B", FILL_MARK_GREEN)),
        (("S", "D", "R"), ("D",), ("S", "D", "R", FILL_MARK_GREEN), ("R", "F", "D", "#f0a040")),
        (("R", "F", "P"), ("F",), ("R", "F", "P", "#f0a040"), ("P", "D", "F", "#b070e0")),
    ]
    tip_rays = {"A": ("D", "E"), "B": ("E", "F"), "D": ("G", "A"), "E": ("A", "B"), "F": ("B", "C")}
    for k, (tri, tips, carried, found) in enumerate(steps):
        f = Figure(panel_w, panel_h)
        c = (panel_w / 2, panel_h / 2 + 6)
        p, pp, q, r, s = star7_3_points(c, 96)
        check_star7_3(p, pp, q, r, s)
        pts = dict(p)
        pts.update({"P": pp, "Q": q, "R": r, "S": s})
        f.polygon([pts[n] for n in tri], FILL_TRI)
        f.path([p[n] for n in star_path(2)], colour="#a8a8a8", width=1.5, closed=True)
        f.path([pts[n] for n in tri], closed=True)
        for n in tips:
            a, b = tip_rays[n]
            f.angle_mark(p[n], p[a], p[b], 24, FILL_MARK_RED)
        if carried:
            v, a, b, colour = carried
            f.angle_mark(pts[v], pts[a], pts[b], 14, colour)
        v, a, b, colour = found
        f.angle_mark(pts[v], pts[a], pts[b], 16, colour)
        f.label((18, 16), "(%d)" % (k + 1), size=16, colour="#0000c0")
        for n in "ABCDEFG":
            f.point_label(p[n], n, size=15, near=10)
        for n in tri:
            if n in "PQRS":
                f.point_label(pts[n], n, size=14, colour="#0000c0", near=8)
        name = os.path.join(out, "step%d.png" % k)
        f.save(name)
        files.append(name)
    subprocess.run(["convert", "(", files[0], files[1], "+append", ")", "(", files[2], files[3],
                    "+append", ")", "-append", "-bordercolor", "white", "-strip",
                    "-define", "png:color-type=2", os.path.join(out, "star7_3_steps.png")], check=True)
    for name in files:
        os.remove(name)


def fig_exterior(out):
    """The exterior angle of a triangle."""
    f = Figure(340, 180)
    a = (60, 150)
    b = (210, 150)
    top = (150, 40)
    ext = (320, 150)
    f.polygon([a, b, top], FILL_TRI)
    f.path([a, b, top], closed=True)
    f.segment(b, ext, dashed=True)
    f.angle_mark(a, b, top, 26, FILL_MARK_RED)
    f.angle_mark(top, a, b, 26, FILL_MARK_BLUE)
    f.angle_mark(b, top, ext, 30, FILL_MARK_GREEN)
    for n, x in (("A", a), ("B", b), ("C", top), ("D", ext)):
        f.point_label(x, n)
    f.save(os.path.join(out, "exterior.png"))


def fig_triangle_sum(out):
    """Why the angles of a triangle add up to 180 degrees: a parallel line."""
    f = Figure(340, 190)
    a = (60, 160)
    b = (270, 160)
    top = (140, 50)
    f.polygon([a, b, top], FILL_TRI)
    f.path([a, b, top], closed=True)
    left = add(top, mul(norm(sub(a, b)), 110))
    right = add(top, mul(norm(sub(b, a)), 150))
    f.segment(left, right, colour="#0000c0")
    f.angle_mark(a, b, top, 28, FILL_MARK_RED)
    f.angle_mark(b, top, a, 28, FILL_MARK_BLUE)
    f.angle_mark(top, a, b, 22, FILL_MARK_GREEN)
    f.angle_mark(top, left, a, 26, FILL_MARK_RED)
    f.angle_mark(top, b, right, 26, FILL_MARK_BLUE)
    for n, x in (("A", a), ("B", b), ("C", top), ("D", left), ("E", right)):
        f.point_label(x, n)
    f.save(os.path.join(out, "triangle_sum.png"))


def fig_vertical(out):
    """Vertical angles at the crossing of two lines."""
    f = Figure(300, 170)
    o = (150, 85)
    d1 = norm((1, -0.45))
    d2 = norm((1, 0.75))
    p1, p2 = add(o, mul(d1, 140)), add(o, mul(d1, -140))
    q1, q2 = add(o, mul(d2, 110)), add(o, mul(d2, -110))
    f.segment(p1, p2)
    f.segment(q1, q2)
    f.angle_mark(o, p1, q1, 30, FILL_MARK_RED)
    f.angle_mark(o, p2, q2, 30, FILL_MARK_RED)
    f.angle_mark(o, q1, p2, 22, FILL_MARK_BLUE)
    f.angle_mark(o, q2, p1, 22, FILL_MARK_BLUE)
    f.angle_label(o, p1, q1, 44, "a", colour="#c00000")
    f.angle_label(o, p2, q2, 44, "c", colour="#c00000")
    f.angle_label(o, q1, p2, 40, "b", colour="#0000c0")
    f.angle_label(o, q2, p1, 40, "d", colour="#0000c0")
    f.save(os.path.join(out, "vertical.png"))


def fig_parallel(out, which):
    """Two parallel lines cut by a third line: alternate or corresponding angles."""
    f = Figure(320, 200)
    y1, y2 = 60, 150
    f.segment((20, y1), (300, y1))
    f.segment((20, y2), (300, y2))
    top = (200, 15)
    bottom = (100, 190)
    f.segment(top, bottom)
    k1 = crossing(top, bottom, (0, y1), (320, y1))[0]
    k2 = crossing(top, bottom, (0, y2), (320, y2))[0]
    if which == "alternate":
        f.angle_mark(k1, (20, y1), k2, 26, FILL_MARK_RED)
        f.angle_mark(k2, (300, y2), k1, 26, FILL_MARK_RED)
    else:
        f.angle_mark(k1, (300, y1), top, 26, FILL_MARK_RED)
        f.angle_mark(k2, (300, y2), k1, 26, FILL_MARK_RED)
    # The parallel lines are AB and CD, as the explanations name them.
    for n, x in (("A", (20, y1)), ("B", (300, y1)), ("C", (20, y2)), ("D", (300, y2))):
        f.point_label(x, n)
    f.save(os.path.join(out, which + ".png"))


def fig_polygon_exterior(out):
    """The exterior angles of a pentagon."""
    f = Figure(340, 250)
    c = (170, 130)
    pts = []
    for i, r in enumerate((92, 100, 86, 98, 90)):
        a = math.pi / 2 + 2 * math.pi * i / 5 + 0.2
        pts.append((c[0] + r * math.cos(a), c[1] - r * math.sin(a)))
    f.polygon(pts, FILL_POLY)
    f.path(pts, closed=True)
    colours = [FILL_MARK_RED, FILL_MARK_BLUE, FILL_MARK_GREEN, "#f0a040", "#b070e0"]
    total = 0.0
    for i in range(5):
        prev, cur, nxt = pts[i - 1], pts[i], pts[(i + 1) % 5]
        ext = add(cur, mul(norm(sub(cur, prev)), 52))
        f.segment(cur, ext, dashed=True)
        f.angle_mark(cur, ext, nxt, 24, colours[i])
        total += angle(cur, ext, nxt)
    check(abs(total - 360) < 1e-9, "exterior angles of a pentagon sum to 360")
    f.save(os.path.join(out, "polygon_exterior.png"))


def fig_pentagram(out):
    """A five-pointed star with its tip angles."""
    f = Figure(300, 280)
    c = (150, 145)
    pts = {}
    for i, n in enumerate("ABCDE"):
        a = math.pi / 2 + 2 * math.pi * i / 5
        pts[n] = (c[0] + 110 * math.cos(a), c[1] - 110 * math.sin(a))
    order = ["A", "C", "E", "B", "D", "A"]
    f.path([pts[n] for n in order], closed=True)
    for n, a, b in (("A", "C", "D"), ("B", "D", "E"), ("C", "E", "A"), ("D", "A", "B"), ("E", "B", "C")):
        f.angle_mark(pts[n], pts[a], pts[b], 26, FILL_MARK_RED)
    for n in "ABCDE":
        f.point_label(pts[n], n)
    # The two crossings on B-E that gather the tips into triangle APQ.
    p, _, _ = crossing(pts["A"], pts["C"], pts["B"], pts["E"])
    q, _, _ = crossing(pts["A"], pts["D"], pts["B"], pts["E"])
    f.point_label(p, "P", size=16, colour="#0000c0")
    f.point_label(q, "Q", size=16, colour="#0000c0")
    tip = {n: angle(pts[n], pts[a], pts[b])
           for n, a, b in (("A", "C", "D"), ("B", "D", "E"), ("C", "E", "A"), ("D", "A", "B"), ("E", "B", "C"))}
    check(abs(angle(p, pts["A"], pts["E"]) - (tip["C"] + tip["E"])) < 1e-9, "angle APQ = C + E")
    check(abs(angle(q, pts["A"], pts["B"]) - (tip["B"] + tip["D"])) < 1e-9, "angle AQP = B + D")
    check(abs(sum(tip.values()) - 180) < 1e-9, "pentagram tips sum to 180")
    f.save(os.path.join(out, "pentagram.png"))


FIGURES = [
    fig_star7_2,
    fig_star7_3_x,
    fig_star7_3_steps,
    fig_exterior,
    fig_triangle_sum,
    fig_vertical,
    lambda out: fig_parallel(out, "alternate"),
    lambda out: fig_parallel(out, "corresponding"),
    fig_polygon_exterior,
    fig_pentagram,
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for draw in FIGURES:
        draw(out)


if __name__ == "__main__":
    main()
