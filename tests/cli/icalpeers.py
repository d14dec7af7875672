#!/usr/bin/python3
"""iCalendar exchange with peers no one here wrote: tellaro-cli's export is
read by Python's icalendar and imported by khal, which lists the events at
their times; files written by khal and by Python's icalendar (a weekly
recurrence, a time zone, an alarm) are imported; export then import into an
empty calendar gives identical data files; a damaged file changes nothing.

icalpeers.py TELLARO_CLI
"""
import datetime
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

import icalendar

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
