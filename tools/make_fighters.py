#!/usr/bin/env python3
"""Writes the fighters' skeletons and the pictures of their equipment.

  assets/Skeletons/Fighter.json  the hero (and thugs, with skin "thug"), one skin per weapon id,
                                 the hats and bracelets "Items/<id>"
  assets/Skeletons/Brute.json    the bulky brute
  assets/Skeletons/Blinker.json  the lean blinker, daggers in hand
  assets/Graphics/Figures/...    weapon, hat and bracelet pictures (SVG)

All three share bone, slot and animation names. Run from anywhere:
  python3 tools/make_fighters.py
The output is committed; run it again after changing anything under tools/fighters/.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fighters import library, pictures, rig  # noqa: E402

ROOT = os.path.dirname(HERE)


def dump(doc):
    """One line per bone, slot, skin slot and animation: readable diffs, modest size."""
    out = ["{"]
    out.append('"name":%s,' % json.dumps(doc["name"]))
    out.append('"comment":%s,' % json.dumps(doc["comment"]))
    for key in ("bones", "slots"):
        out.append('"%s":[' % key)
        items = [json.dumps(x, separators=(",", ":")) for x in doc[key]]
        out.append(",\n".join(items))
        out.append("],")
    out.append('"skins":{')
    skins = []
    for name, slots in doc["skins"].items():
        lines = [json.dumps(s) + ":" + json.dumps(a, separators=(",", ":"))
                 for s, a in slots.items()]
        skins.append(json.dumps(name) + ":{\n" + ",\n".join(lines) + "}")
    out.append(",\n".join(skins))
    out.append("},")
    out.append('"animations":{')
    anims = [json.dumps(n) + ":" + json.dumps(a, separators=(",", ":"))
             for n, a in doc["animations"].items()]
    out.append(",\n".join(anims))
    out.append("}")
    out.append("}")
    return "\n".join(out) + "\n"


def build_doc(b, skins_extra, comment):
    slots, default = rig.slots_and_skin(b)
    skins = {"default": default}
    skins.update(skins_extra(b, default))
    # A slot's setup attachment must exist in some skin (the brute has no weapon slots' ones).
    for s in slots:
        name = s.get("attachment")
        if name and not any(name in sk.get(s["name"], {}) for sk in skins.values()):
            del s["attachment"]
    slot_names = [s["name"] for s in slots]
    anims = {}
    for a in library.all_animations():
        if a.name in anims:
            raise SystemExit("animation %s is defined twice" % a.name)
        anims[a.name] = a.to_json(b, slot_names, (slots, default))
    return {"name": b.name, "comment": comment, "bones": rig.bones(b), "slots": slots,
            "skins": skins, "animations": anims}


def main():
    with open(os.path.join(ROOT, "assets", "Data", "Config.json")) as f:
        config = json.load(f)
    cats = {c["id"]: c for c in config["itemCategories"]}
    weapons = cats["weapons"]["items"]
    hats = [i["id"] for i in cats["hats"]["items"]]
    bracelets = [i["id"] for i in cats["bracelets"]["items"]]
    all_pics = {}

    def hero_skins(b, default):
        items, pics = pictures.item_attachments(b, hats, bracelets)
        for slot, atts in items.items():
            default.setdefault(slot, {}).update(atts)
        all_pics.update(pics)
        out = {"thug": rig.thug_skin(b)}
        # The brute's and blinker's looks on the hero's bones, for scenes that put every
        # enemy on one figure; Brute.json and Blinker.json carry their true builds.
        out["brute"], _ = rig.build_skin(b, rig.BRUTE)
        out["blinker"], look = rig.build_skin(b, rig.BLINKER)
        dagger = next(w for w in weapons if w["id"] == "dagger1")
        dskins, _ = pictures.weapon_skins(look, [dagger], rig.fist_shape, rig.outline_of)
        for slot, atts in dskins["dagger1"].items():
            if "HandWeapon" in slot:
                out["blinker"][slot] = atts
        wskins, wpics = pictures.weapon_skins(b, weapons, rig.fist_shape, rig.outline_of)
        all_pics.update(wpics)
        out.update(wskins)
        return out

    def brute_skins(b, default):
        rig.fists_in_default_skin(b, default)
        return {}

    def blinker_skins(b, default):
        rig.fists_in_default_skin(b, default)
        dagger = next(w for w in weapons if w["id"] == "dagger1")
        wskins, wpics = pictures.weapon_skins(b, [dagger], rig.fist_shape, rig.outline_of)
        for slot, atts in wskins["dagger1"].items():
            if "HandWeapon" in slot:
                default[slot] = atts
        all_pics.update(wpics)
        return {}

    docs = {
        "Fighter": build_doc(rig.HERO, hero_skins,
                             "The hero and the thugs (skin \"thug\"); one skin per weapon id."),
        "Brute": build_doc(rig.BRUTE, brute_skins, "The brute."),
        "Blinker": build_doc(rig.BLINKER, blinker_skins, "The blinker, daggers in hand."),
    }
    all_pics["Graphics/Figures/CapeClasp"] = pictures.cape_clasp()
    out_dir = os.path.join(ROOT, "assets", "Skeletons")
    os.makedirs(out_dir, exist_ok=True)
    for name, doc in docs.items():
        with open(os.path.join(out_dir, name + ".json"), "w") as f:
            f.write(dump(doc))
    for path, pic in sorted(all_pics.items()):
        file = os.path.join(ROOT, "assets", path + ".svg")
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "w") as f:
            f.write(pic.svg())
    print("wrote %d skeletons and %d pictures" % (len(docs), len(all_pics)))


if __name__ == "__main__":
    main()
