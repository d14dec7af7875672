#!/usr/bin/python3
"""iCalendar exchange with peers no one here wrote: tellaro-cli's export is
read by Python's icalendar and vobject and imported by khal, which lists the
events at their times (also in a gap and an overlap of the clocks, in the
years 1500 and 9999, an alarm without text); a hostile file stays within the
import's bounds of time and memory; files written by khal and by Python's icalendar (a weekly
recurrence, a time zone, an alarm) are imported; export then import into an
empty calendar gives identical data files; a damaged file changes nothing.

icalpeers.py TELLARO_CLI
"""
import datetime
import filecmp
import os
import resource
import shutil
import subprocess
import sys
import tempfile

import icalendar
import vobject

cli = sys.argv[1]
work = tempfile.mkdtemp(prefix="tellaro-ics-")
failures = []


def env_for(name):
    home = os.path.join(work, name)
    os.makedirs(os.path.join(home, "data"), exist_ok=True)
    return dict(os.environ, TELLARO_HOME=os.path.join(home, "data"), HOME=home,
                XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=home, TZ="Europe/Berlin")


def run(env, *args, ok=True):
    p = subprocess.run([cli, *args], env=env, capture_output=True, text=True)
    if ok and p.returncode != 0:
        sys.exit("tellaro-cli %s failed: %s" % (" ".join(args), p.stderr))
    return p


def check(cond, what):
    if not cond:
        failures.append(what)


# First, while no other child has run: three hundred events that repeat every
# second without end stay within the import's bounds, which say what they
# left out.
hostile = os.path.join(work, "hostile.ics")
with open(hostile, "w", newline="") as f:
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")
    for i in range(300):
        f.write("BEGIN:VEVENT\r\nUID:s%d\r\nDTSTAMP:20040101T000000Z\r\nDTSTART:20200101T000000\r\n"
                "SUMMARY:Tick %d\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n" % (i, i))
    f.write("END:VCALENDAR\r\n")
started = datetime.datetime.now()
p = run(env_for("hostile"), "import-ics", hostile, "--mode", "merge")
elapsed = (datetime.datetime.now() - started).total_seconds()
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print("bounded import of 300 endless events: %.1f s, %.0f MiB at most" % (elapsed, peak))
check('"slots":250000' in p.stdout and "the import writes at most 250000 items" in p.stdout,
      "the hostile file was not cut at the bound: " + p.stdout[:300])
check(elapsed < 60 and peak < 300, "the hostile file took %.1f s and %.0f MiB" % (elapsed, peak))

# A description of 8 MiB on three days: reading and joining stay linear.
big = os.path.join(work, "big.ics")
with open(big, "w", newline="") as f:
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:big\r\nDTSTART:20040301T090000\r\n"
            "SUMMARY:Big\r\nDESCRIPTION:" + "x" * (8 << 20) + "\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n")
started = datetime.datetime.now()
p = run(env_for("big"), "import-ics", big, "--mode", "merge")
elapsed = (datetime.datetime.now() - started).total_seconds()
print("an 8 MiB description on three days: %.1f s" % elapsed)
check('"slots":3' in p.stdout and elapsed < 30, "the 8 MiB description: %.1f s, %s" % (elapsed, p.stdout[:200]))

source = env_for("source")
run(source, "notes", "set", "2004-03-15", "--note", "Dentist\r\nbring the card", "--note", "<C1>Rent")
run(source, "notes", "set", "2004-03", "--note", "March goals")
run(source, "sched", "set", "2004-03-15", "--row", "14", "--quarter", "2", "--text", "Meeting", "--alarm", "T")
run(source, "sched", "set", "2004-03-28", "--row", "9", "--quarter", "0", "--text", "After the clocks change")
run(source, "sched", "set", "2004-03-15", "--row", "24", "--quarter", "1", "--text", "Late")
exported = os.path.join(work, "export.ics")
run(source, "export-ics", "--from", "2004-03-01", "--to", "2004-03-31", "--file", exported)

