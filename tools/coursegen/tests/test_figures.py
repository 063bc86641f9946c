#!/usr/bin/env python3
"""Every label of every figure the course draws stands by the thing it names.

A point's label must be near its point and clearly nearer to it than to any
other corner or crossing of the figure, so that a learner reading "the
crossing P" finds the right one; an angle's label must lie inside its angle.
No label may cover another or sit on a line.
"""

import math
import os
import re
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import figures  # noqa: E402

# How far a point's label may be from its point, and how much nearer to it
# than to the next corner it must be.
MOST = 26.0
NEARER = 1.5


def label_faults(fig):
    """What is wrong with the labels of `fig`, one line a fault."""
    faults = []
    corners = fig.corners()
    labels = [lab for lab in fig.placed if lab["names"] is not None]
    for lab in labels:
        c, box, what = lab["centre"], lab["box"], lab["names"]
        name = lab["text"]
        if box[0] < 0 or box[1] < 0 or box[2] > fig.w or box[3] > fig.h:
            faults.append("%s leaves the picture" % name)
        if any(figures.box_segment_distance(box, s) < 1 for s in fig.strokes):
            faults.append("%s sits on a line" % name)
        if what[0] == "angle":
            _, v, p, q = what
            u = figures.norm(figures.sub(p, v))
            w = figures.norm(figures.sub(q, v))
            d = figures.sub(c, v)
            inside = ((u[0] * d[1] - u[1] * d[0]) * (u[0] * w[1] - u[1] * w[0]) > 0
                      and (d[0] * w[1] - d[1] * w[0]) * (u[0] * w[1] - u[1] * w[0]) > 0)
            if not inside:
                faults.append("%s is not inside its angle" % name)
            continue
        own = math.dist(c, what)
        if own > MOST:
            faults.append("%s is %.1f px from its point" % (name, own))
        others = [math.dist(c, x) for x in corners if math.dist(x, what) > 0.5]
        if others and min(others) < NEARER * own:
            faults.append("%s is %.1f px from its point but %.1f px from another"
                          % (name, own, min(others)))
    for i in range(len(fig.placed)):
        for j in range(i + 1, len(fig.placed)):
            if figures.boxes_meet(fig.placed[i]["box"], fig.placed[j]["box"]):
                faults.append("%s covers %s" % (fig.placed[i]["text"], fig.placed[j]["text"]))
    return faults


class CourseFigures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.saved = {}
        real_save = figures.Figure.save

        def save(fig, path):
            cls.saved[os.path.basename(path)] = fig
            real_save(fig, path)

        figures.Figure.save = save
        cls.out = tempfile.TemporaryDirectory()
        try:
            for draw in figures.FIGURES:
                draw(cls.out.name)
        finally:
            figures.Figure.save = real_save

    @classmethod
    def tearDownClass(cls):
        cls.out.cleanup()

    def test_every_label_stands_by_what_it_names(self):
        for name, fig in self.saved.items():
            with self.subTest(figure=name):
                self.assertEqual(label_faults(fig), [])

    def test_points_named_in_figures_are_labelled(self):
        # The crossings the explanations name are labelled in the figures
        # that show them.
        named = {
            "star7_3_x.png": {"A", "B", "C", "D", "E", "F", "G", "P"},
            "pentagram.png": {"A", "B", "C", "D", "E", "P", "Q"},
            "alternate.png": {"A", "B", "C", "D"},
            "corresponding.png": {"A", "B", "C", "D"},
        }
        for name, points in named.items():
            with self.subTest(figure=name):
                fig = self.saved[name]
                texts = {lab["text"] for lab in fig.placed if isinstance(lab["names"], tuple)
                         and lab["names"][0] != "angle"}
                self.assertEqual(texts, points)

    def test_every_figure_of_the_explanations_is_drawn(self):
        docs = os.path.join(os.path.dirname(HERE), "docs")
        for doc in sorted(os.listdir(docs)):
            with open(os.path.join(docs, doc), encoding="utf-8") as f:
                for fig in re.findall(r"^@fig (\S+)$", f.read(), re.M):
                    with self.subTest(doc=doc, figure=fig):
                        self.assertIn(fig + ".png", os.listdir(self.out.name))

    def test_the_check_sees_a_label_by_the_wrong_crossing(self):
        # The star of question (2) with P written 30 px below the crossing of
        # CF and DG, next to the crossing of DG and BE.
        fig = figures.Figure(340, 320)
        p, pp, _, _, _ = figures.star7_3_points((170, 165), 130)
        fig.path([p[n] for n in figures.star_path(2)], closed=True)
        fig.label(figures.add(pp, (-2, 30)), "P", names=pp)
        faults = label_faults(fig)
        self.assertTrue(any(f.startswith("P is") and "from another" in f for f in faults), faults)

    def test_the_check_sees_a_label_outside_its_angle(self):
        fig = figures.Figure(200, 200)
        o, a, b = (100, 100), (190, 100), (100, 10)
        fig.segment(o, a)
        fig.segment(o, b)
        fig.label((70, 130), "x", names=("angle", o, a, b))
        self.assertIn("x is not inside its angle", label_faults(fig))


if __name__ == "__main__":
    unittest.main()
