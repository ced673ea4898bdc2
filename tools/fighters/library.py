"""Every animation the fighters play.

Timing of the fight: a hero's strike plays at rate 1.2 and its idle comes back 0.8 s (of the
strike's own clock) after it started, so a strike lands at about 0.07 s (the 0.05 s dash), follows
through until about 0.2 s and settles into the weapon's guard by 0.62 s. An enemy's attack lands
in the first 0.1 to 0.2 s. Got-hit animations are held by the code and are the death poses too:
they end on the ground. The hero's three moves carry their events (value 1 at the moment, 0 at
the end) and loop cleanly, because the items screen also loops them.
"""

import math

from .anim import Anim
from .rig import ANKLE as A

KINDS = ["Fist", "Dagger", "Sword", "Axe", "Polearm"]


def P(base, **kw):
    d = dict(base)
    d.update(kw)
    return d


def W(direction):
    """Hand direction that points a long weapon (held along the hand's +y) at `direction`."""
    return direction - 90.0


def mix(p, q, t):
    """A pose between p and q; values only one of them has come from that one."""
    out = {}
    for k in set(p) | set(q):
        if k in p and k in q:
            a, b = p[k], q[k]
            if isinstance(a, tuple):
                out[k] = tuple(x + (y - x) * t for x, y in zip(a, b))
            else:
                out[k] = a + (b - a) * t
        else:
            out[k] = p.get(k, q.get(k))
    return out


# ---- stances --------------------------------------------------------------------------------

STAND = dict(hip=(0.0, -0.02), spine=90, chest=91, neck=92, head=90,
             ru=-84, rf=-70, lu=-96, lf=-86,
             rfoot=(0.07, A), lfoot=(-0.09, A))

FIST = dict(hip=(-0.01, -0.1), spine=80, chest=84, neck=88, head=84,
            ru=-72, rf=98, rh=100,
            lu=-40, lf=62, lh=64,
            rfoot=(-0.25, A), lfoot=(0.2, A), rft=-4)

OPEN = P(FIST, ru=-78, rf=70, rh=76, lu=-48, lf=40, lh=46, spine=82, chest=86)

DAGGER = dict(hip=(0.0, -0.17), spine=70, chest=76, neck=84, head=80,
              ru=-62, rf=8, rh=22,
              lu=-20, lf=44, lh=56,
              rfoot=(-0.32, A), lfoot=(0.27, A), rft=-6)

SWORD = dict(hip=(0.0, -0.11), spine=82, chest=86, neck=88, head=85,
             ru=-62, rf=12, rh=W(62),
             lu=-92, lf=58, lh=62,
             rfoot=(-0.28, A), lfoot=(0.24, A), rft=-4)

AXE = dict(hip=(0.0, -0.12), spine=80, chest=84, neck=88, head=84,
           ru=-70, rf=2, rh=W(58), lgrip=0.28,
           rfoot=(-0.28, A), lfoot=(0.24, A), rft=-4)

POLEARM = dict(hip=(-0.02, -0.12), spine=82, chest=85, neck=88, head=85,
               ru=-96, rf=-38, rh=W(10), lgrip=0.58,
               rfoot=(-0.3, A), lfoot=(0.25, A), rft=-4)

GENERAL = dict(hip=(0.0, -0.03), spine=91, chest=92, neck=92, head=90,
               ru=-82, rf=-58, rh=W(58),
               lu=-98, lf=-90, lh=-86,
               rfoot=(0.1, A), lfoot=(-0.1, A))

GUARDS = {"Fist": FIST, "Dagger": DAGGER, "Sword": SWORD, "Axe": AXE, "Polearm": POLEARM,
          "": OPEN}


def breathe(name, base, period=1.6, sink=0.025, lean=2.5, arm=3.0):
    """A looping idle: the body sinks and leans a little and the arms follow."""
    a = Anim(name, loop=True)
    low = P(base, hip=(base["hip"][0], base["hip"][1] - sink),
            spine=base["spine"] - lean, chest=base.get("chest", base["spine"]) - lean * 0.6,
            head=base.get("head", 90) + lean * 0.6)
    for k in ("ru", "lu"):
        if k in base:
            low[k] = base[k] - arm
    for k in ("rf", "lf"):
        if k in base:
            low[k] = base[k] - arm * 1.4
    a.key(0.0, base).key(period / 2, low).key(period, base)
    return a


def idles():
    out = [
        breathe("FistIdle0", FIST, period=1.2, sink=0.03, lean=3, arm=4),
        breathe("DaggerIdle0", DAGGER, period=1.4, sink=0.03),
        breathe("SwordIdle0", SWORD, period=1.6),
        breathe("AxeIdle0", AXE, period=1.8, sink=0.03),
        breathe("PolearmIdle0", POLEARM, period=1.8),
        breathe("Idle0", OPEN, period=1.4),
        breathe("GeneralIdle", GENERAL, period=2.4, sink=0.015, lean=1.5, arm=2.5),
    ]
    return out


# ---- strikes --------------------------------------------------------------------------------

CONTACT = 0.07
STRIKE_END = 0.62


def strike(name, guard, windup, hit, over, contact=CONTACT, end=STRIKE_END):
    """Coiled at 0, accelerating into the blow, following through, settling into the guard."""
    a = Anim(name)
    a.key(0.0, windup, "easeIn")
    a.key(contact, hit, "easeOut")
    a.key(contact + 0.1, over, "easeInOut")
    a.key(contact + 0.34, mix(over, guard, 0.7), "easeInOut")
    a.key(end, guard)
    return a


