#!/usr/bin/python3
# The independent reader of an exported DXF file: ezdxf (Debian's
# python3-ezdxf) reads it, audits it, and prints a JSON summary of its
# version, layers, line types, blocks and entities (type, layer, colour,
# points) for the tests to compare. Exit 0 when read and audited without
# errors (the auditor's own handle and owner fixes of an R13 file do not
# count), 1 otherwise, with the reason on standard error.
import json
import sys

import ezdxf


def points_of(e):
    t = e.dxftype()
    d = e.dxf
    if t == "LINE":
        return [list(d.start)[:2], list(d.end)[:2]]
    if t in ("POINT",):
        return [list(d.location)[:2]]
    if t in ("CIRCLE", "ARC"):
        extra = [d.radius] + ([d.start_angle, d.end_angle] if t == "ARC" else [])
        return [list(d.center)[:2], extra]
    if t == "ELLIPSE":
        return [list(d.center)[:2], list(d.major_axis)[:2], [d.ratio, d.start_param, d.end_param]]
    if t == "TEXT":
        return [list(d.insert)[:2], [d.height, d.rotation, d.get("width", 1.0), d.get("oblique", 0.0)]]
    if t == "INSERT":
        return [list(d.insert)[:2]]
    if t == "POLYLINE":
        return [[v.dxf.location[0], v.dxf.location[1], v.dxf.get("bulge", 0.0)] for v in e.vertices]
    if t == "LEADER":
        return [list(v)[:2] for v in e.vertices]
    if t == "DIMENSION":
        names = ("defpoint", "text_midpoint", "defpoint2", "defpoint3", "defpoint4")
        return [list(d.get(n, (0, 0)))[:2] for n in names]
    if t == "SOLID":
        return [list(d.get(n, (0, 0)))[:2] for n in ("vtx0", "vtx1", "vtx2", "vtx3")]
    return []


def summary(doc):
    msp = doc.modelspace()
    entities = []
    for e in msp:
        item = {"type": e.dxftype(), "layer": e.dxf.get("layer", ""), "color": e.dxf.get("color", 256),
                "points": points_of(e)}
        if e.dxftype() == "TEXT":
            item["text"] = e.dxf.text
        if e.dxftype() == "DIMENSION":
            item["dimtype"] = e.dxf.get("dimtype", 0)
            item["block"] = e.dxf.get("geometry", "")
            item["text"] = e.dxf.get("text", "")
        if e.dxftype() == "INSERT":
            item["block"] = e.dxf.name
        entities.append(item)
    blocks = [b.name for b in doc.blocks if not b.name.lower().startswith(("*model_space", "*paper_space"))]
    contents = {}
    for b in doc.blocks:
        if b.name.lower().startswith(("*model_space", "*paper_space")):
            continue
        contents[b.name] = [e.dxftype() for e in b]
    return {
        "version": doc.dxfversion,
        "layers": sorted(l.dxf.name for l in doc.layers),
        "linetypes": sorted(l.dxf.name for l in doc.linetypes),
        "blocks": blocks,
        "block_entities": contents,
        "entities": entities,
    }


def main():
    path = sys.argv[1]
    try:
        doc = ezdxf.readfile(path, encoding="cp932")
    except Exception as exc:  # not readable as it stands
        print("read: %s" % exc, file=sys.stderr)
        return 1
    auditor = doc.audit()
    if auditor.has_errors:
        for err in auditor.errors:
            print("audit: %s" % err.message, file=sys.stderr)
        return 1
    json.dump(summary(doc), sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