# Python's icalendar parses every component.
cal = icalendar.Calendar.from_ical(open(exported, "rb").read())
events = [c for c in cal.walk("VEVENT")]
check(len(events) == 6, "expected 6 events, got %d" % len(events))
starts = {str(e["SUMMARY"]): e.decoded("DTSTART") for e in events}
check(starts.get("Meeting") == datetime.datetime(2004, 3, 15, 14, 30, tzinfo=starts["Meeting"].tzinfo)
      and starts["Meeting"].utcoffset() == datetime.timedelta(hours=1), "Meeting not at 14:30 +01:00")
check(starts.get("After the clocks change").utcoffset() == datetime.timedelta(hours=2), "summer time offset")
check(any(c.name == "VALARM" for c in cal.walk()), "no alarm")

# khal imports it and lists the events at their times.
khal_dir = os.path.join(work, "khal", "cal")
os.makedirs(khal_dir)
conf = os.path.join(work, "khal.conf")
with open(conf, "w") as f:
    f.write("[calendars]\n[[test]]\npath = %s\n[locale]\ntimeformat = %%H:%%M\ndateformat = %%Y-%%m-%%d\n"
            "longdateformat = %%Y-%%m-%%d\ndatetimeformat = %%Y-%%m-%%d %%H:%%M\n"
            "longdatetimeformat = %%Y-%%m-%%d %%H:%%M\nlocal_timezone = Europe/Berlin\n"
            "default_timezone = Europe/Berlin\n" % khal_dir)
khal_env = dict(os.environ, HOME=work, XDG_DATA_HOME=os.path.join(work, "khal-data"), TZ="Europe/Berlin")
p = subprocess.run(["khal", "-c", conf, "import", "--batch", exported], env=khal_env, capture_output=True, text=True)
check(p.returncode == 0, "khal import failed: " + p.stderr[-300:])
listing = subprocess.run(["khal", "-c", conf, "list", "2004-03-15", "2004-03-17"], env=khal_env,
                         capture_output=True, text=True).stdout
check("14:30-14:45 Meeting" in listing, "khal does not list Meeting at 14:30: " + listing)
check("00:15-00:30 Late" in listing, "khal does not list Late at 00:15: " + listing)

# Round trip into an empty calendar gives the same data files.
copy = env_for("copy")
run(copy, "import-ics", exported, "--mode", "replace")
for name in ("TL2004.DAT", "032004.dat"):
    a = os.path.join(source["TELLARO_HOME"], name)
    b = os.path.join(copy["TELLARO_HOME"], name)
    check(os.path.exists(b) and filecmp.cmp(a, b, shallow=False), "round trip differs in " + name)

# Times that need care, read by every peer: a slot in the spring-forward gap
# (written as it stands, which the standard tells readers to take at the
# offset before the gap: khal lists it at 03:30), one in the repeated hour,
# the years 1500 and 9999, a slot with only an alarm, one with only a
# message, a month note with a label. The round trip gives the same files.
edges = env_for("edges")
run(edges, "sched", "set", "2004-03-28", "--row", "2", "--quarter", "2", "--text", "In the gap")
run(edges, "sched", "set", "2004-10-31", "--row", "2", "--quarter", "2", "--text", "In the overlap")
run(edges, "sched", "set", "1500-03-15", "--row", "10", "--quarter", "0", "--text", "Old times")
run(edges, "sched", "set", "9999-12-30", "--row", "10", "--quarter", "0", "--text", "Late in 9999")
run(edges, "sched", "set", "2004-03-16", "--row", "9", "--quarter", "1", "--alarm", "T")
run(edges, "sched", "set", "2004-03-16", "--row", "11", "--quarter", "1", "--message", "Message only")
run(edges, "notes", "set", "2004-03", "--note", "<C3>March goal")
edge_file = os.path.join(work, "edges.ics")
run(edges, "export-ics", "--from", "1500-01-01", "--to", "9999-12-30", "--file", edge_file)
data = open(edge_file, "rb").read()
cal = icalendar.Calendar.from_ical(data)
starts = {}
for e in cal.walk("VEVENT"):
    check(not e.errors, "Python's icalendar found errors: %s" % e.errors)
    starts[str(e["SUMMARY"])] = e.decoded("DTSTART")
check(len(starts) == 7, "expected 7 events, got %s" % sorted(starts))
check(starts.get("Alarm") == datetime.datetime(2004, 3, 16, 9, 15, tzinfo=starts["Alarm"].tzinfo),
      "the alarm-only slot has no sensible summary: %s" % sorted(starts))