def fist_attacks():
    g = FIST
    jab = strike("FistAttack0_0", g,
                 P(g, lu=-70, lf=70, lh=70, hip=(-0.04, -0.1), spine=78),
                 P(g, lu=4, lf=2, lh=2, spine=72, chest=76, hip=(0.08, -0.11),
                   rfoot=(-0.24, A), lfoot=(0.3, A)),
                 P(g, lu=8, lf=6, lh=6, spine=71, chest=75, hip=(0.1, -0.11),
                   rfoot=(-0.22, A), lfoot=(0.32, A)))
    cross = strike("FistAttack0_1", g,
                   P(g, ru=-120, rf=70, rh=72, hip=(-0.06, -0.1), spine=84, chest=92),
                   P(g, ru=2, rf=0, rh=0, lu=-100, lf=80, lh=84, spine=68, chest=70,
                     hip=(0.12, -0.12), rfoot=(-0.18, A), lfoot=(0.34, A), rft=-20),
                   P(g, ru=6, rf=4, rh=4, lu=-104, lf=84, spine=66, chest=68,
                     hip=(0.14, -0.13), rfoot=(-0.16, A), lfoot=(0.34, A), rft=-20))
    upper = strike("FistAttack0_2", g,
                   P(g, ru=-130, rf=-50, rh=-40, hip=(0.0, -0.22), spine=68, chest=70,
                     head=80),
                   P(g, ru=52, rf=96, rh=100, lu=-80, lf=70, spine=98, chest=100, head=100,
                     hip=(0.08, 0.0), rfoot=(-0.18, A + 0.02), lfoot=(0.26, A), rft=-25),
                   P(g, ru=62, rf=104, rh=108, lu=-84, lf=74, spine=100, chest=104,
                     head=104, hip=(0.08, 0.01), rfoot=(-0.18, A + 0.03), lfoot=(0.26, A),
                     rft=-28))
    hammer = strike("FistAttack0_3", g,
                    P(g, ru=118, rf=150, rh=160, lu=-60, lf=20, spine=96, chest=100,
                      head=96, hip=(-0.02, 0.0)),
                    P(g, ru=-28, rf=-72, rh=-84, lu=-110, lf=60, spine=62, chest=64,
                      head=70, hip=(0.1, -0.24), rfoot=(-0.3, A), lfoot=(0.34, A)),
                    P(g, ru=-36, rf=-84, rh=-92, lu=-112, lf=58, spine=58, chest=60, head=68,
                      hip=(0.11, -0.27), rfoot=(-0.3, A), lfoot=(0.34, A)))
    return [jab, cross, upper, hammer]


def dagger_attacks():
    g = DAGGER
    rising = strike("DaggerAttack0_0", g,
                    P(g, ru=-140, rf=-120, rh=-110, hip=(-0.04, -0.22), spine=66),
                    P(g, ru=40, rf=72, rh=84, spine=90, chest=94, head=92, hip=(0.1, -0.08),
                      lfoot=(0.34, A)),
                    P(g, ru=58, rf=96, rh=110, spine=94, chest=98, head=96, hip=(0.12, -0.07),
                      lfoot=(0.34, A)))
    stab = strike("DaggerAttack0_1", g,
                  P(g, lu=112, lf=150, lh=170, ru=-80, rf=-20, spine=92, chest=96, head=92,
                    hip=(-0.02, -0.06)),
                  P(g, lu=-18, lf=-56, lh=-70, ru=-110, rf=40, spine=64, chest=64, head=70,
                    hip=(0.14, -0.24), lfoot=(0.4, A)),
                  P(g, lu=-26, lf=-66, lh=-80, ru=-112, rf=40, spine=60, chest=60, head=68,
                    hip=(0.15, -0.27), lfoot=(0.4, A)))
    thrust = strike("DaggerAttack0_2", g,
                    P(g, ru=-132, rf=168, rh=176, hip=(-0.06, -0.16), spine=78, chest=86),
                    P(g, ru=-2, rf=0, rh=0, lu=-60, lf=60, spine=66, chest=66,
                      hip=(0.2, -0.2), rfoot=(-0.26, A), lfoot=(0.46, A)),
                    P(g, ru=2, rf=4, rh=4, lu=-64, lf=60, spine=64, chest=64,
                      hip=(0.22, -0.21), rfoot=(-0.26, A), lfoot=(0.46, A)))
    double = strike("DaggerAttack0_3", g,
                    P(g, ru=104, rf=132, rh=150, lu=112, lf=146, lh=164, spine=98, chest=102,
                      head=98, hip=(0.0, 0.0), rfoot=(-0.26, A + 0.03), lfoot=(0.22, A),
                      rft=-30),
                    P(g, ru=-34, rf=-70, rh=-82, lu=-24, lf=-60, lh=-74, spine=60, chest=60,
                      head=66, hip=(0.12, -0.28), lfoot=(0.34, A)),
                    P(g, ru=-40, rf=-80, rh=-90, lu=-30, lf=-70, lh=-82, spine=56, chest=56,
                      head=64, hip=(0.13, -0.31), lfoot=(0.34, A)))
    return [rising, stab, thrust, double]


