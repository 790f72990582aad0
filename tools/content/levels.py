"""The level table: for each level (Levelno, counted from 0) its mode, showcased animal,
environment, kind of play, quarry and wrong animals, objective, check times and instruction, and
the template lists the animal roster clones from.

Mode k (1 to 15) holds levels 5(k-1) to 5(k-1)+4; its animal is ANIMALS[(k-1) // 3] and its
environment ENVIRONMENTS[(k-1) % 3], as the menu's level panels group them. Rules tied to level
numbers by the game: alarm on levels 0 and 3, runners on 1, 3, 6, 8 and 12 (the lion and its
"Stag" prey on 1), the patrol circuit on 13, the jeep from 50 on. Template lists: below 50 the
levels n and n + 5 of each block of ten share a list (number 5 * (n // 10) + n % 5 + 1); from 50
to 74 each level has its own (n - 24).
"""
import math

ANIMALS = ["Deer", "Bear", "Lion", "Wolf", "Elephant"]
ENVIRONMENTS = ["Forest", "Savanna", "Snow"]
BYSTANDERS = ["Rabbit", "Zebra", "Rabbit"]  # by environment: animals not to be shot
# where each bystander is at home: a list shared by levels on two grounds takes one at home on both
HOME_GROUNDS = {"Rabbit": {0, 1, 2}, "Zebra": {1}}

DRIVE = {4, 9, 14, 19, 24, 29, 34, 39, 44, 49}
ESCORT = {5, 22, 42}
WALKER = {7, 27, 47}
ALARM = {0, 3}
RUNNERS = {1, 3, 6, 8, 12}
PATROL = {13}
# Wild boars roam a spawn area in front of the player on the walker levels, one in each
# environment (Savanna, Snow, Forest): the poacher's camp ground is theirs.
SPAWNER = set(WALKER)


def mode_of(n):
    return n // 5 + 1


