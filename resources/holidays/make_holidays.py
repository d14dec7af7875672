#!/usr/bin/env python3
"""Writes holidays.tlh, the holiday sets that ship with Tellaro.

Holidays on a fixed day or on the n-th weekday of a month are written as rules;
those that move with Easter (and Canada's Victoria Day) are written as one
"onedate" line per year. Run it again with a later LAST_YEAR to extend them.
The file is written in Windows-1252 with CR LF line ends.
"""
import datetime
import pathlib

FIRST_YEAR = 2024
LAST_YEAR = 2045


def easter(year):
    # Anonymous Gregorian computus.
    a = year % 19
    b, c = divmod(year, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month, day = divmod(h + l - 7 * m + 114, 31)
    return datetime.date(year, month, day + 1)


def from_easter(offset):
    return lambda y: easter(y) + datetime.timedelta(days=offset)


def victoria_day(year):
    # The Monday before 25 May.
    d = datetime.date(year, 5, 24)
    return d - datetime.timedelta(days=d.weekday())


def onedates(title, when):
    out = []
    for y in range(FIRST_YEAR, LAST_YEAR + 1):
        d = when(y)
        out.append(f"{title}|onedate|{d.month}-{d.day}-{d.year}")
    return out


SETS = [
    ("United States", [
        "New Year's Day|monthday|1-1",
        "Martin Luther King Jr. Day|monthweek|1-3-Mon",
        "Washington's Birthday|monthweek|2-3-Mon",
        "Memorial Day|monthweek|5-5-Mon",
        "Juneteenth|monthday|6-19",
        "Independence Day|monthday|7-4",
        "Labor Day|monthweek|9-1-Mon",
        "Columbus Day|monthweek|10-2-Mon",
        "Veterans Day|monthday|11-11",
        "Thanksgiving Day|monthweek|11-4-Thu",
        "Christmas Day|monthday|12-25",
    ]),
    ("United Kingdom", [
        "' bank holidays of England and Wales",
        "New Year's Day|monthday|1-1",
        *onedates("Good Friday", from_easter(-2)),
        *onedates("Easter Monday", from_easter(1)),
        "Early May Bank Holiday|monthweek|5-1-Mon",
        "Spring Bank Holiday|monthweek|5-5-Mon",
        "Summer Bank Holiday|monthweek|8-5-Mon",
        "Christmas Day|monthday|12-25",
        "Boxing Day|monthday|12-26",
    ]),
    ("Germany", [
        "' public holidays in every state",
        "Neujahr|monthday|1-1",
        *onedates("Karfreitag", from_easter(-2)),
        *onedates("Ostermontag", from_easter(1)),
        "Tag der Arbeit|monthday|5-1",
        *onedates("Christi Himmelfahrt", from_easter(39)),
        *onedates("Pfingstmontag", from_easter(50)),
        "Tag der Deutschen Einheit|monthday|10-3",
        "Erster Weihnachtstag|monthday|12-25",
        "Zweiter Weihnachtstag|monthday|12-26",
    ]),
    ("France", [
        "Jour de l'an|monthday|1-1",
        *onedates("Lundi de Pâques", from_easter(1)),
        "Fête du Travail|monthday|5-1",
        "Victoire 1945|monthday|5-8",
        *onedates("Ascension", from_easter(39)),
        *onedates("Lundi de Pentecôte", from_easter(50)),
        "Fête nationale|monthday|7-14",
        "Assomption|monthday|8-15",
        "Toussaint|monthday|11-1",
        "Armistice 1918|monthday|11-11",
        "Noël|monthday|12-25",
    ]),
    ("Canada", [
        "' federal statutory holidays",
        "New Year's Day|monthday|1-1",
        *onedates("Good Friday", from_easter(-2)),
        *onedates("Victoria Day", victoria_day),
        "Canada Day|monthday|7-1",
        "Civic Holiday|monthweek|8-1-Mon",
        "Labour Day|monthweek|9-1-Mon",
        "National Day for Truth and Reconciliation|monthday|9-30",
        "Thanksgiving|monthweek|10-2-Mon",
        "Remembrance Day|monthday|11-11",
        "Christmas Day|monthday|12-25",
        "Boxing Day|monthday|12-26",
    ]),
]

HEADER = [
    "' Tellaro holidays file",
    "'",
    "' A set starts with \"#\" and its name and ends with \"#end\".",
    "' Each rule is  title|kind|data  with one of these kinds:",
    "'   monthday   month-day              every year, e.g. 7-4",
    "'   monthweek  month-week-weekday     the week-th weekday of the month, e.g. 11-4-Thu;",
    "'                                     week 5 is the last one of the month",
    "'   onedate    month-day-year         that date only, e.g. 12-24-2004",
    "' Weekdays are written as your system's abbreviated day names (here in English).",
    "' Lines starting with ' or / are comments. When two rules fall on one day,",
    "' the later one is shown.",
    f"' Holidays that move with Easter are listed for {FIRST_YEAR} to {LAST_YEAR}.",
]


def main():
    lines = list(HEADER)
    for name, rules in SETS:
        lines += ["", "#" + name, *rules, "#end"]
    text = "\r\n".join(lines) + "\r\n"
    out = pathlib.Path(__file__).with_name("holidays.tlh")
    out.write_bytes(text.encode("cp1252"))


if __name__ == "__main__":
    main()