def sword_attacks():
    g = SWORD
    overhead = strike("SwordAttack0_0", g,
                      P(g, ru=112, rf=140, rh=W(168), lu=-60, lf=30, spine=96, chest=100,
                        head=94, hip=(-0.04, -0.06)),
                      P(g, ru=-18, rf=-26, rh=W(-38), lu=-112, lf=40, spine=68, chest=70,
                        head=74, hip=(0.16, -0.2), lfoot=(0.42, A)),
                      P(g, ru=-30, rf=-44, rh=W(-66), lu=-114, lf=40, spine=64, chest=66,
                        head=72, hip=(0.18, -0.22), lfoot=(0.42, A)))
    rising = strike("SwordAttack0_1", g,
                    P(g, ru=-128, rf=-150, rh=W(-158), spine=72, chest=74, hip=(-0.02, -0.2)),
                    P(g, ru=62, rf=82, rh=W(104), spine=94, chest=98, head=94,
                      hip=(0.12, -0.06), lfoot=(0.36, A)),
                    P(g, ru=76, rf=98, rh=W(126), spine=96, chest=100, head=96,
                      hip=(0.13, -0.05), lfoot=(0.36, A)))
    air = Anim("SwordAttack0_2")
    crouch = P(g, ru=-66, rf=-46, rh=W(-30), lu=-110, lf=30, spine=66, chest=68, head=76,
               hip=(0.0, -0.3))
    air.key(0.0, crouch, "easeIn")
    air.key(CONTACT + 0.01, P(g, ru=80, rf=102, rh=W(112), lu=-30, lf=20, spine=96, chest=100,
                              head=96, hip=(0.1, 0.22), rt=-60, rs=-110, lt=-20, ls=-100,
                              rft=-40, lft=-30), "easeOut")
    air.key(0.19, P(g, ru=96, rf=122, rh=W(146), lu=-20, lf=30, spine=100, chest=104, head=98,
                    hip=(0.12, 0.28), rt=-70, rs=-120, lt=-30, ls=-110, rft=-40, lft=-30),
            "easeIn")
    air.key(0.36, P(g, ru=40, rf=60, rh=W(90), spine=80, chest=82, hip=(0.12, -0.2),
                    rfoot=(-0.16, A), lfoot=(0.36, A)), "easeInOut")
    air.key(STRIKE_END, g)
    thrust = strike("SwordAttack0_3", g,
                    P(g, ru=-150, rf=176, rh=W(182), lu=-40, lf=30, spine=84, chest=92,
                      hip=(-0.06, -0.12)),
                    P(g, ru=-2, rf=0, rh=W(2), lu=-150, lf=-160, lh=-170, spine=70, chest=70,
                      head=78, hip=(0.22, -0.2), rfoot=(-0.28, A), lfoot=(0.5, A)),
                    P(g, ru=2, rf=4, rh=W(4), lu=-152, lf=-162, lh=-170, spine=68, chest=68,
                      head=76, hip=(0.24, -0.21), rfoot=(-0.28, A), lfoot=(0.5, A)))
    return [overhead, rising, air, thrust]


def axe_attacks():
    g = AXE
    chop = strike("AxeAttack0_0", g,
                  P(g, ru=118, rf=150, rh=W(172), spine=98, chest=104, head=94,
                    hip=(-0.05, -0.05)),
                  P(g, ru=-28, rf=-38, rh=W(-52), spine=64, chest=66, head=72,
                    hip=(0.14, -0.24), lfoot=(0.4, A)),
                  P(g, ru=-36, rf=-52, rh=W(-76), spine=60, chest=62, head=70,
                    hip=(0.15, -0.27), lfoot=(0.4, A)))
    upswing = strike("AxeAttack0_1", g,
                     P(g, ru=-132, rf=-148, rh=W(-160), spine=70, chest=72, hip=(-0.02, -0.22)),
                     P(g, ru=68, rf=88, rh=W(108), spine=96, chest=100, head=96,
                       hip=(0.12, -0.06), lfoot=(0.36, A)),
                     P(g, ru=80, rf=102, rh=W(128), spine=98, chest=102, head=98,
                       hip=(0.12, -0.05), lfoot=(0.36, A)))
    sweep = strike("AxeAttack0_2", g,
                   P(g, ru=164, rf=172, rh=W(178), spine=92, chest=100, head=90,
                     hip=(-0.08, -0.12)),
                   P(g, ru=-4, rf=4, rh=W(6), spine=72, chest=72, head=80,
                     hip=(0.18, -0.18), lfoot=(0.44, A)),
                   P(g, ru=-14, rf=-12, rh=W(-18), spine=70, chest=70, head=78,
                     hip=(0.2, -0.2), lfoot=(0.44, A)))
    big = Anim("AxeAttack0_3")
    low = P(g, ru=-60, rf=-70, rh=W(-60), spine=62, chest=64, head=74, hip=(0.0, -0.32))
    big.key(0.0, low, "easeIn")
    big.key(CONTACT + 0.01, P(g, ru=84, rf=100, rh=W(118), spine=98, chest=102, head=100,
                              hip=(0.1, 0.16), rt=-70, rs=-110, lt=-30, ls=-100, rft=-40,
                              lft=-30), "easeOut")
    big.key(0.2, P(g, ru=96, rf=116, rh=W(138), spine=102, chest=106, head=102,
                   hip=(0.12, 0.2), rt=-74, rs=-116, lt=-36, ls=-106, rft=-40, lft=-30), "easeIn")
    big.key(0.38, P(g, ru=30, rf=40, rh=W(80), spine=80, chest=82, hip=(0.12, -0.2),
                    rfoot=(-0.16, A), lfoot=(0.36, A)), "easeInOut")
    big.key(STRIKE_END, g)
    return [chop, upswing, sweep, big]