check(starts.get("Old times", datetime.date(1, 1, 1)).year == 1500, "the year 1500 is lost")
vcal = vobject.readOne(data.decode("utf-8"))
vstarts = {e.summary.value: e.dtstart.value for e in vcal.vevent_list}
check(len(vstarts) == 7, "vobject read %d events" % len(vstarts))
check(vstarts.get("Late in 9999") == datetime.datetime(9999, 12, 30, 10, 0, tzinfo=vstarts["Late in 9999"].tzinfo),
      "vobject reads the year 9999 wrong: %s" % vstarts.get("Late in 9999"))
edge_khal = os.path.join(work, "khal-edges", "cal")
os.makedirs(edge_khal)
edge_conf = os.path.join(work, "khal-edges.conf")
with open(conf) as f:
    open(edge_conf, "w").write(f.read().replace(khal_dir, edge_khal))
edge_env = dict(khal_env, XDG_DATA_HOME=os.path.join(work, "khal-edges-data"))
p = subprocess.run(["khal", "-c", edge_conf, "import", "--batch", edge_file], env=edge_env, capture_output=True,
                   text=True)
check(p.returncode == 0, "khal does not import the edge file: " + p.stderr[-300:])
for first, last, line in (("2004-03-28", "2004-03-28", "03:30-03:45 In the gap"),
                          ("2004-10-31", "2004-10-31", "02:30-02:45 In the overlap"),
                          ("1500-03-15", "1500-03-15", "10:00-10:15 Old times"),
                          ("9999-12-30", "9999-12-30", "10:00-10:15 Late in 9999"),
                          ("2004-03-16", "2004-03-16", "09:15-09:30 Alarm"),
                          ("2004-03-16", "2004-03-16", "11:15-11:30 Message only")):
    listing = subprocess.run(["khal", "-c", edge_conf, "list", first, last], env=edge_env, capture_output=True,
                             text=True).stdout
    check(line in listing, "khal does not list %r: %s" % (line, listing))
edge_copy = env_for("edges-copy")
run(edge_copy, "import-ics", edge_file, "--mode", "replace")
for name in sorted(os.listdir(edges["TELLARO_HOME"])):
    if name.lower().endswith(".dat"):
        a = os.path.join(edges["TELLARO_HOME"], name)
        b = os.path.join(edge_copy["TELLARO_HOME"], name)
        check(os.path.exists(b) and filecmp.cmp(a, b, shallow=False), "edge round trip differs in " + name)

# The last quarter of 9999. Python's icalendar (and so khal) cannot read any
# time on 31 December 9999 in a zone: pytz's localize steps a day past the
# last date Python holds (OverflowError). The file is checked against the
# standard instead: vobject reads it, its start is written as it stands with
# a duration, and it comes back whole.
last = env_for("last")
run(last, "sched", "set", "9999-12-31", "--row", "23", "--quarter", "3", "--text", "Last quarter", "--alarm", "T")
last_file = os.path.join(work, "last.ics")
run(last, "export-ics", "--from", "9999-12-31", "--to", "9999-12-31", "--file", last_file)
text = open(last_file, encoding="utf-8", newline="").read()
check("DTSTART;TZID=Europe/Berlin:99991231T234500\r\nDURATION:PT15M\r\n" in text, "the last quarter: " + text)
ev = vobject.readOne(text).vevent
check(ev.dtstart.value.replace(tzinfo=None) == datetime.datetime(9999, 12, 31, 23, 45), "vobject: last quarter")
last_copy = env_for("last-copy")
run(last_copy, "import-ics", last_file, "--mode", "replace")
check(filecmp.cmp(os.path.join(last["TELLARO_HOME"], "129999.dat"),
                  os.path.join(last_copy["TELLARO_HOME"], "129999.dat"), shallow=False), "last quarter round trip")

# A file khal wrote (its own copies in the vdir) imports too.
khal_files = [os.path.join(khal_dir, n) for n in os.listdir(khal_dir)]
from_khal = env_for("khal")
for path in khal_files:
    run(from_khal, "import-ics", path, "--mode", "merge")
