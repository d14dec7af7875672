#!/usr/bin/python3
"""iCalendar files that other programs wrote, imported by tellaro-cli: the
test calendars of Python's icalendar (installed with it) and those shipped
in evolution-data-server-tests and golang-github-arran4-golang-ical-dev
(fetched with apt-get download and unpacked with dpkg-deb -x). Each file
imports, or is refused with a reason that names a line. What lands, the
days of the notes and the quarters of the slots, must match the expansion
of python3-recurring-ical-events in Europe/Berlin and in America/New_York.

icalcorpus.py TELLARO_CLI [CACHE_DIR]
"""
import datetime
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zoneinfo

import icalendar
import recurring_ical_events

cli = sys.argv[1]
cache = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="tellaro-corpus-")
work = tempfile.mkdtemp(prefix="tellaro-corpus-run-")
failures = []
FIRST, LAST = datetime.date(2000, 1, 1), datetime.date(2030, 12, 31)
PACKAGES = ("evolution-data-server-tests", "golang-github-arran4-golang-ical-dev")


def check(cond, what):
    if not cond:
        failures.append(what)


def corpus():
    files = sorted(glob.glob(os.path.join(os.path.dirname(icalendar.__file__), "tests", "*.ics")))
    unpacked = os.path.join(cache, "unpacked")
    if not os.path.isdir(unpacked):
        debs = os.path.join(cache, "debs")
        os.makedirs(debs, exist_ok=True)
        subprocess.run(["apt-get", "download", *PACKAGES], cwd=debs, check=True, capture_output=True)
        for deb in glob.glob(os.path.join(debs, "*.deb")):
            subprocess.run(["dpkg-deb", "-x", deb, unpacked + ".part"], check=True)
        os.rename(unpacked + ".part", unpacked)
    for root, _, names in os.walk(unpacked):
        files += sorted(os.path.join(root, n) for n in names if n.endswith(".ics"))
    return files


def read_lines(path):
    data = open(path, "rb").read()
    return data.split(b"\r\n")


def landed(home):
    """Note days and slot quarters in the calendar's data files."""
    notes, slots = set(), set()
    for path in glob.glob(os.path.join(home, "TL*.DAT")):
        year = int(os.path.basename(path)[2:-4])
        lines = read_lines(path)
        for month in range(1, 13):
            for day in range(1, 32):
                index = 1 + (month - 1) * 32 + day - 1
                if index < len(lines) and lines[index]:
                    notes.add(datetime.date(year, month, day))
    for path in glob.glob(os.path.join(home, "*.dat")):
        name = os.path.basename(path)
        month, year = int(name[:2]), int(name[2:-4])
        lines = read_lines(path)
        for day in range(1, 32):
            for hour in range(1, 25):
                for quarter in range(4):
                    at = 1 + ((day - 1) * 96 + (hour - 1) * 4 + quarter) * 3
                    if any(lines[at + f] for f in range(3) if at + f < len(lines)):
                        slots.add((datetime.date(year, month, day), hour, quarter))
    return notes, slots


def reference(path, zone):
    """The same from the reference expansion; None when it cannot read the file."""
    data = open(path, "rb").read()
    # A zone named behind a vendor's prefix without its rules in the file is
    # that zone (as the import takes it); the reference would take such
    # times as floating, so it is given the plain name.
    data = data.replace(b"TZID=/freeassociation.sourceforge.net/", b"TZID=")
    try:
        parts = icalendar.Calendar.from_ical(data, multiple=True)
    except Exception:
        return None
    notes, slots = set(), set()
    tz = zoneinfo.ZoneInfo(zone)
    for part in parts:
        cal = part
        if part.name != "VCALENDAR":
            cal = icalendar.Calendar()
            cal.add_component(part)
        try:
            events = recurring_ical_events.of(cal).between(FIRST, LAST + datetime.timedelta(days=1))
        except Exception:
            return None
        for ev in events:
            if ev.name != "VEVENT":
                continue
            start = ev["DTSTART"].dt
            if not isinstance(start, datetime.datetime):
                notes.add(start)
                continue
            local = start if start.tzinfo is None else start.astimezone(tz)
            day, hour = local.date(), local.hour
            if hour == 0:
                day, hour = day - datetime.timedelta(days=1), 24
            slots.add((day, hour, local.minute // 15))
    return notes, slots


def within(notes, slots):
    return ({d for d in notes if FIRST <= d <= LAST},
            {s for s in slots if FIRST <= s[0] <= LAST})


files = corpus()
check(len(files) >= 40, "the corpus is smaller than expected: %d files" % len(files))
imported = refused = compared = 0
for path in files:
    for zone in ("Europe/Berlin", "America/New_York"):
        home = os.path.join(work, "cal")
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        env = dict(os.environ, TELLARO_HOME=home, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=work, TZ=zone)
        p = subprocess.run([cli, "import-ics", path, "--mode", "merge", "--from", FIRST.isoformat(),
                            "--to", LAST.isoformat()], env=env, capture_output=True, text=True, timeout=120)
        name = os.path.relpath(path, cache) if path.startswith(cache) else os.path.basename(path)
        if p.returncode != 0:
            check(p.returncode == 1 and re.search(r"^  line \d+: ", p.stderr, re.M),
                  "%s (%s) refused without a line: %s" % (name, zone, p.stderr.strip()))
            check(landed(home) == (set(), set()), "%s (%s) was refused but changed the calendar" % (name, zone))
            refused += zone == "Europe/Berlin"
            continue
        imported += zone == "Europe/Berlin"
        expected = reference(path, zone)
        if expected is None:
            # The reference cannot read this file: it is checked by the
            # import's own verdict above only.
            print("note: the reference expansion cannot read %s" % name)
            continue
        compared += 1
        got = within(*landed(home))
        want = within(*expected)
        check(got == want, "%s (%s): notes %s, slots %s; the reference has notes %s, slots %s" % (
            name, zone, sorted(got[0] ^ want[0])[:5], sorted(got[1] - want[1])[:5], sorted(want[0] - got[0])[:5],
            sorted(want[1] - got[1])[:5]))

print("corpus: %d files, %d imported, %d refused with a line, %d comparisons with the reference"
      % (len(files), imported, refused, compared))
shutil.rmtree(work, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