def polearm_attacks():
    g = POLEARM
    thrust = strike("PolearmAttack0_0", g,
                    P(g, ru=-142, rf=-172, rh=W(6), lgrip=0.5, hip=(-0.08, -0.12), spine=86),
                    P(g, ru=-40, rf=-2, rh=W(2), lgrip=0.62, spine=70, chest=72, head=78,
                      hip=(0.2, -0.18), lfoot=(0.46, A)),
                    P(g, ru=-34, rf=2, rh=W(0), lgrip=0.64, spine=68, chest=70, head=76,
                      hip=(0.22, -0.19), lfoot=(0.46, A)))
    high = strike("PolearmAttack0_1", g,
                  P(g, ru=-150, rf=-160, rh=W(16), lgrip=0.5, hip=(-0.08, -0.1), spine=88,
                    chest=94),
                  P(g, ru=-14, rf=8, rh=W(10), lgrip=0.66, spine=74, chest=74, head=80,
                    hip=(0.2, -0.14), lfoot=(0.44, A)),
                  P(g, ru=-8, rf=12, rh=W(8), lgrip=0.68, spine=72, chest=72, head=80,
                    hip=(0.22, -0.15), lfoot=(0.44, A)))
    slam = strike("PolearmAttack0_2", g,
                  P(g, ru=112, rf=128, rh=W(132), lgrip=0.36, spine=100, chest=104, head=96,
                    hip=(-0.04, -0.04)),
                  P(g, ru=-28, rf=-18, rh=W(-24), lgrip=0.5, spine=66, chest=68, head=74,
                    hip=(0.14, -0.24), lfoot=(0.42, A)),
                  P(g, ru=-34, rf=-26, rh=W(-34), lgrip=0.5, spine=62, chest=64, head=72,
                    hip=(0.15, -0.27), lfoot=(0.42, A)))
    sweep = strike("PolearmAttack0_3", g,
                   P(g, ru=-84, rf=-60, rh=W(-46), lgrip=0.44, spine=68, chest=70,
                     hip=(0.0, -0.28)),
                   P(g, ru=52, rf=70, rh=W(84), lgrip=0.44, spine=96, chest=100, head=96,
                     hip=(0.12, -0.04), lfoot=(0.36, A)),
                   P(g, ru=62, rf=82, rh=W(100), lgrip=0.44, spine=98, chest=102, head=98,
                     hip=(0.12, -0.03), lfoot=(0.36, A)))
    return [thrust, high, slam, sweep]


def other_attacks():
    """Attacks of a weapon of no known kind: palm, kick, elbow, spinning kick."""
    g = OPEN
    palm = strike("Attack0_0", g,
                  P(g, ru=-124, rf=40, rh=80, hip=(-0.05, -0.12), chest=92),
                  P(g, ru=0, rf=2, rh=70, lu=-96, lf=70, spine=70, chest=70,
                    hip=(0.14, -0.14), lfoot=(0.36, A)),
                  P(g, ru=4, rf=6, rh=72, lu=-98, lf=72, spine=68, chest=68,
                    hip=(0.15, -0.15), lfoot=(0.36, A)))
    kick = strike("Attack0_1", g,
                  P(g, rt=30, rs=-110, rft=-40, spine=96, chest=96, hip=(-0.04, -0.06),
                    lfoot=(0.0, A)),
                  P(g, rt=8, rs=4, rft=0, spine=108, chest=106, head=96, hip=(0.06, -0.04),
                    lfoot=(-0.02, A), ru=-130, rf=-60, lu=-30, lf=40),
                  P(g, rt=12, rs=8, rft=4, spine=110, chest=108, head=96, hip=(0.07, -0.04),
                    lfoot=(-0.02, A), ru=-132, rf=-62, lu=-28, lf=40))
    elbow = strike("Attack0_2", g,
                   P(g, ru=-150, rf=-30, rh=-20, spine=92, chest=100, hip=(-0.04, -0.1)),
                   P(g, ru=-10, rf=170, rh=176, spine=70, chest=66, head=80,
                     hip=(0.16, -0.16), lfoot=(0.4, A)),
                   P(g, ru=-4, rf=172, rh=178, spine=68, chest=64, head=78,
                     hip=(0.17, -0.17), lfoot=(0.4, A)))
    spin = strike("Attack0_3", g,
                  P(g, lt=40, ls=-120, lft=-40, spine=80, chest=78, hip=(-0.02, -0.1),
                    rfoot=(-0.02, A)),
                  P(g, lt=2, ls=0, lft=0, spine=112, chest=110, head=100, hip=(0.08, -0.02),
                    rfoot=(-0.06, A), ru=-40, rf=20, lu=-150, lf=-120),
                  P(g, lt=6, ls=4, lft=4, spine=114, chest=112, head=100, hip=(0.09, -0.02),
                    rfoot=(-0.06, A), ru=-36, rf=24, lu=-152, lf=-122))
    return [palm, kick, elbow, spin]


# ---- reeling and falling ----------------------------------------------------------------------

