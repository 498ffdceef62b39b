#!/usr/bin/env python3
"""Writes the centre-line designs tools/designs/Track{g}.json from turtle descriptions.

Each track is a list of commands driven from the start straight: ("S", length) a straight,
("A", radius, degrees) an arc (positive turns left), ("W", width) the width from here on, and
two ("F", length) flexible straights whose lengths the script adjusts so that the loop closes
exactly on the start straight. The track tool (trackgen) then builds the track files.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def trace(cmds, flex=(0.0, 0.0)):
    x, y, h, w = -6.0, 0.0, 0.0, 7.0
    pts = [(x, y, w)]
    k = 0
    for c in cmds:
        if c[0] == "W":
            w = c[1]
        elif c[0] in ("S", "F"):
            length = c[1]
            if c[0] == "F":
                length += flex[k]
                k += 1
            n = max(1, int(math.ceil(length / 4.0)))
            for i in range(n):
                x += math.cos(h) * length / n
                y += math.sin(h) * length / n
                pts.append((x, y, w))
        elif c[0] == "A":
            r, deg = c[1], c[2]
            n = max(2, int(math.ceil(abs(deg) / 30.0)))
            sign = 1 if deg > 0 else -1
            cx, cy = x - math.sin(h) * r * sign, y + math.cos(h) * r * sign
            for i in range(n):
                h += math.radians(deg) / n
                x = cx + math.sin(h) * r * sign
                y = cy - math.cos(h) * r * sign
                pts.append((x, y, w))
    return pts, (x, y, h)


def close(cmds):
    # The last corner ends on a short straight, where the road widens to the start grid.
    cmds = list(cmds) + [("S", 3)]
    flex_dirs = []
    # Heading at each flexible straight.
    h = 0.0
    for c in cmds:
        if c[0] == "A":
            h += math.radians(c[2])
        elif c[0] == "F":
            flex_dirs.append((math.cos(h), math.sin(h)))
    assert len(flex_dirs) == 2, "two flexible straights needed"
    _, (ex, ey, eh) = trace(cmds)
    assert abs(abs(eh) - 2 * math.pi) < 1e-6, "the loop must turn once round"
    dx, dy = -6.0 - ex, 0.0 - ey
    (a, c), (b, d) = flex_dirs
    det = a * d - b * c
    assert abs(det) > 0.3, "the flexible straights must not be parallel"
    l1 = (dx * d - b * dy) / det
    l2 = (a * dy - c * dx) / det
    pts, (ex, ey, _) = trace(cmds, (l1, l2))
    assert abs(ex + 6) < 1e-6 and abs(ey) < 1e-6, "the loop does not close"
    for c, l in zip([c for c in cmds if c[0] == "F"], (l1, l2)):
        assert c[1] + l > 0.5, "flexible straights come out at %.2f and %.2f" % (
            [c for c in cmds if c[0] == "F"][0][1] + l1, [c for c in cmds if c[0] == "F"][1][1] + l2)
    return pts[:-1]


TRACKS = {
    # Cup 1: short loops.
    2: ("Clover Bend", "Virage du Trèfle", [2, 4, 6], [
        ("S", 12), ("W", 6), ("A", 6, 120), ("F", 6), ("A", 6, 120), ("F", 6), ("A", 6, 120)]),
    3: ("Kidney Park", "Parc du Haricot", [2, 4, 6], [
        ("S", 25), ("W", 6), ("A", 6, 90), ("F", 6), ("A", 6, 90), ("F", 4), ("A", 7, 45),
        ("A", 7, -90), ("A", 7, 45), ("S", 2), ("A", 6, 90), ("S", 4), ("A", 6, 90)]),
    5: ("Windmill Run", "Course du Moulin", [2, 4, 6], [
        ("S", 16), ("W", 5.5), ("A", 5, -90), ("F", 6), ("A", 5, -90), ("F", 8), ("A", 4, -60),
        ("A", 4, 60), ("S", 2), ("A", 5, -90), ("S", 4), ("A", 5, -90)]),
    6: ("Orchard L", "Le L du Verger", [2, 4, 6], [
        ("S", 21), ("W", 5.5), ("A", 5, 90), ("F", 12), ("A", 5, 90), ("S", 8), ("A", 5, 90),
        ("S", 4), ("A", 5, -90), ("F", 4), ("A", 5, 90), ("S", 4), ("A", 5, 90)]),
    7: ("Brook Esses", "Les S du Ruisseau", [2, 4, 6], [
        ("S", 20), ("W", 5.5), ("A", 6, 90), ("F", 8), ("A", 6, 90), ("F", 2), ("A", 5, 45),
        ("A", 5, -90), ("A", 5, 45), ("S", 2), ("A", 6, 90), ("S", 4), ("A", 6, 90)]),
    8: ("Harvest Ring", "Anneau des Moissons", [1, 3, 5], [
        ("S", 20), ("W", 5.5), ("A", 9, 90), ("F", 6), ("A", 4, 90), ("F", 6), ("A", 4, -90),
        ("A", 4, 90), ("S", 8), ("A", 7, 90), ("S", 11), ("A", 6, 90)]),
    # Cup 2: chicanes and hairpins.
    9: ("Dune Chicane", "Chicane des Dunes", [1, 3, 5], [
        ("S", 20), ("W", 5), ("A", 5, 90), ("F", 8), ("A", 5, 90), ("F", 6), ("A", 3, 60),
        ("A", 3, -120), ("A", 3, 60), ("S", 6), ("A", 5, 90), ("S", 4), ("A", 5, 90)]),
    10: ("Oasis Hairpin", "Épingle de l'Oasis", [1, 3, 5], [
        ("S", 16), ("W", 5), ("A", 5, 90), ("F", 10), ("A", 5, 90), ("F", 6), ("A", 3.5, 180),
        ("S", 6), ("A", 3.5, -180), ("S", 6), ("A", 5, 90), ("S", 4), ("A", 5, 90)]),
    11: ("Canyon Loop", "Boucle du Canyon", [1, 3, 5], [
        ("S", 18), ("W", 5), ("A", 4, -90), ("F", 6), ("A", 4, -90), ("F", 8), ("A", 4, -90),
        ("S", 3), ("A", 3.5, -90), ("A", 3.5, 180), ("S", 6), ("A", 4, -90), ("S", 4),
        ("A", 4, -90)]),
    12: ("Mirage Esses", "Les S du Mirage", [1, 3, 5], [
        ("S", 14), ("W", 4.5), ("A", 5, 90), ("S", 4), ("A", 4, -90), ("A", 4, 90), ("F", 6),
        ("A", 5, 90), ("F", 10), ("A", 4, 60), ("A", 4, -120), ("A", 4, 60), ("S", 4),
        ("A", 5, 90), ("S", 15), ("A", 5, 90)]),
    13: ("Camel Back", "Dos de Chameau", [1, 3, 5], [
        ("S", 31), ("W", 4.5), ("A", 5, 90), ("F", 6), ("A", 5, 90), ("F", 2), ("A", 3, 90),
        ("A", 3, -180), ("A", 3, 90), ("S", 2), ("A", 3, 90), ("A", 3, -180), ("A", 3, 90),
        ("S", 2), ("A", 5, 90), ("S", 4), ("A", 5, 90)]),
    14: ("Sandstorm", "Tempête de Sable", [1, 2, 4], [
        ("S", 18), ("W", 4.5), ("A", 4, -90), ("F", 10), ("A", 4, -90), ("F", 6), ("A", 3.5, -180),
        ("S", 6), ("A", 3.5, 180), ("S", 8), ("A", 4, -90), ("S", 6), ("A", 4, -90)]),
    15: ("Mesa Switchback", "Lacets de la Mesa", [1, 2, 4], [
        ("S", 16), ("W", 4.5), ("A", 5, 90), ("F", 8), ("A", 3.5, 180), ("S", 6),
        ("A", 3.5, -180), ("S", 6), ("A", 5, 90), ("F", 4), ("A", 5, 90), ("S", 14),
        ("A", 5, 90)]),
    16: ("Sultan's Palace", "Palais du Sultan", [1, 2, 4], [
        ("S", 20), ("W", 4.5), ("A", 5, 90), ("S", 4), ("A", 3, 90), ("A", 3, -180), ("A", 3, 90),
        ("F", 6), ("A", 5, 90), ("F", 8), ("A", 3, 60), ("A", 3, -120), ("A", 3, 60), ("S", 8),
        ("A", 5, 90), ("S", 19), ("A", 5, 90)]),
    # Cup 3: long straights, tight corners, narrow road.
    17: ("Glacier Straight", "Ligne du Glacier", [1, 2, 3], [
        ("S", 28), ("W", 4), ("A", 4, 90), ("F", 8), ("A", 4, 90), ("F", 10), ("A", 3, -90),
        ("A", 3, 90), ("S", 6), ("A", 4, 90), ("S", 14), ("A", 4, 90)]),
    18: ("Frost Hairpins", "Épingles du Givre", [1, 2, 3], [
        ("S", 26), ("W", 4), ("A", 4, 90), ("F", 14), ("A", 4, 90), ("F", 4), ("A", 3.5, 90),
        ("S", 8), ("A", 3.5, -180), ("S", 8), ("A", 3.5, 180), ("S", 12), ("A", 4, 90)]),
    19: ("Pine Chicanes", "Chicanes des Sapins", [1, 2, 3], [
        ("S", 32), ("W", 4), ("A", 4, -90), ("F", 8), ("A", 4, -90), ("F", 4), ("A", 3, 60),
        ("A", 3, -120), ("A", 3, 60), ("S", 4), ("A", 3, -60), ("A", 3, 120), ("A", 3, -60),
        ("S", 4), ("A", 4, -90), ("S", 6), ("A", 4, -90)]),
    20: ("Avalanche", "Avalanche", [1, 2, 3], [
        ("S", 30), ("W", 4), ("A", 4, 90), ("S", 4), ("A", 3, -90), ("A", 3, 90), ("F", 10),
        ("A", 4, 90), ("F", 6), ("A", 3, 90), ("A", 3, -180), ("A", 3, 90), ("S", 6), ("A", 4, 90),
        ("S", 14), ("A", 4, 90)]),
    21: ("Ice Palace", "Palais de Glace", [1, 2, 3], [
        ("S", 24), ("W", 4), ("A", 4, 90), ("F", 12), ("A", 3, 90), ("S", 6), ("A", 3, 90),
        ("S", 4), ("A", 3, -90), ("S", 4), ("A", 3, -90), ("S", 4), ("A", 3, 90), ("F", 6),
        ("A", 4, 90), ("S", 10), ("A", 4, 90)]),
    22: ("Northern Lights", "Aurores Boréales", [1, 2, 3], [
        ("S", 24), ("W", 3.5), ("A", 4, -90), ("F", 10), ("A", 4, -90), ("F", 6), ("A", 3, -180),
        ("S", 6), ("A", 3, 180), ("S", 4),
        ("A", 4, -90), ("S", 6), ("A", 4, -90)]),
    23: ("Blizzard Pass", "Col du Blizzard", [0, 1, 3], [
        ("S", 36), ("W", 3.5), ("A", 4, 90), ("S", 6), ("A", 3, 90), ("A", 3, -180), ("A", 3, 90),
        ("F", 8), ("A", 4, 90), ("F", 20), ("A", 3, 60), ("A", 3, -120), ("A", 3, 60), ("S", 6), ("A", 4, 90), ("S", 21),
        ("A", 4, 90)]),
    24: ("Polar Grand Prix", "Grand Prix Polaire", [0, 1, 3], [
        ("S", 34), ("W", 3.5), ("A", 4, 90), ("F", 6), ("A", 3, 90), ("A", 3, -90), ("S", 6),
        ("A", 3, 90), ("F", 16), ("A", 3, 90), ("A", 3, -90), ("A", 3, 60), ("A", 3, -120),
        ("A", 3, 60), ("A", 4, 90), ("S", 8), ("A", 4, 90)]),
}


def main():
    only = [int(a) for a in sys.argv[1:]]
    for level, (en, fr, paces, cmds) in sorted(TRACKS.items()):
        if only and level not in only:
            continue
        try:
            pts = close(cmds)
        except AssertionError as e:
            print("Track%d: %s" % (level, e))
            continue
        design = {
            "level": level,
            "name": {"en": en, "fr": fr},
            "start": [0, 0],
            "paces": paces,
            "centerline": {
                "samples": 6,
                "points": [[round(x, 3), round(y, 3), w] for x, y, w in pts],
            },
        }
        with open(os.path.join(HERE, "designs", "Track%d.json" % level), "w") as f:
            json.dump(design, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