def animal_of(n):
    return ANIMALS[(mode_of(n) - 1) // 3]


def env_of(n):
    return (mode_of(n) - 1) % 3


def list_number(n):
    if 0 <= n < 50:
        return 5 * (n // 10) + n % 5 + 1
    if 50 <= n <= 74:
        return n - 24
    return 0


def kind_of(n):
    if n >= 50:
        return "jeep"
    if n in DRIVE:
        return "drive"
    if n in ESCORT:
        return "escort"
    if n in WALKER:
        return "walker"
    if n in PATROL:
        return "patrol"
    if n in ALARM:
        return "alarm"
    if n in RUNNERS:
        return "runners"
    return "hunt"


def levels_of_list(number):
    return [n for n in range(75) if list_number(n) == number]


def default_lineup(levels):
    """Quarry first, the wrong animals of the level's ground after them."""
    a, b = animal_of(levels[0]), animal_of(levels[-1])
    # below level 50 a list serves two grounds (a savanna level and a snow one share it): no
    # zebra grazes in the snow, so such a list takes the bystander both grounds have
    grounds = {env_of(n) for n in levels}
    byst = BYSTANDERS[env_of(levels[0])]
    if not grounds <= HOME_GROUNDS[byst]:
        byst = next(b for b in BYSTANDERS if grounds <= HOME_GROUNDS[b])
    byst += "Bystander"
    if a == b:
        return [a, a, a, a, byst]
    # levels of two animals share this list: both are quarry on both levels
    return [a, b, a, b, byst]


# Lists that the level rules shape (the numbers are list numbers).
SPECIAL_LISTS = {
    1: ["Deer", "Deer", "Deer", "Lion", "EagleBystander"],        # level 0 takes alarm: the lion charges
    2: ["Deer", "Deer", "Deer", "LionBystander", "Stag"],  # level 1: a lion stalks its prey; 6 runs
    4: ["Deer", "Deer", "Deer", "RabbitBystander"],              # levels 3 and 8: runners
}


def lineup(number):
    if number in SPECIAL_LISTS:
        return SPECIAL_LISTS[number]
    return default_lineup(levels_of_list(number))


def spawn_count(n):
    k = kind_of(n)
    if k == "escort":
        return 0
    if k == "drive":
        return 2
    if k == "runners":
        return 5 if n == 1 else 3
    if k == "alarm":
        return 5 if n == 0 else 4
    if k == "patrol":
        return 4
    return 5


def kills(n):
    k = kind_of(n)
    if k in ("drive", "runners", "walker"):
        return 2
    if n == 1:
        return 2
    return 3


CHECKS = {0: (25.0, 15.0), 3: (25.0, 15.0)}  # levels that take alarm: first kill, then the rest


def spawn_points(n):
    """Spawn points (x, z, yaw) ahead of the player, who starts at (0, -40) facing +z; the
    animals stand side-on to the player's line so a shot finds the head or the body."""
    count = spawn_count(n)
    pts = []
    for i in range(count):
        a = ((i * 47 + n * 13) % 100) / 100.0
        x = round(-42 + 84 * (i + 0.5) / max(count, 1) + (a - 0.5) * 8, 1)
        z = round(55 + ((i * 29 + n * 7) % 40), 1)
        yaw = 90 if (i + n) % 2 == 0 else 270
        pts.append((x, z, yaw))
    if n == 1:
        # the lion (entry 3) behind its prey (entry 4), both on the far right, away from the deer
        pts[3] = (60.0, 60.0, 90)
        pts[4] = (85.0, 62.0, 90)
    if n == 0:
        pts[3] = (0.0, 105.0, 180)  # the lion, far out: its charge takes a while
        pts[4] = (-30.0, 70.0, 90)  # the eagle
    return pts


def runner_goal(n):
    # the escape point on the side away from most of the herd, at the edge of the flat ground
    side = -1 if n % 2 else 1
    return (side * 100.0, 70.0)


def patrol_circuit():
    return [(-35, 55), (35, 55), (35, 95), (-35, 95)]


def plural(name):
    return {"deer": "deer", "wolf": "wolves", "rabbit": "rabbits", "zebra": "zebras"}.get(name, name + "s")


def placed(n):
    """The templates the level's spawn points get, in order: the one table entry that both the
    roster's lists and the instruction's words come from."""
    return lineup(list_number(n))[: spawn_count(n)]


def species(template):
    return template.replace("Bystander", "")


def quarry_of(n):
    """The quarry (tag "Hunt") the level places, in lineup order."""
    out = []
    for t in placed(n):
        if not t.endswith("Bystander") and t != "Stag" and t not in out:
            out.append(t)
    return out


def wrong_of(n):
    """The animals not to be shot that the level places, in lineup order."""
    out = []
    for t in placed(n):
        if (t.endswith("Bystander") or t == "Stag") and species(t) not in out:
            out.append(species(t))
    return out


def instruction(n):
    if n > 74:
        return "Free ride: sit back on the jeep and look around."
    k = kind_of(n)
    q = kills(n)
    env = ENVIRONMENTS[env_of(n)].lower()
    # the level's mode by its animal and ground (an escort places no animals: it is the rangers')
    what_of = "Ranger escort" if k == "escort" else f"{animal_of(n)} hunt"
    head = f"Level {n + 1} - {what_of}, {ENVIRONMENTS[env_of(n)].lower()}. "
    named = quarry_of(n)
    what = " or ".join(plural(a.lower()) for a in named) if named else plural(animal_of(n).lower())
    wrong = wrong_of(n)
    # the animals not to be shot, by the same lineup that places them
    others = " and ".join(plural(a.lower()) for a in wrong)
    leave = f" Leave the {others} alone." if others else ""
    if k == "alarm":
        lion = " and the lion will charge" if "Lion" in placed(n) else ""
        body = f"Every shot is heard: the herd will flee{lion}. Shoot {q} {what} before they get away.{leave}"
    elif k == "runners" and n == 1:
        # the lion placed to stalk and the stag it stalks: both not to be shot
        stalker, prey = (a.lower() for a in wrong)
        body = (f"A {stalker} is stalking a {prey}. Shoot {q} {what} before it strikes - "
                f"leave the {stalker} and the {prey} alone.")
    elif k == "runners":
        # a ground's open land by name: "the far side of the snow" reads as weather
        land = {"snow": "snowfield"}.get(env, env)
        body = f"The herd is heading for the far side of the {land}. Shoot {q} {what} before one escapes.{leave}"
    elif k == "patrol":
        body = f"The herd walks its round. Shoot {q} {what}.{leave}"
    elif k == "drive":
        body = f"Drive through the gates to the drop zone - barriers wreck the car. Then shoot {q} {what}.{leave}"
    elif k == "escort":
        body = "Drive the rangers to their posts and drop them off."
    elif k == "walker":
        boars = " Wild boars roam the ground." if n in SPAWNER else ""
        body = f"A poacher is heading for the camp. Shoot {q} {what} before he gets there.{boars}{leave}"
    elif k == "jeep":
        body = f"Shoot {q} {what} from the moving jeep.{leave}"
    else:
        body = f"Shoot {q} {what}.{leave}"
    return head + body


def hand_over(n):
    """What a drive's hunter is told as he gets out of the car (other levels: nothing)."""
    if n > 74 or kind_of(n) != "drive":
        return ""
    named = quarry_of(n)
    what = " or ".join(plural(a.lower()) for a in named) if named else plural(animal_of(n).lower())
    return f"ON FOOT NOW: SHOOT {kills(n)} {what.upper()}"


def table():
    """One row per level, for the docs."""
    rows = []
    for n in range(75):
        lst = list_number(n)
        line = placed(n)
        quarry = sorted({t for t in line if not t.endswith("Bystander") and t != "Stag"})
        wrong = sorted({t.replace("Bystander", "") for t in line if t.endswith("Bystander") or t == "Stag"})
        checks = CHECKS.get(n)
        rows.append(dict(n=n, level=n + 1, mode=mode_of(n), animal=animal_of(n), env=ENVIRONMENTS[env_of(n)],
                         kind=kind_of(n), quarry=quarry, wrong=wrong, kills=kills(n), list=lst,
                         checks=checks, instruction=instruction(n)))
    return rows


def passengers(n):
    """Escort levels: drop posts (x, z) and the number of drop-offs that completes the level."""
    posts = [(-30.0, -70.0), (28.0, -55.0)]
    extra = [(-20.0, -20.0), (25.0, -10.0)] if n == 5 else []
    return posts, extra, len(posts) + len(extra)


def route(n):
    """Driving levels: checkpoints from the car's start (0, -100) to the drop zone near the
    player's start, zig-zagging by level; barriers flank the gates; a pond lies off the road."""
    off = 12 if n % 2 else -12
    gates = [(off, -85.0), (-off, -72.0), (off * 0.5, -60.0)]
    barriers = []
    for gx, gz in gates:
        barriers.append((gx - 6.5, gz))
        barriers.append((gx + 6.5, gz))
    pond = (-off * 2.2, -78.0)
    return gates, barriers, pond, (0.0, -47.0)