LIE_BACK = dict(hipat=(-0.62, 0.15), hipr=12, spine=176, chest=178, neck=176, head=172,
                ru=150, rf=170, rh=175, lu=-170, lf=-178, lh=-180,
                rfoot=(0.22, A), lfoot=(0.3, 0.1), rft=60, lft=80)

LIE_FRONT = dict(hipat=(0.1, 0.16), hipr=-6, spine=4, chest=2, neck=6, head=10,
                 ru=-170, rf=-176, rh=-178, lu=-8, lf=0, lh=0,
                 rt=182, rs=176, lt=176, ls=168, rft=182, lft=172)

KNEEL = dict(hipat=(-0.05, 0.52), spine=76, chest=74, neck=70, head=64,
             ru=-100, rf=-110, lu=-80, lf=-90,
             rfoot=(-0.5, 0.08), lfoot=(-0.38, 0.08), rft=-150, lft=-150)


def reel(name, keys, end=None):
    a = Anim(name)
    for t, pose, curve in keys:
        a.key(t, pose, curve)
    if end:
        a.end(end)
    return a


def got_hits(guard=OPEN):
    g = guard
    side0 = reel("GotHitSide0", [
        (0.0, g, "easeOut"),
        (0.07, P(g, hip=(-0.16, -0.06), spine=112, chest=118, neck=124, head=130,
                 ru=60, rf=110, lu=120, lf=150, lfoot=(0.12, A)), "easeOut"),
        (0.22, P(g, hip=(-0.42, 0.0), spine=130, chest=136, neck=140, head=146,
                 ru=90, rf=130, lu=140, lf=170, rt=-80, rs=-120, lt=-30, ls=-60,
                 rft=-40, lft=-10), "easeIn"),
        (0.46, P(LIE_BACK, hipat=(-0.58, 0.22), spine=170), "easeOut"),
        (0.62, LIE_BACK, "easeOut"),
    ], end=0.8)
    side1 = reel("GotHitSide1", [
        (0.0, g, "easeOut"),
        (0.07, P(g, hip=(-0.1, -0.06), spine=106, chest=100, neck=80, head=60,
                 ru=-140, rf=-120, lu=40, lf=80), "easeOut"),
        (0.24, P(KNEEL, hipat=(-0.12, 0.7), spine=86, head=50, ru=-150, rf=-130, lu=-60,
                 lf=-40, rfoot=(-0.3, A), lfoot=(0.1, A), rft=0, lft=0), "easeIn"),
        (0.44, KNEEL, "easeIn"),
        (0.7, LIE_FRONT, "easeOut"),
    ], end=0.85)
    side2 = reel("GotHitSide2", [
        (0.0, g, "easeOut"),
        (0.08, P(g, hip=(-0.2, -0.06), spine=104, chest=110, head=120, ru=-20, rf=60,
                 lu=60, lf=100, rfoot=(-0.3, A), lfoot=(0.0, A + 0.1)), "easeOut"),
        (0.26, P(g, hip=(-0.36, -0.14), spine=100, chest=104, head=108, ru=-140, rf=-100,
                 lu=-30, lf=20, rfoot=(-0.5, A), lfoot=(-0.2, A)), "easeInOut"),
        (0.48, P(KNEEL, hipat=(-0.42, 0.5), spine=120, chest=124, head=130,
                 rfoot=(-0.2, A), lfoot=(-0.1, 0.12), rft=0, lft=-30), "easeIn"),
        (0.74, P(LIE_BACK, hipat=(-0.5, 0.15)), "easeOut"),
    ], end=0.9)
    up0 = reel("GotHitUp0", [
        (0.0, g, "easeOut"),
        (0.07, P(g, hip=(-0.1, 0.16), spine=110, chest=118, neck=130, head=140,
                 ru=60, rf=100, lu=110, lf=140, rt=-110, rs=-120, lt=-80, ls=-110,
                 rft=-60, lft=-50), "easeOut"),
        (0.26, P(g, hip=(-0.4, 0.5), spine=150, chest=156, neck=160, head=168,
                 ru=120, rf=150, lu=160, lf=180, rt=-60, rs=-90, lt=-40, ls=-70,
                 rft=-20, lft=-10), "easeIn"),
        (0.5, P(LIE_BACK, hipat=(-0.74, 0.3), spine=168), "easeOut"),
        (0.64, P(LIE_BACK, hipat=(-0.8, 0.15)), "easeOut"),
    ], end=0.8)
    up1 = reel("GotHitUp1", [
        (0.0, g, "easeOut"),
        (0.06, P(g, hip=(-0.04, 0.1), spine=100, chest=104, neck=130, head=150,
                 ru=-20, rf=20, lu=80, lf=120, rfoot=(-0.2, A + 0.12), lfoot=(0.16, A + 0.1),
                 rft=-40, lft=-40), "easeOut"),
        (0.24, P(g, hip=(-0.14, 0.3), spine=120, chest=126, neck=140, head=156,
                 ru=80, rf=120, lu=150, lf=170, rt=-100, rs=-140, lt=-70, ls=-120,
                 rft=-70, lft=-60), "easeIn"),
        (0.46, P(KNEEL, hipat=(-0.2, 0.5), spine=120, chest=130, head=150, ru=-150, rf=-170,
                 lu=-130, lf=-150), "easeIn"),
        (0.72, P(LIE_BACK, hipat=(-0.3, 0.15), rfoot=(0.3, 0.12), lfoot=(0.42, A)), "easeOut"),
    ], end=0.88)
    down0 = reel("GotHitDown0", [
        (0.0, g, "easeOut"),
        (0.06, P(g, hip=(-0.02, -0.24), spine=60, chest=54, neck=40, head=30,
                 ru=-130, rf=-100, lu=-60, lf=-40), "easeOut"),
        (0.2, P(KNEEL, hipat=(-0.02, 0.48), spine=50, chest=44, head=24), "easeIn"),
        (0.48, P(LIE_FRONT, hipat=(0.0, 0.2)), "easeOut"),
        (0.6, LIE_FRONT, "easeOut"),
    ], end=0.75)
    down1 = reel("GotHitDown1", [
        (0.0, g, "easeOut"),
        (0.06, P(g, hip=(-0.06, -0.3), spine=70, chest=60, neck=50, head=40,
                 ru=-160, rf=-140, lu=-40, lf=-20, rfoot=(-0.3, A), lfoot=(0.28, A)),
         "easeOut"),
        (0.22, P(KNEEL, hipat=(-0.1, 0.42), spine=96, chest=100, head=100, ru=-120,
                 rf=-100, lu=-70, lf=-60), "easeIn"),
        (0.5, P(LIE_BACK, hipat=(-0.28, 0.2), spine=150, chest=160, head=170,
                rfoot=(0.12, 0.2), lfoot=(0.26, A), rft=40, lft=20), "easeIn"),
        (0.7, P(LIE_BACK, hipat=(-0.3, 0.15), rfoot=(0.2, 0.16), lfoot=(0.34, A)), "easeOut"),
    ], end=0.85)
    return [side0, side1, side2, up0, up1, down0, down1]


