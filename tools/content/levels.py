"""The hunting levels: per level (Levelno, from 0) its spawn points, objective, check times,
escape goal and waypoint circuit, and the shared template lists.

Template lists: below 50 the levels n and n + 5 of each block of ten share a list (list number
5 * (n // 10) + n % 5 + 1); from 50 to 74 each level has its own (n - 24).
"""


def list_number(n):
    if 0 <= n < 50:
        return 5 * (n // 10) + n % 5 + 1
    if 50 <= n <= 74:
        return n - 24
    return 0


# Template lists by number: entry i is cloned at spawn point i.
LISTS = {
    1: ["Deer", "Deer", "Deer", "Eagle", "Lion"],   # levels 0 and 5: the herd that takes alarm
    2: ["Lion", "Stag"],                            # levels 1 and 6: the lion and its prey
    4: ["Deer", "Deer", "Zebra"],                   # levels 3 and 8: runners, a zebra not to shoot
    8: ["Deer", "Deer"],                            # levels 12 and 17: runners
    9: ["Deer", "Deer"],                            # levels 13 and 18: the patrol circuit
}

# Per level: spawn points (x, z, yaw in degrees inside the group), kill objective, check times,
# the escape goal (named "MoveTowards"; on level 6 found by its tag), the waypoint circuit.
LEVELS = {
    0: dict(spawns=[(-12, 55, 180), (0, 62, 170), (12, 58, 190), (5, 70, 180), (-25, 80, 160)], kills=3,
            checks=(20, 25), goal=(-60, 120), circuit=[(-20, 60), (20, 60), (0, 90)]),
    1: dict(spawns=[(-30, 70, 90), (10, 70, 90)], kills=1, goal=(70, 70)),
    3: dict(spawns=[(-10, 50, 90), (0, 58, 90), (10, 52, 90)], kills=2, checks=(20, 25), goal=(90, 55)),
    6: dict(spawns=[(-30, 60, 90), (10, 65, 90)], kills=1, goal=(80, 62), goal_by_tag=True),
    8: dict(spawns=[(-15, 60, 270), (-5, 66, 270), (5, 62, 270)], kills=2, goal=(-95, 62)),
    12: dict(spawns=[(-5, 70, 90), (5, 75, 90)], kills=2, goal=(90, 72)),
    13: dict(spawns=[(-20, 60, 90), (20, 60, 90)], kills=2, circuit=[(-25, 50), (25, 50), (25, 85), (-25, 85)]),
}
