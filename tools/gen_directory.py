#!/usr/bin/env python3
"""Writes the sample directory of shareware authors and products in resources/directory/.

The output is committed: an editor may replace authors.tsv and products.tsv with real data in the
same columns, and the build turns whatever is there into the embedded datafile. Everything here is
invented: people, companies, products, streets and telephone numbers; web addresses lie in the
example.com, example.net and example.org domains only.

The generator is deterministic: it draws from its own SplitMix64 stream with a fixed seed, so the
same version of this file writes the same bytes on every machine and Python version.

Stored order: authors by name and products by name, both without regard to case in the system's
text order (the lists show the rows as stored), ties broken by author id and then seq. The seq
numbers of one author's products follow that same name order, so an author's products also run in
ascending seq and the details report numbers them in order.

Usage: gen_directory.py [--authors M] [--products N] [--seed S] [--out DIR]

Without options it writes the committed sample (4000 authors and the products they draw) to
resources/directory beside this tools/ folder. With them it writes a directory of M authors and
exactly N products (both at least 1, N may be left to the draw) from seed S, with the sample's
columns, mix and rules, for trying the system at other sizes: larger directories hold more
namesakes, companies of one name and products of one name, as large catalogues do.

The names it draws from (people, places and streets, companies, the words of product names) are
data files in gen_directory/ beside this file; the national address formats, the weights of the
mix and the rows planted for the coverage tests of tests/tools/ are here.
"""

import argparse
import functools
import os
import sys
import unicodedata

SEED = 20000101
AUTHOR_COUNT = 4000
# The sample's companies with several authors hold this many of its authors.
GROUPED_AUTHORS = 430
# Draws of a new name before a repeated one is taken: a directory far larger than the sample runs
# out of names nobody has.
NAME_TRIES = 200
STRUCTURE = ("authors[id:I,author:S,company:S,website:S,address_1:S,address_2:S,city_zip:S,"
             "country:S,phone:S,fax:S],"
             "products[id:I,seq:I,product:S,url:S,one_liner:S,keywords:S,graphic:S,machines:I]")
AUTHOR_COLUMNS = ["id", "author", "company", "website", "address_1", "address_2", "city_zip",
                  "country", "phone", "fax"]
PRODUCT_COLUMNS = ["id", "seq", "product", "url", "one_liner", "keywords", "graphic", "machines"]

DOS, WIN, OS2, MAC, UNIX, WEB = 1, 2, 4, 8, 16, 32

MASK64 = (1 << 64) - 1
# Rng.below's rejection limit for each n it has been asked for.
LIMITS = {}