# ---- runs -------------------------------------------------------------------------------------


def run_cycle(name, period, stride, stance, lift, base, bob, arm_u, arm_amp, fore, lean):
    """A looping run: each foot slides back on the ground while it carries the body (stance
    part of the cycle) and swings forward through the air for the rest."""
    a = Anim(name, loop=True)
    samples = 12

    def foot(phase):
        phase %= 1.0
        if phase < stance:
            u = phase / stance
            return (stride * (0.5 - u), A)
        u = (phase - stance) / (1 - stance)
        x = stride * (-0.5 + (1 - math.cos(math.pi * u)) / 2)
        y = A + lift * math.sin(math.pi * u) ** 1.2
        return (x, y)

    for i in range(samples + 1):
        ph = i / samples
        c = math.cos(2 * math.pi * ph)
        pose = P(base,
                 hip=(base["hip"][0], base["hip"][1] - bob * math.cos(4 * math.pi * ph)),
                 rfoot=foot(ph), lfoot=foot(ph + 0.5),
                 rft=-18 * max(0.0, math.sin(2 * math.pi * (ph - stance))),
                 lft=-18 * max(0.0, math.sin(2 * math.pi * (ph + 0.5 - stance))),
                 ru=arm_u - arm_amp * c, rf=arm_u - arm_amp * c + fore,
                 lu=arm_u + arm_amp * c, lf=arm_u + arm_amp * c + fore,
                 spine=base["spine"] + lean * math.cos(4 * math.pi * ph),
                 head=base.get("head", 90) - lean * math.cos(4 * math.pi * ph))
        a.key(period * ph, pose, "linear")
    return a


def runs():
    sprint = run_cycle("BlinkerRun", 0.5, 0.78, 0.38, 0.3,
                       dict(hip=(0.06, -0.1), spine=70, chest=72, neck=80, head=78),
                       bob=0.03, arm_u=-90, arm_amp=55, fore=85, lean=2)
    # The brute's own stance: hunched forward over a long heavy stride, head up, arms held
    # out from the body.
    heavy = run_cycle("BruteRun", 0.66, 0.95, 0.42, 0.2,
                      dict(hip=(0.06, -0.16), spine=70, chest=72, neck=84, head=86),
                      bob=0.05, arm_u=-72, arm_amp=30, fore=55, lean=3)
    return [sprint, heavy]


# ---- enemies' own moves -------------------------------------------------------------------------