notes = run(from_khal, "notes", "get", "2004-03-15").stdout
check("Dentist" in notes and "Rent" in notes, "notes from khal's files missing: " + notes)
sched = run(from_khal, "sched", "get", "2004-03-15").stdout
check("Meeting" in sched, "slot from khal's files missing: " + sched)

# A weekly event in New York time with an alarm, built with Python's icalendar.
peer = icalendar.Calendar()
peer.add("prodid", "-//peer//EN")
peer.add("version", "2.0")
tz = icalendar.Timezone()
tz.add("tzid", "America/New_York")
std = icalendar.TimezoneStandard()
std.add("dtstart", datetime.datetime(1970, 11, 1, 2, 0))
std.add("tzoffsetfrom", datetime.timedelta(hours=-4))
std.add("tzoffsetto", datetime.timedelta(hours=-5))
std.add("rrule", {"freq": "yearly", "bymonth": 11, "byday": "1su"})
dst = icalendar.TimezoneDaylight()
dst.add("dtstart", datetime.datetime(1970, 3, 8, 2, 0))
dst.add("tzoffsetfrom", datetime.timedelta(hours=-5))
dst.add("tzoffsetto", datetime.timedelta(hours=-4))
dst.add("rrule", {"freq": "yearly", "bymonth": 3, "byday": "2su"})
tz.add_component(std)
tz.add_component(dst)
peer.add_component(tz)
ev = icalendar.Event()
ev.add("uid", "weekly@peer")
ev.add("summary", "Standup")
start = datetime.datetime(2025, 1, 7, 9, 10)
ev.add("dtstart", start, parameters={"TZID": "America/New_York"})
ev.add("dtend", start + datetime.timedelta(minutes=15), parameters={"TZID": "America/New_York"})
ev.add("rrule", {"freq": "weekly", "count": 4})
alarm = icalendar.Alarm()
alarm.add("action", "DISPLAY")
alarm.add("description", "Standup soon")
alarm.add("trigger", datetime.timedelta(minutes=-5))
ev.add_component(alarm)
peer.add_component(ev)
todo = icalendar.Todo()
todo.add("summary", "Water the plants")
peer.add_component(todo)
peer_file = os.path.join(work, "peer.ics")
open(peer_file, "wb").write(peer.to_ical())
target = env_for("peer")
out = run(target, "import-ics", peer_file, "--mode", "merge", "--from", "2025-01-01", "--to", "2025-01-31").stdout
check('"slots":4' in out and '"alarms":4' in out, "weekly occurrences not imported: " + out)
check("Water the plants" in out, "the task is not listed as not represented: " + out)
# 09:10 in New York is 15:10 in Berlin: the 15:00 quarter, the exact time kept.
for day in ("2025-01-07", "2025-01-14", "2025-01-21", "2025-01-28"):
    got = run(target, "sched", "get", day).stdout
    check("(15:10) Standup" in got, "occurrence on %s missing: %s" % (day, got))

# An open-ended daily event imported without a range fills this month and the
# next eleven only.
daily = icalendar.Calendar()
daily.add("prodid", "-//peer//EN")
daily.add("version", "2.0")
ev = icalendar.Event()
ev.add("uid", "daily@peer")
ev.add("summary", "Vitamins")
ev.add("dtstart", datetime.datetime(2020, 1, 1, 8, 0))
ev.add("dtend", datetime.datetime(2020, 1, 1, 8, 15))
ev.add("rrule", {"freq": "daily"})
daily.add_component(ev)
daily_file = os.path.join(work, "daily.ics")
open(daily_file, "wb").write(daily.to_ical())
first = datetime.date.today().replace(day=1)
after = first.replace(year=first.year + 1)
out = run(env_for("daily"), "import-ics", daily_file, "--mode", "merge").stdout
check('"slots":%d' % (after - first).days in out, "default range is not this month and the next eleven: " + out)

# A damaged file changes nothing.
damaged = os.path.join(work, "damaged.ics")
open(damaged, "w").write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:2004031\r\nSUMMARY:x\r\n")
before = sorted(os.listdir(target["TELLARO_HOME"]))
p = run(target, "import-ics", damaged, "--mode", "replace", ok=False)
check(p.returncode == 1, "a damaged file was accepted: " + p.stdout)
check(sorted(os.listdir(target["TELLARO_HOME"])) == before, "a damaged file changed the calendar")

shutil.rmtree(work, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