class Rng:
    """SplitMix64, so that the output does not depend on the Python version's random module."""

    def __init__(self, seed):
        self.state = seed & MASK64

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        return z ^ (z >> 31)

    def below(self, n):
        limit = LIMITS.get(n)
        if limit is None:
            limit = LIMITS[n] = (1 << 64) - (1 << 64) % n
        while True:
            # next64, written out: most of the generator's time is spent here.
            state = self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
            z = ((state ^ (state >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
            z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
            x = z ^ (z >> 31)
            if x < limit:
                return x % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def chance(self, percent):
        """True with the given probability in percent (a number with at most one decimal)."""
        return self.below(1000) < round(percent * 10)

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def weighted(self, pairs):
        """Picks the first element of one of (value, integer weight) pairs."""
        total = sum(w for _, w in pairs)
        r = self.below(total)
        for value, w in pairs:
            if r < w:
                return value
            r -= w
        raise AssertionError("unreachable")

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def digits(self, n):
        return "".join(str(self.below(10)) for _ in range(n))

    def fork(self, salt):
        """An independent stream, so that one part of the data does not move when another changes."""
        return Rng(self.next64() ^ (salt * 0x9E3779B97F4A7C15))


# ---------------------------------------------------------------------------------------------
# Data files

DATA_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_directory")


def load_data(name):
    """The lists of one data file by name. A line "[name]" opens a list; every further line that is
    neither blank nor a "#" comment is one entry, a tuple where it holds fields separated by " | "."""
    path = os.path.join(DATA_DIR, name)
    lists = {}
    entries = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                entries = lists.setdefault(line[1:-1], [])
            elif entries is None:
                raise SystemExit(f"{path}:{number}: an entry before the first [name]")
            else:
                entries.append(tuple(line.split(" | ")) if " | " in line else line)
    return lists


def lists_named(lists, prefix):
    """The lists whose names begin with prefix, by the rest of their names, in file order."""
    return {name[len(prefix):]: entries for name, entries in lists.items() if name.startswith(prefix)}


# ---------------------------------------------------------------------------------------------
# Text helpers

# Upper-case map of Windows-1252 bytes, the one the system sorts and searches with.
UPPER = list(range(256))
for _c in range(ord("a"), ord("z") + 1):
    UPPER[_c] = _c - 0x20
for _c in range(0xE0, 0xFF):
    if _c != 0xF7:
        UPPER[_c] = _c - 0x20
UPPER[0x9A], UPPER[0x9C], UPPER[0x9E], UPPER[0xFF] = 0x8A, 0x8C, 0x8E, 0x9F


UPPER_TABLE = bytes(UPPER)


def sort_key(text):
    return text.encode("cp1252").translate(UPPER_TABLE)


FOLD = {"ß": "ss", "ø": "o", "Ø": "O", "æ": "ae", "Æ": "AE", "ð": "d", "Ð": "D", "þ": "th",
        "Þ": "TH", "œ": "oe", "Œ": "OE", "’": "", "'": "", "€": "e", "™": "", "®": ""}


def ascii_fold(text):
    if text.isascii():
        return text.replace("'", "")  # the one ASCII character FOLD changes
    out = []
    for ch in text:
        if ch in FOLD:
            out.append(FOLD[ch])
            continue
        base = unicodedata.normalize("NFKD", ch)
        out.append("".join(c for c in base if ord(c) < 128))
    return "".join(out)


@functools.lru_cache(maxsize=None)
def slug(text, limit=None):
    s = "".join(c for c in ascii_fold(text).lower() if c.isalnum())
    return s[:limit] if limit else s


def capitalise(text):
    return text[:1].upper() + text[1:]


# ---------------------------------------------------------------------------------------------
# Regions: names, addresses and telephone numbers as people of each country wrote them.

PLACES = load_data("places.txt")
US_CITIES, US_STREETS = PLACES["us cities"], PLACES["us streets"]


def us_street(rng):
    kinds = ["St.", "Street", "Ave.", "Avenue", "Rd.", "Road", "Dr.", "Drive", "Ln.", "Lane",
             "Blvd.", "Ct.", "Court", "Way", "Pl.", "Circle", "Pkwy.", "Trail", "Terrace"]
    number = rng.weighted([(rng.between(1, 99), 2), (rng.between(100, 999), 4),
                           (rng.between(1000, 9999), 4), (rng.between(10000, 29999), 1)])
    direction = rng.weighted([("", 12), ("N. ", 1), ("S. ", 1), ("E. ", 1), ("W. ", 1),
                              ("North ", 1), ("West ", 1)])
    if rng.chance(6):
        return f"{number} {direction}{rng.between(2, 120)}th {rng.pick(kinds)}".replace(
            "2th", "2nd").replace("1th", "1st").replace("3th", "3rd").replace("11st", "11th") \
            .replace("12nd", "12th").replace("13rd", "13th")
    return f"{number} {direction}{rng.pick(US_STREETS)} {rng.pick(kinds)}"


def us_line2(rng, company):
    if company and rng.chance(40):
        return rng.pick([f"Suite {rng.between(1, 9)}{rng.between(0, 2)}{rng.between(0, 9)}",
                         f"Suite {rng.pick('ABCDE')}", f"Dept. {rng.pick(['SW', 'VEK', 'S', 'WWW'])}",
                         f"Bldg. {rng.between(1, 12)}", f"Ste. {rng.between(100, 450)}"])
    return rng.pick([f"Apt. {rng.between(1, 40)}{rng.pick('ABCD')}", f"Apt {rng.between(1, 300)}",
                     f"#{rng.between(100, 999)}", f"Unit {rng.between(1, 30)}",
                     f"P.O. Box {rng.between(10, 9999)}"])


def us_cityzip(rng, city):
    name, state, zip3, _ = city
    zip_code = zip3 + rng.digits(2)
    if rng.chance(12):
        zip_code += "-" + rng.digits(4)
    return rng.weighted([(f"{name}, {state} {zip_code}", 14), (f"{name} {state} {zip_code}", 3),
                         (f"{name}, {state}  {zip_code}", 2), (f"{name}, {state}. {zip_code}", 1)])


def nanp_phone(rng, area, company):
    line = f"555-01{rng.below(100):02d}"
    text = rng.weighted([(f"({area}) {line}", 12), (f"{area}-{line}", 6), (f"{area}.{line[:3]}.{line[4:]}", 1),
                         (f"+1 {area} {line[:3]} {line[4:]}", 2), (f"1-{area}-{line}", 2),
                         (f"{area}/{line}", 1)])
    if company and rng.chance(8):
        text += rng.pick([f" x{rng.between(10, 299)}", f" ext. {rng.between(1, 99)}"])
    return text


CA_CITIES = PLACES["ca cities"]
CA_STREETS, QC_STREETS = PLACES["ca streets"], PLACES["qc streets"]


def ca_postal(rng, fsa):
    letters = "ABCEGHJKLMNPRSTVWXYZ"
    return f"{fsa} {rng.below(10)}{rng.pick(letters)}{rng.below(10)}"


def ca_street(rng, french):
    if french:
        return f"{rng.between(10, 9999)}{rng.pick([', ', ' '])}{rng.pick(QC_STREETS)}"
    kind = rng.pick(["St.", "St. W.", "St. E.", "Ave.", "Road", "Blvd.", "Dr.", "Cres."])
    return f"{rng.between(1, 9999)} {rng.pick(CA_STREETS)} {kind}"


UK_CITIES, UK_STREETS, UK_LOCALITIES = PLACES["uk cities"], PLACES["uk streets"], PLACES["uk localities"]
UK_SCOTTISH = {"Edinburgh", "Glasgow", "Aberdeen", "Dundee", "Inverness"}
UK_WELSH = {"Cardiff", "Swansea"}


def uk_postcode(rng, area):
    letters = "ABDEFGHJLNPQRSTUWXYZ"
    return f"{area}{rng.between(1, 20)} {rng.below(10)}{rng.pick(letters)}{rng.pick(letters)}"


def uk_street(rng):
    kinds = ["Road", "Street", "Lane", "Avenue", "Close", "Crescent", "Drive", "Gardens", "Way",
             "Terrace", "Grove", "Mews", "Place", "Walk", "Row"]
    street = f"{rng.pick(UK_STREETS)} {rng.pick(kinds)}"
    return rng.weighted([(f"{rng.between(1, 240)} {street}", 14),
                         (f"Flat {rng.between(1, 24)}, {rng.between(1, 140)} {street}", 3),
                         (f"{rng.pick(['Rose', 'Ivy', 'Holly', 'Orchard', 'Meadow', 'Mill', 'Old School'])} "
                          f"{rng.pick(['Cottage', 'House', 'Farm', 'Barn'])}", 2),
                         (f"{rng.between(1, 99)}{rng.pick('abc')} {street}", 1)])


def uk_phone(rng, prefix):
    number = prefix + rng.digits(3)
    national = number
    intl = "+44 " + number[1:]
    return rng.weighted([(national, 8), (intl, 4), ("+44 (0)" + number[1:], 3),
                         ("(" + number.split(" ")[0] + ") " + " ".join(number.split(" ")[1:]), 2),
                         (national.replace(" ", "", 1) if number.startswith("01") else national, 1)])


DE_CITIES, AT_CITIES, CH_CITIES = PLACES["de cities"], PLACES["at cities"], PLACES["ch cities"]
DE_STREET_STEMS = PLACES["de street stems"]
DE_PHRASE_STREETS, DE_PERSON_STREETS = PLACES["de phrase streets"], PLACES["de person streets"]


def de_street(rng):
    kinds = ["straße", "str.", "weg", "gasse", "allee", "ring", "platz", "steig"]
    number = f"{rng.between(1, 180)}{rng.pick(['', '', '', '', 'a', 'b'])}"
    form = rng.weighted([("compound", 12), ("phrase", 2), ("person", 1)])
    if form == "phrase":
        return f"{rng.pick(DE_PHRASE_STREETS)} {number}"
    if form == "person":
        return f"{rng.pick(['Ludwig', 'Karl', 'Heinrich', 'Albert'])}-{rng.pick(DE_PERSON_STREETS)}-Str. {number}"
    return f"{rng.pick(DE_STREET_STEMS)}{rng.pick(kinds)} {number}"


def de_phone(rng, area, country_code):
    subscriber = str(rng.between(2, 9)) + rng.digits(rng.between(4, 7))
    spaced = " ".join(subscriber[i:i + 2] for i in range(0, len(subscriber), 2))
    return rng.weighted([(f"+{country_code} {area} {subscriber}", 6), (f"0{area} / {subscriber}", 4),
                         (f"(0{area}) {subscriber}", 3), (f"0{area}-{subscriber}", 3),
                         (f"0{area} {spaced}", 2), (f"+{country_code} (0){area} {subscriber}", 2),
                         (f"++{country_code}-{area}-{subscriber}", 1)])


FR_CITIES, FR_STREETS = PLACES["fr cities"], PLACES["fr streets"]


def fr_street(rng):
    kinds = ["rue", "avenue", "bd", "boulevard", "place", "allée", "impasse", "chemin"]
    number = rng.between(1, 180)
    extra = rng.pick(["", "", "", "", "", " bis", " ter"])
    return rng.weighted([(f"{number}{extra}, {rng.pick(kinds)} {rng.pick(FR_STREETS)}", 8),
                         (f"{number}{extra} {rng.pick(kinds)} {rng.pick(FR_STREETS)}", 6),
                         ("Résidence " + rng.pick(["Les Pins", "Le Parc", "Beauséjour", "Les Érables"]), 1)])


def fr_phone(rng, zone):
    groups = " ".join(rng.digits(2) for _ in range(4))
    dotted = groups.replace(" ", ".")
    return rng.weighted([(f"0{zone} {groups}", 8), (f"+33 {zone} {groups}", 4), (f"0{zone}.{dotted}", 2),
                         (f"(33) {zone} {groups}", 1), (f"+33 (0){zone} {groups}", 2)])


BE_CITIES, NL_CITIES, NL_STREET_STEMS = PLACES["be cities"], PLACES["nl cities"], PLACES["nl street stems"]


def nl_street(rng):
    kinds = ["straat", "laan", "weg", "gracht", "plein", "singel", "kade", "dijk", "hof"]
    stem = rng.pick(NL_STREET_STEMS)
    sep = " " if " " in stem or stem[0].islower() else ""
    return f"{stem}{sep}{rng.pick(kinds)} {rng.between(1, 320)}{rng.pick(['', '', '', '', '-A', ' bis', ' II'])}"


def nl_postcode(rng, prefix):
    letters = "ABCDEGHJKLMNPRSTVWXZ"
    return f"{prefix}{rng.digits(2)} {rng.pick(letters)}{rng.pick(letters)}"


NORDIC_CITIES = {code: PLACES[f"{code} cities"] for code in ("se", "no", "dk", "fi")}
NORDIC_STREETS = {  # the first parts from the data file, and the endings a street name takes
    "se": (PLACES["se street stems"], ["gatan", "vägen", "gränd", "backen", "torget", "stigen"]),
    "no": (PLACES["no street stems"], ["gata", "gaten", "veien", "vegen", "bakken", "gate"]),
    "dk": (PLACES["dk street stems"], ["gade", "vej", "stræde", "allé", "torv"]),
    "fi": (PLACES["fi street stems"], ["katu", "tie", "kuja", "polku"]),
}


def nordic_street(rng, code):
    stems, kinds = NORDIC_STREETS[code]
    street = f"{rng.pick(stems)}{rng.pick(kinds)} {rng.between(1, 140)}"
    if code == "fi" and rng.chance(50):
        street += f" {rng.pick('ABCD')} {rng.between(1, 40)}"
    elif code == "se" and rng.chance(20):
        street += f" {rng.pick('ABC')}"
    elif code == "dk" and rng.chance(40):
        street += f", {rng.between(1, 5)}. {rng.pick(['th.', 'tv.', 'mf.'])}"
    return street


def nordic_postal(rng, code, prefix):
    if code == "se":
        digits = (prefix + rng.digits(5))[:5]
        return f"{digits[:3]} {digits[3:]}"
    if code == "fi":
        return (prefix + rng.digits(5))[:5]
    return (prefix + rng.digits(4))[:4]


def pattern_number(rng, pattern):
    """A subscriber number: pattern holds # for digits and any separators, e.g. '## ## ##'."""
    number = "".join(str(rng.below(10)) if c == "#" else c for c in pattern)
    return "5" + number[1:] if number[0] == "0" else number


def grouped_phone(rng, cc, area, pattern):
    number = pattern_number(rng, pattern)
    return rng.weighted([(f"+{cc} {area} {number}", 6), (f"0{area}-{number}", 4),
                         (f"0{area} {number}", 3), (f"+{cc} (0){area} {number}", 1)])


ES_CITIES, ES_STREETS = PLACES["es cities"], PLACES["es streets"]


def es_street(rng, code="es"):
    kinds = ["Calle", "C/", "Avda.", "Avenida", "Paseo", "Plaza", "Pza.", "Carrer"] if code == "es" else \
        ["Calle", "Av.", "Avenida", "Paseo", "Boulevard"]
    flat = rng.pick(["", "", f", {rng.between(1, 8)}º {rng.pick(['A', 'B', 'C', 'izq.', 'dcha.', '1ª', '2ª'])}",
                     f", bajo", f", {rng.between(1, 6)}º"])
    return f"{rng.pick(kinds)} {rng.pick(ES_STREETS)}, {rng.between(1, 250)}{flat}"


def es_phone(rng, area):
    rest = rng.digits(9 - len(area))
    if len(area) == 2:
        body = f"{rest[:3]} {rest[3:5]} {rest[5:]}"
    else:
        body = f"{rest[:2]} {rest[2:4]} {rest[4:]}"
    return rng.weighted([(f"+34 {area} {body}", 5), (f"({area}) {body}", 3), (f"{area} {body}", 3),
                         (f"{area}-{body}", 2), (f"+34-{area}-{rest}", 1)])


IT_CITIES, IT_STREETS = PLACES["it cities"], PLACES["it streets"]


def it_street(rng):
    kinds = ["Via", "Via", "Via", "Viale", "Corso", "Piazza", "Largo", "V.le"]
    sep = rng.pick([" ", ", "])
    suffix = rng.pick(["", "", "", "/A", "/b", " int. 4"])
    return f"{rng.pick(kinds)} {rng.pick(IT_STREETS)}{sep}{rng.between(1, 240)}{suffix}"


class Region:
    def __init__(self, code, weight, country, lang="en"):
        self.code = code
        self.weight = weight
        self.country = country  # weighted (text, weight) pairs
        self.lang = lang


REGIONS = [
    Region("us", 480, [("USA", 60), ("U.S.A.", 14), ("United States", 12), ("US", 4), ("U.S.", 3), ("", 7)]),
    Region("ca", 45, [("Canada", 95), ("CANADA", 5)]),
    Region("uk", 75, [("UK", 40), ("United Kingdom", 25), ("England", 20), ("U.K.", 8), ("Great Britain", 7)]),
    Region("ie", 8, [("Ireland", 85), ("Éire", 5), ("Republic of Ireland", 10)], "en"),
    Region("de", 70, [("Germany", 60), ("Deutschland", 30), ("Federal Republic of Germany", 2), ("BRD", 3), ("F.R.G.", 5)], "de"),
    Region("at", 10, [("Austria", 60), ("Österreich", 40)], "de"),
    Region("ch", 10, [("Switzerland", 55), ("Schweiz", 30), ("Suisse", 15)], "de"),
    Region("fr", 25, [("France", 100)], "fr"),
    Region("be", 9, [("Belgium", 50), ("Belgique", 25), ("België", 25)], "nl"),
    Region("nl", 28, [("The Netherlands", 45), ("Netherlands", 25), ("Holland", 20), ("Nederland", 10)], "nl"),
    Region("se", 20, [("Sweden", 70), ("Sverige", 30)], "sv"),
    Region("no", 10, [("Norway", 75), ("Norge", 25)], "sv"),
    Region("dk", 10, [("Denmark", 70), ("Danmark", 30)], "sv"),
    Region("fi", 12, [("Finland", 80), ("Suomi", 20)], "sv"),
    Region("is", 2, [("Iceland", 80), ("Ísland", 20)], "sv"),
    Region("es", 18, [("Spain", 55), ("España", 45)], "es"),
    Region("pt", 5, [("Portugal", 100)], "pt"),
    Region("br", 8, [("Brazil", 60), ("Brasil", 40)], "pt"),
    Region("it", 18, [("Italy", 65), ("Italia", 35)], "it"),
    Region("au", 38, [("Australia", 100)]),
    Region("nz", 9, [("New Zealand", 90), ("NZ", 10)]),
    Region("za", 7, [("South Africa", 85), ("RSA", 15)]),
    Region("jp", 6, [("Japan", 100)]),
    Region("cz", 5, [("Czech Republic", 100)]),
    Region("pl", 5, [("Poland", 100)]),
    Region("ru", 6, [("Russia", 85), ("Russian Federation", 15)]),
    Region("hu", 3, [("Hungary", 100)]),
    Region("il", 5, [("Israel", 100)]),
    Region("in", 4, [("India", 100)]),
    Region("mx", 3, [("Mexico", 50), ("México", 50)], "es"),
    Region("ar", 3, [("Argentina", 100)], "es"),
    Region("gr", 3, [("Greece", 100)]),
]
REGION_BY_CODE = {r.code: r for r in REGIONS}

PEOPLE = load_data("people.txt")
EN_FIRST, EN_LAST = PEOPLE["en first"], PEOPLE["en last"]
UK_FIRST, UK_LAST = PEOPLE["uk first"], PEOPLE["uk last"]
IE_FIRST, IE_LAST = PEOPLE["ie first"], PEOPLE["ie last"]
DE_FIRST, DE_LAST = PEOPLE["de first"], PEOPLE["de last"]
FR_FIRST, FR_LAST, QC_LAST = PEOPLE["fr first"], PEOPLE["fr last"], PEOPLE["qc last"]
NL_FIRST, NL_LAST = PEOPLE["nl first"], PEOPLE["nl last"]
NORDIC = {code: (PEOPLE[f"{code} first"], PEOPLE[f"{code} last"]) for code in ("se", "no", "dk", "fi")}
IS_FIRST = PEOPLE["is first"]
ES_FIRST, ES_LAST = PEOPLE["es first"], PEOPLE["es last"]
PT_FIRST, PT_LAST = PEOPLE["pt first"], PEOPLE["pt last"]
IT_FIRST, IT_LAST = PEOPLE["it first"], PEOPLE["it last"]
# The regions of the shared form at the end of any_person_name.
PLAIN_NAMES = {code: (PEOPLE[f"{code} first"], PEOPLE[f"{code} last"])
               for code in ("za", "jp", "cz", "pl", "ru", "hu", "il", "in", "gr")}
# People everyone knows, whom the name lists could spell; matched on first and last name.
FAMOUS = set(PEOPLE["famous"])


def famous(name):
    words = [w for w in ascii_fold(name).replace(".", ". ").split() if not w.endswith(".") and
             w not in ("Jr.", "Sr.", "II", "III")]
    return len(words) >= 2 and f"{words[0]} {words[-1]}" in FAMOUS


def person_name(rng, code):
    """A personal name as the person would have typed it, never one of a famous person."""
    while True:
        name = any_person_name(rng, code)
        if not famous(name):
            return name


def any_person_name(rng, code):
    if code in ("us", "ca_en", "au", "nz"):
        first, last = rng.pick(EN_FIRST), rng.pick(EN_LAST)
        style = rng.weighted([("plain", 70), ("middle", 22), ("initials", 3), ("dr", 1), ("jr", 2), ("nick", 2)])
        if style == "middle":
            return f"{first} {rng.pick('ABCDEFGHJKLMNPRSTW')}. {last}"
        if style == "initials":
            return f"{first[0]}. {rng.pick('ABCDEFGHJKLMNPRSTW')}. {last}"
        if style == "dr":
            return f"Dr. {first} {last}"
        if style == "jr":
            return f"{first} {last} {rng.pick(['Jr.', 'III', 'II', 'Sr.'])}"
        return f"{first} {last}"
    if code == "uk":
        first, last = rng.pick(UK_FIRST), rng.pick(UK_LAST)
        if rng.chance(12):
            return f"{first} {rng.pick('ABCDEFGHJKLMNPRSTW')}. {last}"
        if rng.chance(3):
            return f"Dr {first} {last}"
        return f"{first} {last}"
    if code == "ie":
        return f"{rng.pick(IE_FIRST)} {rng.pick(IE_LAST)}"
    if code in ("de", "at", "ch"):
        first, last = rng.pick(DE_FIRST), rng.pick(DE_LAST)
        if rng.chance(3):
            return f"Dr. {first} {last}"
        if rng.chance(3):
            return f"{first} {last}-{rng.pick(DE_LAST)}"
        return f"{first} {last}"
    if code in ("fr", "ca_fr"):
        last = rng.pick(QC_LAST if code == "ca_fr" else FR_LAST)
        return f"{rng.pick(FR_FIRST)} {last}"
    if code == "be":
        if rng.chance(40):
            return f"{rng.pick(FR_FIRST)} {rng.pick(FR_LAST)}"
        return f"{rng.pick(NL_FIRST)} {rng.pick(NL_LAST)}"
    if code == "nl":
        return f"{rng.pick(NL_FIRST)} {rng.pick(NL_LAST)}"
    if code in NORDIC:
        first_names, last_names = NORDIC[code]
        return f"{rng.pick(first_names)} {rng.pick(last_names)}"
    if code == "is":
        first = rng.pick(IS_FIRST)
        father = rng.pick(["Jóns", "Guðmunds", "Sigurðar", "Gunnars", "Ólafs", "Einars", "Kristjáns"])
        suffix = "dóttir" if first in ("Sigríður", "Guðrún", "Kristín", "Anna") else "son"
        return f"{first} {father}{suffix}"
    if code in ("es", "mx", "ar"):
        first, last = rng.pick(ES_FIRST), rng.pick(ES_LAST)
        if code == "es" and rng.chance(45):
            return f"{first} {last} {rng.pick(ES_LAST)}"
        if rng.chance(8):
            return f"{first} {rng.pick(['María', 'Luis', 'Antonio', 'Carlos', 'Manuel'])} {last}"
        return f"{first} {last}"
    if code in ("pt", "br"):
        first, last = rng.pick(PT_FIRST), rng.pick(PT_LAST)
        if rng.chance(40):
            return f"{first} {rng.pick(PT_LAST)} {last}"
        if rng.chance(10):
            return f"{first} {rng.pick(['da', 'dos', 'de'])} {last}"
        return f"{first} {last}"
    if code == "it":
        return f"{rng.pick(IT_FIRST)} {rng.pick(IT_LAST)}"
    first_names, last_names = PLAIN_NAMES[code]
    last = rng.pick(last_names)
    first = rng.pick(first_names)
    if code == "cz" and first in ("Zuzana", "Hana", "Jana", "Lenka"):
        last = {"Novák": "Nováková", "Svoboda": "Svobodová", "Horák": "Horáková", "Král": "Králová",
                "Marek": "Marková", "Beneš": "Benešová"}.get(last, "Nováková")
    if code == "ru" and first in ("Elena", "Olga", "Natalia", "Irina"):
        last += "a"
    if code == "hu" and rng.chance(15):
        return f"{last} {first}"  # family name first, as Hungarians write it
    return f"{first} {last}"


def address(rng, code, company):
    """The postal address of one author as four lines (street, second line, city with post code,
    country) and a function that makes telephone numbers of the same place."""
    lines, phone = ADDRESS_MAKERS[code](rng, code, company)
    country = rng.weighted(REGION_BY_CODE[code].country)
    if country == "England":
        city = lines[2].split(" ")[0].rstrip(",").title()
        country = "Scotland" if city in UK_SCOTTISH else "Wales" if city in UK_WELSH else \
            "Northern Ireland" if city == "Belfast" else country
    return lines + [country], phone


def _us(rng, code, company):
    city = rng.pick(US_CITIES)
    line1 = f"P.O. Box {rng.between(10, 9999)}" if rng.chance(8) else us_street(rng)
    line2 = us_line2(rng, company) if rng.chance(22) else ""
    return [line1, line2, us_cityzip(rng, city)], lambda r: nanp_phone(r, city[3], company)


CA_PROVINCES = {"ON": "Ontario", "QC": "Québec", "BC": "British Columbia"}


def _ca(rng, code, company):
    city = rng.pick(CA_CITIES)
    french = city[1] == "QC"
    line2 = ""
    if rng.chance(15):
        line2 = rng.pick([f"Suite {rng.between(100, 900)}", f"Apt. {rng.between(1, 40)}",
                          f"bureau {rng.between(100, 500)}" if french else f"Unit {rng.between(1, 30)}",
                          f"C.P. {rng.between(100, 9999)}" if french else f"P.O. Box {rng.between(100, 9999)}"])
    postal = ca_postal(rng, city[2])
    province = CA_PROVINCES.get(city[1], city[1])
    cityzip = rng.weighted([(f"{city[0]}, {city[1]} {postal}", 8), (f"{city[0]}, {province}  {postal}", 2),
                            (f"{city[0]} ({city[1]}) {postal}", 2 if french else 0)])
    return [ca_street(rng, french), line2, cityzip], lambda r: nanp_phone(r, city[3], company)


def _uk(rng, code, company):
    city = rng.pick(UK_CITIES)
    line2 = ""
    if rng.chance(30):
        park = f"Unit {rng.between(1, 40)}, {rng.pick(['Enterprise', 'Riverside', 'Station', 'Abbey'])} Business Park"
        line2 = park if company and rng.chance(30) else rng.pick(UK_LOCALITIES)
    postcode = uk_postcode(rng, city[1])
    cityzip = rng.weighted([(f"{city[0]} {postcode}", 12), (f"{city[0]}, {postcode}", 3),
                            (f"{city[0].upper()} {postcode}", 2)])
    return [uk_street(rng), line2, cityzip], lambda r: uk_phone(r, city[2])


IE_PLACES = PLACES["ie places"]


def _ie(rng, code, company):
    city = rng.pick(IE_PLACES)
    return [uk_street(rng), "", city[0]], lambda r: rng_phone(r, "353", city[1], "### ####")


GERMAN_SPEAKING = {"de": (DE_CITIES, "D", 5, "49"), "at": (AT_CITIES, "A", 4, "43"), "ch": (CH_CITIES, "CH", 4, "41")}


def _de(rng, code, company):
    cities, letter, digits, cc = GERMAN_SPEAKING[code]
    city = rng.pick(cities)
    line2 = f"Postfach {rng.between(10, 9999)}" if rng.chance(10) else ""
    postal = (city[1] + rng.digits(digits))[:digits]
    cityzip = rng.weighted([(f"{letter}-{postal} {city[0]}", 6), (f"{postal} {city[0]}", 6),
                            (f"{letter} {postal} {city[0]}", 1)])
    return [de_street(rng), line2, cityzip], lambda r: de_phone(r, city[2], cc)


def _fr(rng, code, company):
    city = rng.pick(FR_CITIES)
    line2 = ""
    if rng.chance(12):
        line2 = rng.pick([f"BP {rng.between(1, 999)}", f"Bâtiment {rng.pick('ABCD')}",
                          f"{rng.between(1, 9)}e étage", f"Cedex {rng.between(1, 20)}"])
    postal = (city[1] + rng.digits(5))[:5]
    name = city[0].upper() if rng.chance(35) else city[0]  # as the post office prints it
    cityzip = rng.weighted([(f"{postal} {name}", 8), (f"F-{postal} {name}", 4)])
    return [fr_street(rng), line2, cityzip], lambda r: fr_phone(r, city[2])


def _be(rng, code, company):
    city = rng.pick(BE_CITIES)
    street = nl_street(rng) if rng.chance(60) else fr_street(rng)
    cityzip = rng.weighted([(f"B-{city[1]} {city[0]}", 6), (f"{city[1]} {city[0]}", 5)])
    return [street, "", cityzip], lambda r: grouped_phone(r, "32", city[2], "### ## ##")


def _nl(rng, code, company):
    city = rng.pick(NL_CITIES)
    street = f"Postbus {rng.between(10, 9999)}" if rng.chance(5) else nl_street(rng)
    postal = nl_postcode(rng, city[1])
    name = city[0].upper() if rng.chance(20) else city[0]
    cityzip = rng.weighted([(f"{postal} {name}", 8), (f"NL-{postal} {name}", 3), (f"{postal}  {name}", 1)])
    pattern = "#######" if len(city[2]) == 2 else "######"
    return [street, "", cityzip], lambda r: grouped_phone(r, "31", city[2], pattern)


NORDIC_FORMS = {  # post box word, country letter, calling code, number pattern
    "se": ("Box", "S", "46", "### ## ##"), "no": ("Postboks", "N", "47", "## ## ##"),
    "dk": ("Postboks", "DK", "45", "## ##"), "fi": ("PL", "FIN", "358", "### ####"),
}


def _nordic(rng, code, company):
    city = rng.pick(NORDIC_CITIES[code])
    box, letter, cc, pattern = NORDIC_FORMS[code]
    street = f"{box} {rng.between(10, 9999)}" if rng.chance(6) else nordic_street(rng, code)
    if code == "fi" and rng.chance(30):
        letter = "SF"
    postal = nordic_postal(rng, code, city[1])
    name = city[0].upper() if code == "se" and rng.chance(30) else city[0]
    cityzip = rng.weighted([(f"{letter}-{postal} {name}", 6), (f"{postal} {name}", 5)])
    if code in ("no", "dk"):  # no trunk prefix there
        return [street, "", cityzip], lambda r: rng_phone(r, cc, city[2], pattern)
    return [street, "", cityzip], lambda r: grouped_phone(r, cc, city[2], pattern)


IS_PLACES, IS_STREETS = PLACES["is places"], PLACES["is streets"]


def _is(rng, code, company):
    city = rng.pick(IS_PLACES)
    street = f"{rng.pick(IS_STREETS)} {rng.between(1, 120)}"
    cityzip = rng.weighted([(f"{city[1]} {city[0]}", 5), (f"IS-{city[1]} {city[0]}", 2)])
    return [street, "", cityzip], lambda r: f"+354 {city[2]}{r.digits(6 - len(city[2]))} {r.digits(4)}"


def _es(rng, code, company):
    city = rng.pick(ES_CITIES)
    postal = (city[1] + rng.digits(5))[:5]
    cityzip = rng.weighted([(f"{postal} {city[0]}", 8), (f"E-{postal} {city[0]}", 3)])
    return [es_street(rng, code), "", cityzip], lambda r: es_phone(r, city[2])


MX_PLACES, AR_PLACES = PLACES["mx places"], PLACES["ar places"]


def _mx(rng, code, company):
    city = rng.pick(MX_PLACES)
    pattern = "#### ####" if len(city[2]) == 1 else "### ####"
    return ([es_street(rng, code), "", f"{city[1]}{rng.digits(3)} {city[0]}"],
            lambda r: rng_phone(r, "52", city[2], pattern))


def _ar(rng, code, company):
    city = rng.pick(AR_PLACES)
    pattern = "####-####" if len(city[2]) == 1 else "##-####"
    return ([es_street(rng, code), "", f"({city[1]}{rng.digits(4 - len(city[1]))}) {city[0]}"],
            lambda r: rng_phone(r, "54", city[2], pattern))


PT_CITIES, PT_STREETS = PLACES["pt cities"], PLACES["pt streets"]
BR_CITIES, BR_STREETS = PLACES["br cities"], PLACES["br streets"]


def _pt(rng, code, company):
    city = rng.pick(PT_CITIES)
    postal = (city[1] + rng.digits(4))[:4] + "-" + rng.digits(3)
    street = f"Rua {rng.pick(PT_STREETS)}, {rng.between(1, 300)}{rng.pick(['', ', 2º Esq.', ', 1º Dto.', ', r/c'])}"
    pattern = "### ####" if len(city[2]) == 2 else "## ## ##"
    return [street, "", f"{postal} {city[0]}"], lambda r: rng_phone(r, "351", city[2], pattern)


def _br(rng, code, company):
    city = rng.pick(BR_CITIES)
    cep = f"{city[2]}{rng.digits(3)}-{rng.digits(3)}"
    cityzip = rng.weighted([(f"{cep} {city[0]} - {city[1]}", 5), (f"{city[0]}, {city[1]} {cep}", 4),
                            (f"{city[0]}/{city[1]} - CEP {cep}", 2)])
    street = (f"{rng.pick(['Rua', 'Av.', 'Avenida', 'Alameda'])} {rng.pick(BR_STREETS)}, {rng.between(1, 3000)}"
              f"{rng.pick(['', ' - cj. 56', ' apto 12', ' - sala 304', ' 2º andar'])}")
    area = city[3]
    return [street, "", cityzip], lambda r: r.weighted([
        (f"+55 {area} {r.between(2, 5)}{r.digits(3)}-{r.digits(4)}", 2),
        (f"(0{area}) {r.between(2, 5)}{r.digits(2)}-{r.digits(4)}", 3)])


def _it(rng, code, company):
    city = rng.pick(IT_CITIES)
    postal = (city[1] + rng.digits(5))[:5]
    cityzip = rng.weighted([(f"{postal} {city[0]}", 5), (f"{postal} {city[0]} ({city[3]})", 4),
                            (f"I-{postal} {city[0]}", 3)])
    area = city[2]
    length = 7 if len(area) <= 3 else 6
    return [it_street(rng), "", cityzip], lambda r: r.weighted([
        (f"+39 {area} {r.digits(length)}", 3), (f"{area}/{r.digits(length)}", 3),
        (f"({area}) {r.digits(3)} {r.digits(4)}", 2), (f"{area}-{r.digits(6)}", 1)])


AU_PLACES, AU_STREETS = PLACES["au places"], PLACES["au streets"]
AU_STATES = {"VIC": "Vic.", "NSW": "N.S.W.", "QLD": "Qld", "WA": "W.A.", "SA": "S.A.", "TAS": "Tas.",
             "ACT": "A.C.T.", "NT": "N.T."}


def _au(rng, code, company):
    city = rng.pick(AU_PLACES)
    kind = rng.pick(["St", "St.", "Rd", "Road", "Pde", "Ave", "Tce", "Hwy", "Cres"])
    street = rng.weighted([(f"{rng.between(1, 300)} {rng.pick(AU_STREETS)} {kind}", 10),
                           (f"Unit {rng.between(1, 30)}, {rng.between(1, 200)} {rng.pick(['Beach', 'Marine'])} Rd", 2),
                           (f"{rng.between(1, 30)}/{rng.between(1, 200)} {rng.pick(['Ocean', 'Park'])} St", 2),
                           (f"PO Box {rng.between(10, 9999)}", 2)])
    state = city[1] if rng.chance(75) else AU_STATES[city[1]]
    cityzip = rng.weighted([(f"{city[0]} {state} {city[2]}", 6), (f"{city[0]}, {state} {city[2]}", 3),
                            (f"{city[0].upper()} {state} {city[2]}", 2)])
    area = city[3]
    return [street, "", cityzip], lambda r: r.weighted([
        (f"(0{area}) 5550 {r.digits(4)}", 5),
        (f"+61 {area} 5550 {r.digits(4)}", 4), (f"0{area} 5550 {r.digits(4)}", 2)])


NZ_PLACES, NZ_STREETS, NZ_SUBURBS = PLACES["nz places"], PLACES["nz streets"], PLACES["nz suburbs"]


def _nz(rng, code, company):
    city = rng.pick(NZ_PLACES)
    street = f"{rng.between(1, 300)} {rng.pick(NZ_STREETS)} {rng.pick(['Street', 'St', 'Road', 'Rd', 'Tce'])}"
    line2 = rng.pick(NZ_SUBURBS) if rng.chance(30) else ""
    cityzip = rng.pick([city[0], f"{city[0]} {rng.between(1, 9)}"])  # postal districts, before postcodes
    area = city[1]
    return [street, line2, cityzip], lambda r: r.weighted([
        (f"+64 {area} 555 {r.digits(4)}", 3), (f"(0{area}) 555-{r.digits(4)}", 3), (f"0{area}-555 {r.digits(4)}", 1)])


ZA_PLACES, ZA_STREETS, ZA_SUBURBS = PLACES["za places"], PLACES["za streets"], PLACES["za suburbs"]


def _za(rng, code, company):
    city = rng.pick(ZA_PLACES)
    street = (f"{rng.between(1, 200)} {rng.pick(ZA_STREETS)} "
              f"{rng.pick(['Street', 'Road', 'Avenue', 'Drive'])}")
    line2 = rng.pick(ZA_SUBURBS) if rng.chance(30) else ""
    area = city[2]
    return [street, line2, f"{city[0]} {city[1]}"], lambda r: r.weighted([
        (f"+27 {area} 555 {r.digits(4)}", 3), (f"(0{area}) 555-{r.digits(4)}", 3)])


JP_PLACES, JP_DISTRICTS = PLACES["jp places"], PLACES["jp districts"]


def _jp(rng, code, company):
    city = rng.pick(JP_PLACES)
    district = rng.pick(JP_DISTRICTS)
    block = f"{rng.between(1, 5)}-{rng.between(1, 30)}-{rng.between(1, 20)}"
    street = f"{block} {rng.pick(['Nishi-Ikebukuro', 'Umeda', 'Sakae', 'Nakano', district])}"
    line2 = rng.pick(["", f"{district}-ku", f"{rng.pick(['Sunrise', 'Green', 'Royal'])} Bldg. {rng.between(2, 9)}F"])
    cityzip = f"{city[0]} {city[1]}{rng.digits(3 - len(city[1]))}-{rng.digits(4)}"
    area = city[2]
    return [street, line2, cityzip], lambda r: f"+81 {area} {r.digits(6 - len(area))}-{r.digits(4)}"


CZ_PLACES, CZ_STREETS = PLACES["cz places"], PLACES["cz streets"]


def _cz(rng, code, company):
    city = rng.pick(CZ_PLACES)
    cityzip = rng.weighted([(f"{city[1]} {rng.digits(2)} {city[0]}", 5),
                            (f"CZ-{city[1]} {rng.digits(2)} {city[0]}", 3)])
    area = city[2]
    return ([f"{rng.pick(CZ_STREETS)} {rng.between(1, 150)}", "", cityzip],
            lambda r: f"+420 {area} {r.digits(8 - len(area))[:4]} {r.digits(4)}")


PL_PLACES, PL_STREETS = PLACES["pl places"], PLACES["pl streets"]


def _pl(rng, code, company):
    city = rng.pick(PL_PLACES)
    street = f"ul. {rng.pick(PL_STREETS)} {rng.between(1, 150)}{rng.pick(['', '/' + str(rng.between(1, 40))])}"
    area = city[2]
    return [street, "", f"{city[1]}-{rng.digits(3)} {city[0]}"], lambda r: r.weighted([
        (f"+48 {area} {r.digits(3)} {r.digits(2)} {r.digits(2)}", 3),
        (f"(0-{area}) {r.digits(3)}-{r.digits(2)}-{r.digits(2)}", 2)])


RU_PLACES, RU_STREETS = PLACES["ru places"], PLACES["ru streets"]


def _ru(rng, code, company):
    city = rng.pick(RU_PLACES)
    street = f"ul. {rng.pick(RU_STREETS)}, {rng.between(1, 120)}-{rng.between(1, 200)}"
    index = city[1] + rng.digits(6 - len(city[1]))
    cityzip = rng.pick([f"{city[0]} {index}", f"{index} {city[0]}"])
    return [street, "", cityzip], lambda r: f"+7 {city[2]} {r.digits(3)}-{r.digits(2)}-{r.digits(2)}"


HU_PLACES, HU_STREETS = PLACES["hu places"], PLACES["hu streets"]


def _hu(rng, code, company):
    city = rng.pick(HU_PLACES)
    street = f"{rng.pick(HU_STREETS)} {rng.pick(['utca', 'út', 'u.'])} {rng.between(1, 150)}."
    postal = (city[1] + rng.digits(4))[:4]
    cityzip = rng.pick([f"H-{postal} {city[0]}", f"{city[0]}, {postal}"])
    area = city[2]
    return [street, "", cityzip], lambda r: f"+36 {area} {r.digits(3)} {r.digits(4 if len(area) == 1 else 3)}"


IL_PLACES, IL_STREETS = PLACES["il places"], PLACES["il streets"]


def _il(rng, code, company):
    city = rng.pick(IL_PLACES)
    street = f"{rng.between(1, 150)} {rng.pick(IL_STREETS)} St."
    area = city[2]
    return [street, "", f"{city[0]} {city[1]}{rng.digits(3)}"], lambda r: r.weighted([
        (f"+972 {area} 555 {r.digits(4)}", 2), (f"0{area}-555{r.digits(4)}", 2)])


IN_PLACES, IN_STREETS, IN_LOCALITIES = PLACES["in places"], PLACES["in streets"], PLACES["in localities"]


def _in(rng, code, company):
    city = rng.pick(IN_PLACES)
    street = f"{rng.between(1, 400)}, {rng.pick(IN_STREETS)}"
    line2 = rng.pick(IN_LOCALITIES) if rng.chance(40) else ""
    return ([street, line2, f"{city[0]} {city[1]} {rng.digits(3)}"],
            lambda r: f"+91 {city[2]} {r.digits(3)} {r.digits(4)}")


GR_PLACES, GR_STREETS = PLACES["gr places"], PLACES["gr streets"]


def _gr(rng, code, company):
    city = rng.pick(GR_PLACES)
    street = f"{rng.pick(GR_STREETS)} {rng.between(1, 150)}"
    cityzip = rng.pick([f"{city[0]} {city[1]}{rng.digits(1)} {rng.digits(2)}", f"{city[1]}{rng.digits(3)} {city[0]}"])
    area = city[2]
    return [street, "", cityzip], lambda r: f"+30 {area} {r.digits(7 if len(area) == 1 else 6)}"


ADDRESS_MAKERS = {"us": _us, "ca": _ca, "uk": _uk, "ie": _ie, "de": _de, "at": _de, "ch": _de, "fr": _fr,
                  "be": _be, "nl": _nl, "se": _nordic, "no": _nordic, "dk": _nordic, "fi": _nordic, "is": _is,
                  "es": _es, "mx": _mx, "ar": _ar, "pt": _pt, "br": _br, "it": _it, "au": _au, "nz": _nz,
                  "za": _za, "jp": _jp, "cz": _cz, "pl": _pl, "ru": _ru, "hu": _hu, "il": _il, "in": _in,
                  "gr": _gr}


def rng_phone(rng, cc, area, pattern):
    number = pattern_number(rng, pattern)
    return rng.weighted([(f"+{cc} {area} {number}", 5), (f"({area}) {number}", 2), (f"0{area} {number}", 2)])


# ---------------------------------------------------------------------------------------------
# Companies

COMPANY_NAMES = load_data("companies.txt")
COMPANY_WORDS, COMPANY_PAIRS, ODD_COMPANIES = (COMPANY_NAMES["words"], COMPANY_NAMES["pairs"],
                                               COMPANY_NAMES["odd"])
LOCAL_COMPANIES = lists_named(COMPANY_NAMES, "local ")
# Initials that name well-known firms.
KNOWN_INITIALS = set(COMPANY_NAMES["known initials"])

COMPANY_KINDS = {
    "en": [("Software", 30), ("Systems", 8), ("Software Inc.", 5), ("Software, Inc.", 2), ("Inc.", 2),
           ("Labs", 4), ("Computing", 4), ("Development", 4), ("Technologies", 2), ("Consulting", 2),
           ("Shareware", 4), ("Productions", 2), ("Solutions", 2), ("Design", 2), ("Data", 1),
           ("Research", 1), ("Enterprises", 2), ("Software Co.", 1), ("LLC", 1), ("Software LLC", 1),
           ("Software Ltd", 3), ("Ltd.", 1), ("Software Pty Ltd", 1), ("Games", 3), ("Works", 2)],
    "de": [("Software", 10), ("Software GmbH", 8), ("GmbH", 3), ("EDV-Beratung", 2), ("Softwareentwicklung", 3),
           ("Datentechnik", 2), ("& Partner", 1), ("OHG", 1), ("GbR", 1), ("Systemhaus", 1), ("Informatik AG", 1)],
    "fr": [("Logiciels", 6), ("SARL", 4), ("Informatique", 6), ("Software", 4), ("Développement", 2), ("S.A.", 1)],
    "nl": [("Software", 10), ("B.V.", 4), ("Software B.V.", 3), ("Automatisering", 3), ("Informatica", 2), ("VOF", 1)],
    "sv": [("AB", 5), ("Data AB", 3), ("Software AB", 3), ("Software", 6), ("HB", 1), ("Oy", 1), ("A/S", 1), ("ApS", 1)],
    "es": [("S.L.", 5), ("Software", 5), ("Informática", 4), ("S.A.", 1), ("Soluciones", 1)],
    "pt": [("Lda.", 3), ("Informática", 5), ("Software", 5), ("Sistemas", 2)],
    "it": [("S.r.l.", 5), ("Software", 6), ("Informatica", 5), ("S.n.c.", 2)],
}

AMERICAN_FORMS = ("Inc.", "LLC", "Co.")
BRITISH_FORMS = ("Ltd", "Ltd.")


def company_kind(rng, lang, region):
    """A company's kind or legal form, as companies of its country write it."""
    while True:
        kind = rng.weighted(COMPANY_KINDS.get(lang, COMPANY_KINDS["en"]))
        last = kind.split()[-1]
        if last in AMERICAN_FORMS and region not in ("us", "ca"):
            continue
        if last in BRITISH_FORMS and region not in ("uk", "ie", "au", "nz", "za", "in"):
            continue
        if kind.endswith("Pty Ltd") and region != "au":
            continue
        return kind


def invented_word(rng):
    starts = ["Kel", "Vor", "Zan", "Tri", "Mar", "Quel", "Dor", "Bel", "Ard", "Syl", "Cor", "Fen", "Lor",
              "Mir", "Nor", "Pal", "Ros", "Tal", "Ven", "Wyn", "Ax", "Ev", "Om", "Ul", "Is"]
    middles = ["a", "i", "o", "e", "u", "ar", "el", "in", "on", "ev", "ith", "ab", "ur"]
    ends = ["on", "ix", "is", "ex", "ia", "ar", "ium", "el", "yn", "ora", "ax", "ent", "ic", "os", "ea"]
    return rng.pick(starts) + (rng.pick(middles) if rng.chance(50) else "") + rng.pick(ends)


def company_name(rng, lang, surname, taken, region):
    """A company name that no other company of the directory has, unless every try is taken."""
    for _ in range(NAME_TRIES):
        name = any_company_name(rng, lang, surname, region)
        if name not in taken:
            taken[name] = True
            return name
    return name


def any_company_name(rng, lang, surname, region):
    style = rng.weighted([("word", 38), ("joined", 10), ("surname", 16), ("initials", 6), ("pair", 8),
                          ("invented", 9), ("two", 2), ("assoc", 1), ("digit", 3), ("odd", 1), ("local", 3)])
    if style == "word":
        return f"{rng.pick(COMPANY_WORDS)} {company_kind(rng, lang, region)}"
    if style == "joined":
        return rng.pick(COMPANY_WORDS) + rng.pick(["Soft", "soft", "Ware", "ware", "Works", "Logic",
                                                   "Tech", "Bytes", "Code", "Data", "Bits"])
    if style == "surname":
        return f"{surname} {company_kind(rng, lang, region)}"
    if style == "initials":
        while True:
            initials = "".join(rng.pick("ABCDFGHJKLMNPRSTW") for _ in range(3))
            if initials not in KNOWN_INITIALS:
                return f"{initials} {company_kind(rng, lang, region)}"
    if style == "pair":
        return f"{rng.pick(COMPANY_PAIRS)} {company_kind(rng, lang, region)}"
    if style == "invented":
        return f"{invented_word(rng)} {company_kind(rng, lang, region)}"
    if style == "two":
        return f"{surname} & {rng.pick(EN_LAST if lang == 'en' else DE_LAST if lang == 'de' else FR_LAST)}"
    if style == "assoc":
        return f"{surname} & Associates"
    if style == "digit":
        return rng.pick(DIGIT_COMPANIES)
    if style == "odd":
        return rng.pick(ODD_COMPANIES)
    return rng.pick(LOCAL_COMPANIES.get(lang, LOCAL_COMPANIES["en"]))


# ---------------------------------------------------------------------------------------------
# Web sites: personal pages at a provider, a company's own host, a few on FTP servers.

ISP_HOSTS = ["members.example.net", "home.example.com", "www.example.net", "users.example.org",
             "www.example.org", "homepages.example.com", "people.example.net", "web.example.com",
             "pages.example.org", "www.example.com", "hometown.example.net", "community.example.org"]
TLDS = ["com", "com", "com", "net", "org"]


class Site:
    """A web site address taken apart, so that product addresses can be made on it."""

    def __init__(self, scheme, host, path, slash):
        self.scheme, self.host, self.path, self.slash = scheme, host, path, slash

    def text(self):
        tail = self.path + ("/" if self.slash and not self.path.endswith("/") else "")
        return f"{self.scheme}://{self.host}{tail}"

    def base(self):
        """The address a file on the site is appended to, always ending in a slash."""
        text = self.text()
        return text if text.endswith("/") else text + "/"


def user_name(rng, person):
    words = [w for w in ascii_fold(person).lower().replace("-", " ").replace(".", " ").split()
             if w not in ("dr", "jr", "sr", "ii", "iii")]
    if not words:
        return "user"
    first, last = words[0], "".join(c for c in words[-1] if c.isalnum())
    name = rng.weighted([(first[0] + last, 10), (first + last[0], 2), (first + "." + last, 2),
                         (first + "_" + last, 1), (last, 3), (last + first[0], 1), (first, 1)])
    return name if len(name) <= 16 else first[0] + last[:15]


KIND_WORDS = {w.lower() for kinds in COMPANY_KINDS.values() for kind, _ in kinds for w in kind.split()} | \
    {"&", "and", "co.", "the"}


def company_host(rng, company):
    """The host-name part a company would have chosen: its name without the legal form."""
    parts = [w for w in company.split() if w.lower() not in KIND_WORDS]
    if not parts:
        parts = company.split()[:1]
    name = slug(" ".join(parts[:2])) or "soft"
    if len(name) > 16:
        name = slug(parts[0]) or name[:16]
    if rng.chance(20) and not name.endswith("soft"):
        name += rng.pick(["soft", "sw", "software"])
    return name


def make_site(rng, person, company):
    # Every site has a scheme the browser opens; the draw of the fourth kind, once sites without
    # a scheme, stays so that the rest of the directory comes out as before.
    scheme = rng.weighted([("http", 950), ("https", 15), ("ftp", 20), ("", 15)]) or "http"
    if scheme == "ftp":
        user = user_name(rng, person)
        host = rng.pick(["ftp.example.net", "ftp.example.com", "ftp.example.org"])
        return Site(scheme, host, rng.pick([f"/pub/users/{user}", f"/pub/{user}", f"/users/{user}/pub"]),
                    rng.chance(70))
    if company and rng.chance(65):
        name = company_host(rng, company)
        tld = rng.pick(TLDS)
        form = rng.weighted([("sub", 5), ("wwwsub", 3), ("path", 4)])
        if form == "sub":
            return Site(scheme, f"{name}.example.{tld}", "", rng.chance(70))
        if form == "wwwsub":
            return Site(scheme, f"www.{name}.example.{tld}", "", rng.chance(70))
        return Site(scheme, f"www.example.{tld}", f"/{name}", rng.chance(60))
    user = user_name(rng, person)
    host = rng.pick(ISP_HOSTS)
    # The last form is a numbered page in a themed neighbourhood of a free host.
    neighbourhood = rng.pick(["SiliconValley", "Heartland", "Broadway", "Athens", "Tokyo", "Paris"])
    path = rng.weighted([(f"/~{user}", 8), (f"/{user}", 5), (f"/users/{user[0]}/{user}", 2),
                         (f"/~{user}/software", 2), (f"/{user}/shareware", 1), (f"/home/{user}", 1),
                         (f"/{neighbourhood}/{rng.between(1000, 9999)}", 1)])
    return Site(scheme, host, path, rng.chance(62))


# ---------------------------------------------------------------------------------------------
# Products

PRODUCT_WORDS = load_data("products.txt")


def concepts(rows):
    """The kinds of product of one category from its rows of (id, nouns, ..., stems ...,
    description; ..., keywords ...)."""
    out = {}
    for cid, nouns, stems, lines, keys in rows:
        out[cid] = dict(nouns=[n.strip() for n in nouns.split(",")], stems=stems.split(),
                        lines=[l.strip() for l in lines.split(";")], keys=keys.split())
    return out


def with_concepts(categories):
    """The categories, each given its kinds of product from the data file."""
    for key, category in categories.items():
        category["concepts"] = concepts(PRODUCT_WORDS[f"category {key}"])
    return categories


# Each category: its weight among all products, optionally the platforms its products run on
# (otherwise the author's), and its kinds of product: names, name stems, descriptions, keywords.
CATEGORIES = with_concepts({
    "disk": dict(w=55), "files": dict(w=45), "system": dict(w=70), "internet": dict(w=70),
    "html": dict(w=35), "web": dict(w=28, plat=[(WEB, 50), (WEB | UNIX, 30), (UNIX, 5), (WEB | WIN, 8), (0, 7)]),
    "programming": dict(w=60), "office": dict(w=65), "finance": dict(w=35), "education": dict(w=50),
    "home": dict(w=60), "graphics": dict(w=55), "sound": dict(w=40), "games": dict(w=120),
    "desktop": dict(w=45), "business": dict(w=30),
    "mac": dict(w=20, plat=[(MAC, 80), (MAC | WIN, 12), (0, 5), (MAC | UNIX, 3)]),
    "unix": dict(w=20, plat=[(UNIX, 65), (UNIX | WEB, 12), (UNIX | WIN, 10), (0, 5), (UNIX | MAC, 4), (63, 4)]),
    "os2": dict(w=12, plat=[(OS2, 70), (OS2 | WIN, 20), (DOS | WIN | OS2, 10)]),
})

TAILS, ADJECTIVES = PRODUCT_WORDS["tails"], PRODUCT_WORDS["adjectives"]
EDITIONS = [(" Pro", 10), (" Plus", 10), (" Deluxe", 5), (" Gold", 3), (" Lite", 4), (" 32", 4), (" 95", 3),
            (" 98", 4), (" 2000", 6), (" II", 4), (" 3", 3), (" for Windows", 4), (" SE", 2),
            (" Professional", 3), (" Light", 1), (" Jr.", 1), ("!", 1), ("™", 2), (" XL", 1), (" NT", 1),
            (" Personal Edition", 1), (" 3D", 2), (" 4.0", 1)]
GAME_ADJ, GAME_PLACES = PRODUCT_WORDS["game adjectives"], PRODUCT_WORDS["game places"]
# Names in the author's language, as (name, category, kind of product).
LOCAL_NAMES = lists_named(PRODUCT_WORDS, "local names ")


def grouped_lines(rows):
    """{"category/kind": [descriptions]} from rows of ("category/kind", description)."""
    lines = {}
    for key, line in rows:
        lines.setdefault(key, []).append(line)
    return lines


# Descriptions in the author's language, by category and kind of product.
LOCAL_LINES = {lang: grouped_lines(rows) for lang, rows in lists_named(PRODUCT_WORDS, "local lines ").items()}
LOCAL_KEYWORD = {"de": "deutsch", "fr": "français", "es": "español", "it": "italiano", "nl": "nederlands",
                 "sv": "svenska", "pt": "português"}
# Names of well-known programs that the name parts could spell; never used.
TAKEN = set(PRODUCT_WORDS["taken"])

PROFILES = {
    "win": dict(w=45, plat=[(WIN, 70), (DOS | WIN, 12), (WIN | OS2, 4), (WIN | MAC, 4), (0, 5),
                            (WIN | UNIX, 2), (WIN | WEB, 2), (DOS | WIN | OS2, 1)], boost={}),
    "dos": dict(w=12, plat=[(DOS, 65), (DOS | WIN, 20), (DOS | OS2, 5), (0, 6), (DOS | WIN | OS2, 4)],
                boost={"disk": 2, "files": 2, "games": 1.5, "mac": 0, "web": 0, "html": 0}),
    "windos": dict(w=15, plat=[(DOS | WIN, 40), (WIN, 30), (DOS, 20), (DOS | WIN | OS2, 5), (0, 5)], boost={}),
    "mac": dict(w=8, plat=[(MAC, 75), (MAC | WIN, 15), (0, 6), (MAC | UNIX, 4)], boost={"mac": 8, "os2": 0}),
    "unix": dict(w=5, plat=[(UNIX, 60), (UNIX | WEB, 12), (UNIX | WIN, 10), (UNIX | MAC, 6), (0, 6), (63, 6)],
                 boost={"unix": 8, "web": 3, "os2": 0}),
    "web": dict(w=5, plat=[(WEB, 55), (WEB | UNIX, 25), (WEB | WIN, 8), (0, 7), (63, 5)],
                boost={"web": 10, "html": 3, "internet": 2, "os2": 0}),
    "os2": dict(w=4, plat=[(OS2, 55), (OS2 | WIN, 25), (DOS | WIN | OS2, 15), (0, 5)], boost={"os2": 10}),
    "multi": dict(w=6, plat=[(63, 20), (DOS | WIN | MAC | UNIX, 10), (WIN | MAC | UNIX, 15), (DOS | WIN | MAC, 10),
                             (DOS | WIN | OS2 | MAC, 10), (WIN | MAC, 15), (WIN | UNIX, 10), (0, 10)], boost={}),
}
# Categories whose products can live on the web itself.
WEB_CATEGORIES = ("web", "html", "internet", "unix")
PLATFORM_PHRASES = {
    DOS: ["for DOS", "for MS-DOS", "for DOS"], WIN: ["for Windows", "for Windows 95/98", "for Windows 95/98/NT",
                                                     "for Win32", "for Windows 3.1", "for Windows 95"],
    DOS | WIN: ["for DOS and Windows"], OS2: ["for OS/2", "for OS/2 Warp"], WIN | OS2: ["for Windows and OS/2"],
    DOS | WIN | OS2: ["for DOS, Windows and OS/2"], MAC: ["for the Macintosh", "for Mac OS", "for the Mac"],
    WIN | MAC: ["for Windows and Macintosh", "for Mac and PC"], UNIX: ["for Unix", "for Linux", "for Unix and Linux"],
    WIN | UNIX: ["for Windows and Linux"], MAC | UNIX: ["for Mac and Unix"], WEB: ["(Java applet)", "for web sites"],
    WEB | UNIX: ["(Perl CGI script)", "for Unix web servers"], 63: ["in Java, runs anywhere"],
}


def camel(*parts):
    return "".join(p[:1].upper() + p[1:] for p in parts)


WINDOWS_EDITIONS = (" 32", " 95", " 98", " for Windows", " NT")


def edition(rng, machines):
    while True:
        text = rng.weighted(EDITIONS)
        if text not in WINDOWS_EDITIONS or machines & WIN:
            return text


def product_name(rng, cat_key, concept, machines):
    nouns, stems = concept["nouns"], concept["stems"]
    if cat_key == "games":
        noun = rng.pick(nouns)
        style = rng.weighted([("adjnoun", 55), ("of", 12), ("camel", 10), ("brand", 10), ("plain", 8), ("special", 1)])
        if style == "adjnoun":
            name = f"{rng.pick(GAME_ADJ)} {noun}"
        elif style == "of":
            name = f"{noun if ' ' not in noun else 'Quest'} of {rng.pick(GAME_PLACES)}"
        elif style == "camel":
            name = camel(rng.pick(GAME_ADJ), noun.replace(" ", "").lower())
        elif style == "brand":
            name = f"{invented_word(rng)} {noun}"
        elif style == "plain":
            return noun + rng.pick([" Deluxe", " 2000", " Gold", " Plus", " 3D", " Master"] +
                                   ([" for Windows", " 95"] if machines & WIN else []))
        else:
            name = rng.pick(GAME_SPECIAL_STARTS).format(n=noun)
        if rng.chance(18):
            name += rng.pick([" II", " 2", " 3D", " Deluxe", ": The Return", " Gold", " 2000", " Plus", " XL"] +
                             ([" 95"] if machines & WIN else []))
        return name
    style = rng.weighted([("camel", 280), ("spaced", 60), ("adjnoun", 260), ("noun", 120), ("brand", 100),
                          ("brandnoun", 140), ("special", 5)])
    if style == "camel":
        name = camel(rng.pick(stems), rng.pick(TAILS))
    elif style == "spaced":
        name = f"{rng.pick(stems)} {rng.pick(TAILS)}"
    elif style == "adjnoun":
        name = f"{rng.pick(ADJECTIVES)} {rng.pick(nouns)}"
    elif style == "noun":
        return rng.pick(nouns) + edition(rng, machines)
    elif style == "brand":
        name = invented_word(rng) + rng.pick(["", "", "", " " + rng.pick(stems)])
    elif style == "brandnoun":
        name = f"{invented_word(rng)} {rng.pick(nouns)}"
    else:
        stem = rng.pick(stems)
        name = rng.pick(SPECIAL_STARTS).format(n=rng.pick(nouns), s=stem, S=camel(stem) + rng.pick(TAILS).lower())
    if rng.chance(20):
        name += edition(rng, machines)
    return name


def keywords(rng, concept, lang, machines):
    pool = concept["keys"]
    chosen = []
    for _ in range(rng.between(2, 6)):
        word = rng.pick(pool)
        if word not in chosen:
            chosen.append(word)
    if machines & WIN and rng.chance(15):
        chosen.append(rng.pick(["windows", "win95", "win98", "win32", "nt"]))
    if machines & DOS and rng.chance(15):
        chosen.append("dos")
    if machines & MAC and rng.chance(20) and "mac" not in chosen:
        chosen.append("mac")
    if lang in LOCAL_KEYWORD and rng.chance(30):
        chosen.append(LOCAL_KEYWORD[lang])
    if rng.chance(6):
        chosen.append(rng.pick(["freeware", "shareware", "y2k", "euro", "utility", "tool"]))
    style = rng.weighted([("space", 70), ("comma", 20), ("bare", 5), ("semi", 3), ("caps", 2)])
    if style == "comma":
        return ", ".join(chosen)
    if style == "bare":
        return ",".join(chosen)
    if style == "semi":
        return "; ".join(chosen)
    if style == "caps":
        return " ".join(capitalise(w) for w in chosen)
    return " ".join(chosen)


def one_liner(rng, concept, local_lines, machines):
    if local_lines and rng.chance(40):
        return rng.pick(local_lines)
    text = rng.pick(concept["lines"])
    phrases = PLATFORM_PHRASES.get(machines)
    if phrases and " for " not in text and not text.endswith(")") and "Windows" not in text and rng.chance(55):
        text += " " + rng.pick(phrases)
    if rng.chance(2):
        text += rng.pick(["!", " - now Y2K compliant", " (freeware)", " – new version", "…", " with free updates"])
    return text


def file_name(rng, name):
    """The file part of a product's address: the whole name, or cut to DOS's eight letters."""
    full = slug(name) or "product"
    return full if rng.chance(55) else full[:8]


def product_url(rng, site, name):
    """The product's homepage: mostly absolute, often relative to the author's site."""
    file = file_name(rng, name)
    if rng.chance(8):
        return ""
    if site is None:
        # Without a site to resolve against, an address is always absolute.
        if rng.chance(1):
            return f"http://www.example.com/{file}.html"
        return absolute_elsewhere(rng, file, empty_draw_takes_port=True)
    if rng.chance(42) and site.scheme != "ftp":
        rel = rng.weighted([(f"{file}.html", 6), (f"{file}.htm", 4), (f"{file}/", 3), (f"products/{file}.html", 2),
                            (f"software/{file}.htm", 1), (f"{file}/index.html", 2), (f"index.html#{file}", 1),
                            (f"download.html#{file}", 1)])
        # On a site without its slash the file name runs into the site's last folder; on a site
        # without a folder it would run into the host, so the address starts at the root.
        if site.text().endswith("/") or (rng.chance(12) and site.path):
            return rel
        return "/" + rel
    if rng.chance(80):
        if site.scheme == "ftp":
            return site.base() + f"{file[:8]}.zip"
        return site.base() + rng.weighted([(f"{file}.html", 6), (f"{file}.htm", 4), (f"{file}/", 3),
                                           (f"software/{file}.html", 2), (f"download/{file[:8]}.zip", 1)])
    return absolute_elsewhere(rng, file)


def absolute_elsewhere(rng, file, empty_draw_takes_port=False):
    """An address on another host."""
    # The empty draw gives http:// too (an address without a scheme would be taken for one
    # relative to the author's site, which the build refuses); it stays a draw of its own, and
    # draws a port only where it always has, so that every later draw, and so the rest of the
    # directory, comes out of the seed as before.
    drawn = rng.weighted([("http://", 80), ("ftp://", 10), ("https://", 4), ("", 6)])
    scheme = drawn or "http://"
    tld = rng.pick(TLDS)
    if scheme == "ftp://":
        area = rng.pick(["msdos", "win95", "win3", "mac", "os2", "linux", "shareware"])
        group = rng.pick(["util", "games", "graphics", "misc", "net"])
        return f"ftp://ftp.example.{tld}/pub/{area}/{group}/{file[:8]}.zip"
    host = rng.pick(["www", "download", "files", "shareware"]) + f".example.{tld}"
    if (drawn or empty_draw_takes_port) and rng.chance(2):
        host += ":8080"
    folder = rng.pick(["", "shareware/", "software/", "dl/", "programs/"])
    return f"{scheme}{host}/{folder}{file}{rng.pick(['.html', '.htm', '/', '.zip'])}"


def graphic(rng, site, name):
    icon = slug(name)[:8] or "icon"
    if site is None or site.scheme == "ftp" or rng.chance(42):
        return "" if rng.chance(92) else f"http://icons.example.org/{icon}.gif"
    folder = rng.pick(["", "images/", "img/", "icons/", "gif/", "pics/"])
    return site.base() + f"{folder}{icon}{rng.pick(['.gif', '.gif', '.gif', '.GIF', '32.gif'])}"


# ---------------------------------------------------------------------------------------------
# Planted cases: what the sample holds so that the coverage test of tests/tools/directory_test.cpp
# (CoversEveryPathOfTheBrowser) finds every path of the browser. Each names the rows of that test
# it serves.

# "company that sorts below \"0\"": companies as some authors typed them, which sort before "0"
# and so stay out of company order. One author in a hundred draws one; plant_cases hands them out.
LOW_COMPANIES = ["(none)", "-", "--", ".", "#1 Software", "&Co Software", "'Ol Hickory Software",
                 "...and More Software", "*Starlight*", "(private)", "- none -", "!Boost Software",
                 "(Freeware author)", "+Plus Systems", "\"Best\" Software", "/usr/local Software"]
# "company beginning with a digit": one of any_company_name's styles.
DIGIT_COMPANIES = ["1st Choice Software", "2B Software", "3rd Planet Systems", "4Kids Games", "24/7 Solutions",
                   "42 Software", "7 Seas Software", "99 Bottles Software", "1001 Nights Games",
                   "360 Degrees Software", "3-D Workshop", "8-Bit Heaven", "2nd Opinion Software",
                   "64K Software", "0-9 Solutions"]
# "product name beginning with a digit", "product name beginning with a sign": names that begin so,
# as a few authors chose to come first in lists; one of product_name's styles, for games the second.
SPECIAL_STARTS = ["3D {n}", "4-in-1 {n}", "1st Class {n}", "7th Sense {n}", "@{S}", "$ave {n}", "'Puter {n}",
                  "#{s}", "!{s}", "(Yet Another) {n}", "e{S}", "i{S}", "x{S}", "my{S}", "The {n}", "101 {n}",
                  "1-2-3 {n}", "2{S}"]
GAME_SPECIAL_STARTS = ["3D {n}", "4-in-1 {n}", "101 {n}", "'Puter {n}", "The {n}"]


def plant_cases(authors, low_takers, rng):
    """Plants what the draw alone does not make certain, once the authors have their ids and
    product counts; low_takers are the authors who drew a company of LOW_COMPANIES."""
    # "company that sorts below \"0\"": those who drew one get them in turn; what is left over goes
    # to authors without a company.
    low = list(LOW_COMPANIES)
    for a in low_takers[:len(low)]:
        a.company = low.pop(0)
    for a in authors:
        if not low:
            break
        if not a.company and rng.chance(3):
            a.company = low.pop(0)
    # "namesakes with different ids": different people, different numbers, the same name.
    americans = [a for a in authors if a.region == "us" and not a.company and a.name.count(" ") == 1]
    for first, second in zip(americans[10:13], americans[400:403]):
        second.name = first.name
    # "seq of three digits": one shareware house with more than a hundred titles.
    house = max(authors, key=lambda a: (a.company.endswith(("Software", "Shareware")) and a.region == "us" and
                                        a.site is not None, a.id % 7, a.id))
    house.product_count = 104
    house.profile = "win"


# The rows the draws cover through forms kept for them, and where each is drawn:
#   "company of three or more authors": the companies of several authors (build_directory)
#   "https:// website", "ftp:// website": make_site's schemes
#   "empty first address line before a filled one", "address of only city and country",
#       "no address at all": thin_address
#   "three-digit id", "four-digit id": the registration numbers (build_directory)
#   "author with twelve or more products": product_counts
#   "relative address from the root on a site without a slash": product_url
#   "every platform (63)": the platforms of PROFILES and of the unix category
#   "byte from 80 to 9F (such as the euro sign)": the edition "™" (EDITIONS), one_liner's endings
#       and the euro converter's description in gen_directory/products.txt


# ---------------------------------------------------------------------------------------------
# The directory

class Author:
    def __init__(self):
        self.id = 0
        self.name = self.company = ""
        self.site = None
        self.address = ["", "", "", ""]
        self.phone = self.fax = ""
        self.region = "us"
        self.lang = "en"
        self.phone_maker = None  # makes further numbers of the author's place
        self.profile = "win"
        self.product_count = 0
        self.products = []

    def row(self):
        return [str(self.id), self.name, self.company, self.site.text() if self.site else ""] + \
            self.address + [self.phone, self.fax]


def thin_address(rng, lines):
    """Leaves some lines out, as many authors did."""
    line1, line2, cityzip, country = lines
    form = rng.weighted([("full", 80), ("box2", 3), ("citycountry", 6), ("country", 2), ("none", 3),
                         ("nocountry", 3), ("nocity", 1), ("line2only", 1)])
    if form == "box2":
        return ["", line2 or f"P.O. Box {rng.between(10, 9999)}", cityzip, country]
    if form == "citycountry":
        return ["", "", cityzip, country]
    if form == "country":
        return ["", "", "", country]
    if form == "none":
        return ["", "", "", ""]
    if form == "nocountry":
        return [line1, line2, cityzip, ""]
    if form == "nocity":
        return [line1, line2, "", country]
    if form == "line2only":
        return ["", line2 or line1, "", country]
    return [line1, line2, cityzip, country]


def surname_of(name):
    parts = [p for p in name.split() if p not in ("Jr.", "Sr.", "II", "III", "Dr.", "Dr")]
    return parts[-1] if parts else name


def make_author(rng, region_code, company):
    a = Author()
    region = REGION_BY_CODE[region_code]
    a.region = region_code
    name_code = region_code
    a.address, phone = address(rng, region_code, bool(company))
    if region_code == "ca":
        name_code = "ca_fr" if any(c in a.address[2] for c in ("QC", "Québec", "Montréal")) else "ca_en"
    a.name = person_name(rng, name_code)
    a.company = company
    a.phone_maker = phone
    a.profile = rng.weighted([(k, p["w"]) for k, p in PROFILES.items()])
    a.phone = phone(rng) if rng.chance(88) else ""
    if a.phone and rng.chance(2):
        a.phone += rng.pick([" (voice/fax)", " (evenings)", " (BBS)", " (orders only)"])
    elif a.phone and rng.chance(55 if company else 25):
        a.fax = a.phone if rng.chance(5) else phone(rng)
    if not a.phone and rng.chance(10):
        a.fax = phone(rng)
    a.address = thin_address(rng, a.address)
    a.site = make_site(rng, a.name, company) if rng.chance(89) else None
    a.lang = region.lang
    return a


def product_counts(rng, n):
    """Products per author, as the sample's authors have them."""
    counts = []
    for _ in range(n):
        bucket = rng.weighted([(0, 70), (1, 470), (2, 190), (3, 100), (4, 60), (5, 40), (6, 20), (7, 15),
                               (8, 10), (9, 7), (10, 5), (11, 3), ("dozen", 5), ("many", 2)])
        if bucket == "dozen":
            bucket = rng.between(12, 16)
        elif bucket == "many":
            bucket = rng.between(17, 32)
        counts.append(bucket)
    return counts


@functools.lru_cache(maxsize=None)
def category_weights(profile):
    boost = PROFILES[profile]["boost"]
    pairs = []
    for key, cat in CATEGORIES.items():
        factor = boost.get(key, 1)
        pairs.append((key, int(cat["w"] * factor * 10)))
    return [(k, w) for k, w in pairs if w > 0]


def pick_category(rng, profile):
    return rng.weighted(category_weights(profile))


def product_platforms(rng, author, cat_key):
    cat = CATEGORIES[cat_key]
    if "plat" in cat:
        return rng.weighted(cat["plat"])
    machines = rng.weighted(PROFILES[author.profile]["plat"])
    if machines & WEB and cat_key not in WEB_CATEGORIES:
        # A desktop program is no web application, whatever else its author writes.
        machines &= ~WEB
        if machines == 0:
            machines = UNIX if author.profile == "unix" else WIN
    return machines


def make_products(rng, author, count, elsewhere):
    """The author's products; elsewhere holds the names other authors took, which a few share.
    An author with more products than names come easily to numbers the next ones: Name 2, ..."""
    names = set()
    products = []
    tries = 0
    local_names = LOCAL_NAMES.get(author.lang, [])
    while len(products) < count:
        tries += 1
        if local_names and rng.chance(14):
            name, cat_key, concept_key = rng.pick(local_names)
        else:
            cat_key = pick_category(rng, author.profile)
            concept_key = rng.pick(list(CATEGORIES[cat_key]["concepts"]))
            name = None
        concept = CATEGORIES[cat_key]["concepts"][concept_key]
        machines = product_platforms(rng, author, cat_key)
        if name is None:
            name = product_name(rng, cat_key, concept, machines)
        if tries > count * 20 and slug(name) not in TAKEN:
            number = 2
            while f"{name} {number}" in names:
                number += 1
            name = f"{name} {number}"
        if name in names or slug(name) in TAKEN or (name in elsewhere and rng.chance(90)):
            continue
        names.add(name)
        elsewhere[name] = True
        local_lines = LOCAL_LINES.get(author.lang, {}).get(f"{cat_key}/{concept_key}")
        liner = one_liner(rng, concept, local_lines, machines) if rng.chance(97) else ""
        keys = keywords(rng, concept, author.lang, machines) if rng.chance(90) else ""
        products.append({"product": name, "url": product_url(rng, author.site, name), "one_liner": liner,
                         "keywords": keys, "graphic": graphic(rng, author.site, name), "machines": machines})
    # Numbers follow the stored order, so an author's products run in ascending seq; now and then
    # a number is missing, where a product was withdrawn.
    products.sort(key=lambda p: sort_key(p["product"]))
    seq = 0
    for p in products:
        seq += 1 + (rng.between(1, 3) if rng.chance(4) else 0)
        p["seq"] = seq
    return products


def scaled_counts(rng, counts, total):
    """The counts in proportion, adding up to total: each scaled down, then one more for as many
    authors (in a drawn order, among those with products) as the total still lacks."""
    drawn = sum(counts)
    scaled = [c * total // drawn for c in counts]
    order = [i for i, c in enumerate(counts) if c > 0]
    rng.shuffle(order)
    for i in order[:total - sum(scaled)]:
        scaled[i] += 1
    return scaled


def build_directory(author_count=AUTHOR_COUNT, product_count=None, seed=SEED):
    """The authors with their products: the sample, or author_count authors holding product_count
    products between them (as many as they draw when it is None)."""
    root = Rng(seed)
    people = root.fork(1)
    places = root.fork(2)
    counts_rng = root.fork(3)
    goods = root.fork(4)
    ids_rng = root.fork(5)

    authors = []
    used_names = {}
    companies = {}
    region_pairs = [(r.code, r.weight) for r in REGIONS]

    def unique(a, rng):
        for _ in range(NAME_TRIES):
            if a.name not in used_names:
                break
            a.name = person_name(rng, a.region if a.region != "ca" else "ca_en")
        used_names[a.name] = True

    # Companies with several authors: they share the company's name and, mostly, its site,
    # address and switchboard.
    grouped = GROUPED_AUTHORS * author_count // AUTHOR_COUNT
    while len(authors) < grouped:
        code = places.weighted(region_pairs)
        lead = make_author(places, code, "")
        lead.company = company_name(people, REGION_BY_CODE[code].lang, surname_of(lead.name), companies, code)
        if lead.site is None or people.chance(50):
            lead.site = make_site(people, lead.name, lead.company)
        unique(lead, people)
        authors.append(lead)
        for _ in range(people.weighted([(1, 60), (2, 25), (3, 10), (4, 4), (5, 1)])):
            if len(authors) == author_count:
                break
            member = make_author(places, code, lead.company)
            member.site = lead.site if people.chance(80) else make_site(people, member.name, lead.company)
            same_place = people.chance(85)
            if same_place:
                member.address = list(lead.address)
            if same_place and lead.phone and people.chance(60):
                member.phone = lead.phone + (f" x{people.between(10, 99)}" if people.chance(40) else "")
                member.fax = lead.fax
            elif same_place and member.phone:
                member.phone = lead.phone_maker(places)
                member.fax = lead.phone_maker(places) if member.fax else ""
            member.profile = lead.profile if people.chance(70) else member.profile
            unique(member, people)
            authors.append(member)

    low_takers = []
    while len(authors) < author_count:
        code = places.weighted(region_pairs)
        a = make_author(places, code, "")
        lang = REGION_BY_CODE[code].lang
        choice = people.weighted([("none", 48), ("own", 49), ("self", 2), ("low", 1)])
        if choice == "own":
            a.company = company_name(people, lang, surname_of(a.name), companies, code)
            if people.chance(40):
                a.site = make_site(people, a.name, a.company) if people.chance(90) else None
        elif choice == "self":
            # A company that listed itself without naming a person.
            a.company = company_name(people, lang, surname_of(a.name), companies, code)
            a.name = a.company if people.chance(70) else f"The {a.company.split(' ')[0]} Team"
            if people.chance(40):
                a.company = ""
        elif choice == "low":
            low_takers.append(a)
        unique(a, people)
        authors.append(a)

    # Registration numbers from 100 to 9999 (more for more authors, as densely), with the gaps that
    # withdrawn entries leave.
    pool = list(range(100, max(10000, 100 + author_count * 99 // 40)))
    ids_rng.shuffle(pool)
    ids = sorted(pool[:len(authors)])
    order = list(range(len(authors)))
    ids_rng.shuffle(order)
    for index, author in zip(order, ids):
        authors[index].id = author

    counts = product_counts(counts_rng, len(authors))
    for a, n in zip(authors, counts):
        a.product_count = n
    plant_cases(authors, low_takers, people)
    if product_count is not None:
        scaled = scaled_counts(counts_rng, [a.product_count for a in authors], product_count)
        for a, n in zip(authors, scaled):
            a.product_count = n

    product_names = {}
    for a in authors:
        a.products = make_products(goods.fork(a.id), a, a.product_count, product_names)
    return authors


def check_cell(text, where):
    if "\t" in text or "\n" in text or "\r" in text:
        raise SystemExit(f"{where}: a tab or line end inside a cell: {text!r}")
    try:
        encoded = text.encode("cp1252")
    except UnicodeEncodeError as e:
        raise SystemExit(f"{where}: no Windows-1252 form: {text!r} ({e})")
    if b"\0" in encoded:
        raise SystemExit(f"{where}: cannot be stored: {text!r}")


def write_tsv(path, header, rows):
    name = os.path.basename(path)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(header) + "\n")
        for number, row in enumerate(rows, start=2):
            line = "\t".join(row)
            # The whole line at once; a line that fails is checked cell by cell for the message.
            if line.count("\t") != len(row) - 1 or "\n" in line or "\r" in line or not cp1252_storable(line):
                for cell in row:
                    check_cell(cell, f"{name}:{number}")
            f.write(line + "\n")


def cp1252_storable(text):
    try:
        encoded = text.encode("cp1252")
    except UnicodeEncodeError:
        return False
    return b"\0" not in encoded


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "directory"),
                        help="directory to write authors.tsv, products.tsv and structure.txt to")
    parser.add_argument("--authors", type=int, default=AUTHOR_COUNT, metavar="M",
                        help=f"number of authors (default {AUTHOR_COUNT})")
    parser.add_argument("--products", type=int, metavar="N",
                        help="number of products (default: as many as the authors draw)")
    parser.add_argument("--seed", type=int, default=SEED, metavar="S",
                        help=f"seed of the draws (default {SEED})")
    args = parser.parse_args()
    if args.authors < 1 or (args.products is not None and args.products < 1):
        parser.error("--authors and --products must be at least 1")
    os.makedirs(args.out, exist_ok=True)

    authors = build_directory(args.authors, args.products, args.seed)
    authors.sort(key=lambda a: (sort_key(a.name), a.id))
    products = []
    for a in authors:
        for p in a.products:
            products.append((sort_key(p["product"]), a.id, p["seq"], p))
    products.sort(key=lambda t: t[:3])

    write_tsv(os.path.join(args.out, "authors.tsv"), AUTHOR_COLUMNS, [a.row() for a in authors])
    write_tsv(os.path.join(args.out, "products.tsv"), PRODUCT_COLUMNS,
              [[str(author_id), str(seq), p["product"], p["url"], p["one_liner"], p["keywords"], p["graphic"],
                str(p["machines"])] for _, author_id, seq, p in products])
    with open(os.path.join(args.out, "structure.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write(STRUCTURE)
    print(f"{len(authors)} authors, {len(products)} products written to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    sys.exit(main())