def enemy_moves():
    out = []
    ready = P(DAGGER, hip=(0.0, -0.24), spine=64, chest=70, head=78, ru=-40, rf=20, rh=30,
              lu=-10, lf=50, lh=60)
    blink = Anim("Blink")
    blink.key(0.0, P(ready, roots=(0.05, 1.5), alpha=0.0), "easeOut")
    blink.key(0.07, P(ready, roots=(1.3, 0.8), alpha=1.0, hip=(0.0, -0.3)), "easeOut")
    blink.key(0.16, P(ready, roots=(0.95, 1.05), alpha=1.0), "easeInOut")
    blink.key(0.3, P(ready, roots=(1.0, 1.0), alpha=1.0), "easeInOut")
    out.append(blink)

    out.append(strike("BlinkHit", DAGGER, ready,
                      P(ready, ru=0, rf=0, rh=0, lu=-70, lf=40, spine=62, chest=62, head=72,
                        hip=(0.28, -0.22), rfoot=(-0.28, A), lfoot=(0.5, A)),
                      P(ready, ru=4, rf=4, rh=4, lu=-72, lf=40, spine=60, chest=60, head=70,
                        hip=(0.3, -0.23), rfoot=(-0.28, A), lfoot=(0.5, A)),
                      contact=0.1, end=0.6))

    guard = P(FIST, spine=74, chest=76, neck=70, head=66, ru=58, rf=128, rh=140,
              lu=70, lf=136, lh=150, hip=(-0.12, -0.14), rfoot=(-0.34, A), lfoot=(0.12, A))
    # The block steps back out of the hero's way: the hero stops at its reach from the brute,
    # and a brute as broad as this one would otherwise stand inside it.
    back = P(guard, hip=(-0.62, -0.14), rfoot=(-0.86, A), lfoot=(-0.42, A))
    block = Anim("BruteBlock")
    block.key(0.0, P(FIST, hip=(0.0, -0.1)), "easeOut")
    block.key(0.08, P(back, hip=(-0.68, -0.16), spine=70), "easeOut")
    block.key(0.22, back, "easeInOut")
    block.key(0.36, P(back, hip=(-0.64, -0.15), spine=73), "easeInOut")
    block.key(0.5, back)
    out.append(block)

    up = P(FIST, ru=112, rf=150, rh=160, lu=120, lf=158, lh=166, spine=100, chest=104,
           head=96, hip=(-0.06, -0.04))
    smash = Anim("BruteHit")
    smash.key(0.0, P(FIST, hip=(-0.3, -0.1)), "easeOut")
    smash.key(0.11, up, "easeIn")
    smash.key(0.19, P(FIST, ru=-22, rf=-44, rh=-50, lu=-12, lf=-36, lh=-44, spine=58, chest=58,
                      head=66, hip=(0.16, -0.2), lfoot=(0.4, A)), "easeOut")
    smash.key(0.3, P(FIST, ru=-30, rf=-56, rh=-60, lu=-20, lf=-48, lh=-54, spine=54, chest=54,
                     head=64, hip=(0.18, -0.24), lfoot=(0.4, A)), "easeInOut")
    smash.key(0.7, P(FIST, hip=(0.1, -0.12), lfoot=(0.34, A)))
    out.append(smash)

    # Struck only after its block, so it reels from where the block stepped back to.
    fall = reel("BruteGotHit", [
        (0.0, P(FIST, hip=(-0.62, -0.12), rfoot=(-0.86, A), lfoot=(-0.42, A)), "easeOut"),
        (0.08, P(FIST, hip=(-0.78, -0.08), spine=104, chest=110, neck=120, head=132,
                 ru=40, rf=90, lu=100, lf=140, rfoot=(-0.86, A), lfoot=(-0.42, A)), "easeOut"),
        (0.3, P(FIST, hip=(-0.96, -0.16), spine=96, chest=98, head=100, ru=-120, rf=-100,
                lu=-60, lf=-40, rfoot=(-1.12, A), lfoot=(-0.72, A)), "easeInOut"),
        (0.52, P(KNEEL, hipat=(-0.98, 0.52)), "easeIn"),
        (0.86, P(LIE_FRONT, hipat=(-0.92, 0.2)), "easeOut"),
    ], end=1.0)
    out.append(fall)

    burn = Anim("LightningStruct")
    stiff = P(STAND, hip=(0.0, 0.02), spine=96, chest=98, head=110, ru=30, rf=60, lu=150,
              lf=130, rfoot=(0.1, A + 0.05), lfoot=(-0.12, A + 0.05), rft=-30, lft=-30)
    burn.key(0.0, P(STAND, hip=(0.0, -0.04)), "linear")
    for i in range(1, 10):
        j = 1 if i % 2 else -1
        burn.key(0.05 * i, P(stiff, spine=96 + 5 * j, chest=98 + 7 * j, head=110 - 14 * j,
                             ru=30 + 22 * j, rf=60 + 30 * j, lu=150 - 20 * j, lf=130 - 26 * j),
                 "linear")
    burn.key(0.75, P(KNEEL, hipat=(0.0, 0.5), spine=84, chest=80, head=60), "easeIn")
    burn.key(1.05, P(LIE_FRONT, hipat=(-0.1, 0.2)), "easeOut")
    burn.key(1.15, P(LIE_FRONT, hipat=(-0.1, 0.16)), "easeOut")
    out.append(burn)
    return out


# ---- the hero's moves ---------------------------------------------------------------------------


def hero_moves():
    out = []
    god = Anim("LightningGod", loop=True)
    gather = P(OPEN, hip=(0.0, -0.22), spine=74, chest=72, head=70, ru=-120, rf=-10, rh=20,
               lu=-110, lf=0, lh=30, rfoot=(-0.3, A), lfoot=(0.3, A))
    summon = P(STAND, hip=(0.0, 0.02), spine=96, chest=100, neck=104, head=108,
               ru=92, rf=96, rh=100, lu=86, lf=90, lh=94, rfoot=(-0.18, A), lfoot=(0.2, A))
    god.key(0.0, OPEN)
    god.key(0.3, gather, "easeIn")
    god.key(0.5, summon, "easeOut")
    god.key(0.62, P(summon, hip=(0.0, -0.04), head=116, ru=100, lu=80), "easeOut")
    god.key(0.9, P(summon, hip=(0.0, -0.02), ru=96, lu=84), "easeInOut")
    god.key(1.3, P(summon, hip=(0.0, -0.06), spine=90, head=96, ru=60, rf=80, lu=110,
                   lf=100), "easeInOut")
    god.key(1.7, OPEN)
    god.event(0.6, "lightningStrike", 1).event(1.6, "lightningStrike", 0)
    out.append(god)

    stop = Anim("StopTime", loop=True)
    palm = P(OPEN, hip=(0.04, -0.14), spine=80, chest=80, head=84, ru=-4, rf=0, rh=80,
             lu=-120, lf=100, lh=120, lfoot=(0.3, A))
    stop.key(0.0, OPEN)
    stop.key(0.3, P(OPEN, hip=(-0.04, -0.16), ru=-140, rf=90, rh=110, spine=86, chest=92),
             "easeIn")
    stop.key(0.48, palm, "easeOut")
    stop.key(1.0, P(palm, ru=-8, rf=-4, rh=84, hip=(0.04, -0.16)), "easeInOut")
    stop.key(1.6, OPEN)
    stop.event(0.5, "stopTime", 1).event(1.5, "stopTime", 0)
    out.append(stop)

    block = Anim("Block", loop=True)
    cover = P(FIST, hip=(-0.14, -0.14), spine=78, chest=80, neck=74, head=70, ru=50, rf=120,
              rh=130, lu=60, lf=130, lh=140, rfoot=(-0.36, A), lfoot=(0.14, A))
    counter = P(OPEN, hip=(0.14, -0.16), spine=70, chest=70, head=80, ru=2, rf=2, rh=80,
                lu=-100, lf=70, rfoot=(-0.26, A), lfoot=(0.4, A))
    block.key(0.0, FIST, "easeOut")
    block.key(0.1, cover, "easeInOut")
    block.key(0.28, P(cover, hip=(-0.18, -0.16)), "easeIn")
    block.key(0.36, counter, "easeOut")
    block.key(0.8, P(counter, hip=(0.12, -0.14), ru=-10, rf=-4), "easeInOut")
    block.key(1.3, FIST)
    block.event(0.36, "block", 1).event(1.2, "block", 0)
    out.append(block)
    return out


# ---- victory poses ------------------------------------------------------------------------------


def victories():
    out = []

    def loop(name, period, a, b):
        an = Anim(name, loop=True)
        an.key(0.0, a).key(period / 2, b).key(period, a)
        return an

    raise_ = P(STAND, ru=96, rf=98, rh=100, lu=-120, lf=-40, lh=-20, spine=92, chest=94,
               head=100, rfoot=(0.14, A), lfoot=(-0.16, A))
    out.append(loop("VictoryRaise", 1.6, raise_,
                    P(raise_, hip=(0.0, -0.04), ru=92, rf=100, head=104, chest=96)))

    bow = Anim("VictoryBow", loop=True)
    upright = P(STAND, ru=-60, rf=80, rh=90, lu=-70, lf=76, lh=90, rfoot=(0.04, A),
                lfoot=(-0.04, A))
    low = P(upright, spine=30, chest=28, neck=20, head=0, hip=(-0.1, -0.04), ru=-100, rf=30,
            lu=-108, lf=26)
    bow.key(0.0, upright).key(0.5, low, "easeOut").key(1.3, P(low, spine=34, chest=32))
    bow.key(1.9, upright).key(2.6, upright)
    out.append(bow)

    flex = P(STAND, ru=12, rf=104, rh=120, lu=172, lf=96, lh=80, spine=94, chest=98,
             head=96, hip=(0.0, -0.08), rfoot=(0.2, A), lfoot=(-0.22, A))
    out.append(loop("VictoryFlex", 1.2, flex,
                    P(flex, ru=20, rf=118, lu=164, lf=110, chest=102, hip=(0.0, -0.1))))

    salute = P(STAND, ru=40, rf=164, rh=176, lu=-92, lf=-88, spine=91, chest=93, head=92,
               rfoot=(0.05, A), lfoot=(-0.05, A))
    out.append(loop("VictorySalute", 2.0, salute,
                    P(salute, hip=(0.0, -0.03), ru=38, rf=160, head=94)))

    sit = dict(hipat=(0.0, 0.62), spine=90, chest=92, neck=92, head=90,
               rt=-10, rs=-170, lt=-2, ls=-175, rft=-60, lft=-70,
               rhand=(0.32, 0.52), lhand=(0.36, 0.56), rh=0, lh=0)
    out.append(loop("VictoryMeditate", 2.4, sit,
                    P(sit, hipat=(0.0, 0.7), rhand=(0.32, 0.6), lhand=(0.36, 0.64), head=94)))

    taunt = P(STAND, ru=-30, rf=20, rh=60, lu=-110, lf=-40, lh=-20, spine=96, chest=100,
              head=100, hip=(-0.02, -0.04), rfoot=(0.16, A), lfoot=(-0.2, A))
    t = Anim("VictoryTaunt", loop=True)
    t.key(0.0, taunt).key(0.2, P(taunt, rf=90, rh=140, head=104))
    t.key(0.4, taunt).key(0.6, P(taunt, rf=90, rh=140, head=104)).key(0.8, taunt)
    t.key(1.6, P(taunt, hip=(-0.02, -0.06), spine=98)).key(2.0, taunt)
    out.append(t)
    return out


def all_animations():
    out = []
    out += idles()
    out += fist_attacks() + dagger_attacks() + sword_attacks() + axe_attacks()
    out += polearm_attacks() + other_attacks()
    out += got_hits()
    out += runs()
    out += enemy_moves()
    out += hero_moves()
    out += victories()
    return out
