#!/usr/bin/python3
"""Two calendars (two data directories, as on two machines) kept in step
through a real Radicale by tellaro-cli sync, with python3-caldav as a third
client on the same collection: set-up creates the collection; notes and an
alarmed slot travel both ways; edits and deletions go both ways; an edit of
one note changes one resource only; both sides editing the same slot keeps
both texts; a kill -9 in the middle of a pass, then a full pass, leaves no
copies and loses nothing; a 412 from a concurrent edit ends the pass and the
next one completes; wrong password, unreachable server and an untrusted
certificate fail naming the server. An edit of one occurrence of a peer's
series goes up as an override of that series (its UID, the occurrence's
RECURRENCE-ID), a removed one as an exception date, as the server's resource
read by python3-icalendar and recurring-ical-events shows. What a pass
receives is one undo step: undo puts the files back byte for byte, and the
next pass sends the restored items up and brings nothing back. Through a
forwarding proxy (caldavproxy.py): a 507 and a time-out end the pass naming
the cause with the data as it was, and the next pass completes; a server
without sync-collection is listed by PROPFIND, changes and deletions alike.

Needs the Radicale of scripts/services.sh (TELLARO_TEST_CALDAV_*).

caldavsync.py TELLARO_CLI
"""
import atexit
import base64
import datetime
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
import uuid
import xml.etree.ElementTree as ET

import caldav
import icalendar
import recurring_ical_events

cli = sys.argv[1]
for var in ("TELLARO_TEST_CALDAV_URL", "TELLARO_TEST_CALDAV_TLS_URL", "TELLARO_TEST_CALDAV_CERT"):
    if var not in os.environ:
        sys.exit("%s is not set: start scripts/services.sh and source its env" % var)
BASE = os.environ["TELLARO_TEST_CALDAV_URL"]
TLS_BASE = os.environ["TELLARO_TEST_CALDAV_TLS_URL"]
CERT = os.environ["TELLARO_TEST_CALDAV_CERT"]
USER = os.environ.get("TELLARO_TEST_CALDAV_USER", "tellaro")
PASSWORD = os.environ.get("TELLARO_TEST_CALDAV_PASSWORD", "caldav-test")
work = tempfile.mkdtemp(prefix="tellaro-caldav-")
failures = []
today = datetime.date.today()


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def machine(name):
    home = os.path.join(work, name)
    data = os.path.join(home, "data")
    os.makedirs(data, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if not k.startswith("DBUS_")}
    env.update(TELLARO_HOME=data, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_RUNTIME_DIR=home, TZ="UTC", LC_ALL="C.UTF-8")
    return {"env": env, "data": data}


def run(m, *args, stdin=None, ok=True):
    p = subprocess.run([cli, "--data-dir", m["data"], *args], env=m["env"], input=stdin,
                       capture_output=True, text=True, timeout=120)
    if ok and p.returncode != 0:
        sys.exit("tellaro-cli %s failed (%d): %s" % (" ".join(args), p.returncode, p.stderr))
    return p


def sync(m, **expect):
    p = run(m, "sync")
    counts = json.loads(p.stdout)
    for k, v in expect.items():
        check(counts[k] == v, "%s: %s expected %d, got %s" % (m["data"], k, v, counts))
    return counts


def day(offset):
    return (today + datetime.timedelta(days=offset)).isoformat()


def notes(m, date):
    return json.loads(run(m, "notes", "get", date).stdout)


def note_texts(m, date):
    return [n[4:] if n.startswith("<C") else n for n in notes(m, date)["notes"]]


def slot(m, date, row, quarter):
    slots = json.loads(run(m, "sched", "get", date).stdout)["slots"]
    for s in slots:
        if s["row"] == row and s["quarter"] == quarter:
            return s
    return None


def collection_url(name):
    return "%s/%s/%s/" % (BASE, USER, name)


def listing(url, verify=None):
    """href -> etag of every resource in the collection (PROPFIND)."""
    req = urllib.request.Request(url, method="PROPFIND", data=b"""<?xml version="1.0"?>
<d:propfind xmlns:d="DAV:"><d:prop><d:getetag/></d:prop></d:propfind>""")
    req.add_header("Depth", "1")
    req.add_header("Authorization", "Basic " +
                   base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode())
    with urllib.request.urlopen(req) as r:
        tree = ET.fromstring(r.read())
    out = {}
    for resp in tree.findall("{DAV:}response"):
        href = resp.find("{DAV:}href").text
        etag = resp.find(".//{DAV:}getetag")
        if not href.endswith("/") and etag is not None:
            out[href] = etag.text
    return out


def server_events(cal):
    events = []
    for ev in cal.events():
        comp = ev.icalendar_instance
        # One resource per UID: its overrides are part of it, not copies.
        for c in comp.walk("VEVENT"):
            if c.get("RECURRENCE-ID") is None:
                events.append((str(c.get("UID")), str(c.get("SUMMARY"))))
    return events


def no_copies(cal, what):
    evs = server_events(cal)
    uids = [u for u, _ in evs]
    summaries = [s for _, s in evs]
    check(len(uids) == len(set(uids)), "%s: a UID twice on the server %s" % (what, evs))
    check(len(summaries) == len(set(summaries)), "%s: a copy on the server %s" % (what, evs))
    return evs


# --- set-up and its faults ---------------------------------------------------
A, B = machine("a"), machine("b")
name = "cal-" + uuid.uuid4().hex[:8]
url = collection_url(name)

p = run(A, "sync", "setup", "--url", url, "--user", USER, stdin="wrong-password\n", ok=False)
check(p.returncode == 1 and "127.0.0.1" in p.stderr and "401" in p.stderr,
      "a wrong password is named: %r" % p.stderr)
s = socket.socket()
s.bind(("127.0.0.1", 0))
free_port = s.getsockname()[1]
s.close()
p = run(A, "sync", "setup", "--url", "http://127.0.0.1:%d/x/" % free_port, "--user", USER,
        stdin=PASSWORD + "\n", ok=False)
check(p.returncode == 1 and "127.0.0.1" in p.stderr and "cannot be reached" in p.stderr,
      "an unreachable server is named: %r" % p.stderr)
p = run(A, "sync", "setup", "--url", "http://calendar.example.org/x/", "--user", USER,
        stdin=PASSWORD + "\n", ok=False)
check(p.returncode == 1 and "calendar.example.org" in p.stderr and "http" in p.stderr,
      "plain http to another machine is refused: %r" % p.stderr)
p = run(A, "sync", ok=False)
check(p.returncode == 1 and "set up" in p.stderr, "sync before set-up says so: %r" % p.stderr)

run(A, "sync", "setup", "--url", url, "--user", USER, stdin=PASSWORD + "\n")
client = caldav.DAVClient(url=BASE, username=USER, password=PASSWORD)
cal = client.calendar(url=url)
check(cal.get_supported_components() is not None, "the collection exists as a calendar")
check(listing(url) == {}, "the new collection is empty")
account = os.path.join(A["data"], "caldav-account.json")
check(os.stat(account).st_mode & 0o777 == 0o600, "the account file is the owner's alone")
check(PASSWORD not in open(account).read(), "the password is not stored in the clear")
run(B, "sync", "setup", "--url", url, "--user", USER, stdin=PASSWORD + "\n")

# --- a note and an alarmed slot from A reach B --------------------------------
d1, d2 = day(3), day(5)
run(A, "notes", "add", d1, "Dentist at noon")
run(A, "notes", "add", d1, "Buy bread")
run(A, "sched", "set", d2, "--row", "9", "--quarter", "1", "--text", "Call the bank",
    "--alarm", "T", "--message", "Bank!")
sync(A, sent=3, received=0, deleted=0, conflicts=0)
check(os.stat(os.path.join(A["data"], "caldav-state.json")).st_mode & 0o777 == 0o600,
      "the sync state is the owner's alone")
evs = no_copies(cal, "after A's first pass")
check(sorted(s for _, s in evs) == ["Buy bread", "Call the bank", "Dentist at noon"],
      "the server holds A's items: %s" % evs)
sync(A, sent=0, received=0, deleted=0, conflicts=0)
sync(B, sent=0, received=3, deleted=0, conflicts=0)
check(sorted(note_texts(B, d1)) == ["Buy bread", "Dentist at noon"], "B has A's notes: %s" % notes(B, d1))
s = slot(B, d2, 9, 1)
check(s is not None and s["text"] == "Call the bank" and s["alarm"].startswith("T")
      and s["message"] == "Bank!", "B has A's alarmed slot: %s" % s)
sync(B, sent=0, received=0, deleted=0, conflicts=0)
no_copies(cal, "after B's first pass")

# --- an event from a third client lands in both at its hour -------------------
d3 = today + datetime.timedelta(days=7)
third_uid = "third-" + uuid.uuid4().hex
cal.save_event("""BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//caldav third client//EN
BEGIN:VEVENT
UID:%s
DTSTAMP:20240101T000000Z
DTSTART:%sT143000Z
DTEND:%sT153000Z
SUMMARY:Team meeting
END:VEVENT
END:VCALENDAR
""" % (third_uid, d3.strftime("%Y%m%d"), d3.strftime("%Y%m%d")))
sync(A, received=1, sent=0)
sync(B, received=1, sent=0)
for m in (A, B):
    s = slot(m, d3.isoformat(), 14, 2)
    check(s is not None and s["text"] == "Team meeting", "the third client's event at 14:30: %s" % s)
sync(A, sent=0, received=0)
no_copies(cal, "after the third client's event")

# --- an edit on B of one note changes one resource and reaches A --------------
before = listing(url)
run(B, "notes", "set", d1, "--note", "Dentist at one", "--note", "Buy bread")
sync(B, sent=1, received=0, deleted=0, conflicts=0)
after = listing(url)
changed = [h for h in before if before[h] != after.get(h)]
check(len(changed) == 1 and set(before) == set(after),
      "one edited note changes one resource: %s" % changed)
sync(A, received=1, sent=0, conflicts=0)
check(sorted(note_texts(A, d1)) == ["Buy bread", "Dentist at one"], "A has B's edit: %s" % notes(A, d1))
sync(A, sent=0, received=0)
no_copies(cal, "after B's edit")

# --- the third client edits, then deletes ------------------------------------
ev = cal.event_by_uid(third_uid)
ev.vobject_instance.vevent.summary.value = "Team meeting (moved room)"
ev.save()
sync(A, received=1)
sync(B, received=1)
for m in (A, B):
    s = slot(m, d3.isoformat(), 14, 2)
    check(s is not None and s["text"] == "Team meeting (moved room)",
          "a peer's edit replaces the slot: %s" % s)
cal.event_by_uid(third_uid).delete()
sync(A, deleted=1)
sync(B, deleted=1)
for m in (A, B):
    check(slot(m, d3.isoformat(), 14, 2) is None, "a peer's deletion empties the slot")

# --- a deletion on A leaves B -------------------------------------------------
before = listing(url)
run(A, "notes", "set", d1, "--note", "Dentist at one")
sync(A, deleted=1, sent=0)
check(len(listing(url)) == len(before) - 1, "the deleted note left the server")
sync(B, deleted=1, received=0)
check(note_texts(B, d1) == ["Dentist at one"], "B lost the deleted note only: %s" % notes(B, d1))
no_copies(cal, "after A's deletion")

# --- both edit the same slot: both texts survive ------------------------------
run(A, "sched", "set", d2, "--row", "9", "--quarter", "1", "--text", "Call the bank (A)",
    "--alarm", "T", "--message", "Bank!")
run(B, "sched", "set", d2, "--row", "9", "--quarter", "1", "--text", "Call the bank (B)",
    "--alarm", "T", "--message", "Bank!")
sync(A, sent=1)
sync(B, conflicts=1)
s = slot(B, d2, 9, 1)
check(s is not None and "Call the bank (A)" in s["text"] and "Call the bank (B)" in s["text"],
      "B keeps both texts of the conflict: %s" % s)
sync(B, sent=1, conflicts=0)
sync(A, received=1, conflicts=0)
s = slot(A, d2, 9, 1)
check(s is not None and "Call the bank (A)" in s["text"] and "Call the bank (B)" in s["text"],
      "A gets both texts: %s" % s)
sync(A, sent=0, received=0, conflicts=0)
sync(B, sent=0, received=0, conflicts=0)
no_copies(cal, "after the conflict")

# --- kill -9 in the middle of a pass, sending and receiving -------------------
many = ["Item %03d" % i for i in range(80)]
d4 = day(10)
for t in many:
    run(A, "notes", "add", d4, t)


def killed_pass(m, watch):
    p = subprocess.Popen([cli, "--data-dir", m["data"], "sync"], env=m["env"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 60
    while time.time() < deadline and p.poll() is None and not watch():
        time.sleep(0.005)
    was_running = p.poll() is None
    if was_running:
        os.kill(p.pid, signal.SIGKILL)
    p.wait()
    return was_running


base_count = len(listing(url))
check(killed_pass(A, lambda: len(listing(url)) >= base_count + 10),
      "A's pass was still running when killed")
check(len(listing(url)) < base_count + len(many), "the kill cut A's pass short")
sync(A, received=0, deleted=0, conflicts=0)
check(len(listing(url)) == base_count + len(many), "after the rerun every item is on the server once")
no_copies(cal, "after A's killed pass")
sync(A, sent=0, received=0, deleted=0)
check(note_texts(A, d4) == many, "A's notes are as they were")

b_state = os.path.join(B["data"], "caldav-state.json")


def b_received_some():
    try:
        return len(json.load(open(b_state))["entries"]) >= 15
    except (OSError, ValueError):
        return False


check(killed_pass(B, b_received_some), "B's pass was still running when killed")
sync(B, sent=0, deleted=0, conflicts=0)
check(sorted(note_texts(B, d4)) == many, "B has every item once after the rerun: %d notes"
      % len(note_texts(B, d4)))
sync(B, sent=0, received=0, deleted=0, conflicts=0)
no_copies(cal, "after B's killed pass")

# --- a 412 from a concurrent edit ---------------------------------------------
# The listing of A's next pass is made to miss the third client's edit (its
# sync token is moved past it), as when the edit lands between A's listing
# and A's write.
target = [(u, ev) for ev in cal.events() for u in [str(ev.icalendar_instance.walk("VEVENT")[0]["UID"])]
          if str(ev.icalendar_instance.walk("VEVENT")[0]["SUMMARY"]) == "Dentist at one"]
check(len(target) == 1, "the note to edit is on the server once")
uid, ev = target[0]
ev.vobject_instance.vevent.summary.value = "Dentist at two (phone)"
ev.save()
state_path = os.path.join(A["data"], "caldav-state.json")
state = json.load(open(state_path))
req = urllib.request.Request(url, method="REPORT", data=b"""<?xml version="1.0"?>
<d:sync-collection xmlns:d="DAV:"><d:sync-token>%s</d:sync-token><d:sync-level>1</d:sync-level>
<d:prop><d:getetag/></d:prop></d:sync-collection>""" % state["token"].encode())
req.add_header("Authorization", "Basic " +
               base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode())
with urllib.request.urlopen(req) as r:
    state["token"] = ET.fromstring(r.read()).find("{DAV:}sync-token").text
with open(state_path, "w") as f:
    json.dump(state, f)
run(A, "notes", "set", d1, "--note", "Dentist at three (A)")
p = run(A, "sync", ok=False)
check(p.returncode == 1 and "412" in p.stderr and "127.0.0.1" in p.stderr,
      "a 412 ends the pass naming it: %r" % p.stderr)
check(note_texts(A, d1) == ["Dentist at three (A)"], "A's data stays as it was after the 412")
sync(A, conflicts=1)
texts = note_texts(A, d1)
check(any("Dentist at two (phone)" == t for t in texts) and
      any("Dentist at three (A)" in t for t in texts), "both versions survive the 412: %s" % texts)
sync(A, sent=1)
sync(B)
texts = note_texts(B, d1)
check(any("Dentist at two (phone)" == t for t in texts) and
      any("Dentist at three (A)" in t for t in texts), "B gets both versions: %s" % texts)
no_copies(cal, "after the 412")

# --- one occurrence of a peer's series edited or removed here -----------------
series_uid = "series-" + uuid.uuid4().hex
d5 = today + datetime.timedelta(days=14)
cal.save_event("""BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//caldav third client//EN
BEGIN:VEVENT
UID:%s
DTSTAMP:20240101T000000Z
DTSTART:%sT100000Z
DTEND:%sT110000Z
RRULE:FREQ=WEEKLY;COUNT=4
SUMMARY:Weekly review
END:VEVENT
END:VCALENDAR
""" % (series_uid, d5.strftime("%Y%m%d"), d5.strftime("%Y%m%d")))
sync(A, received=1, sent=0)
sync(B, received=1, sent=0)
weeks = [(d5 + datetime.timedelta(days=7 * i)).isoformat() for i in range(4)]
for m in (A, B):
    texts = [(slot(m, w, 10, 0) or {}).get("text") for w in weeks]
    check(texts == ["Weekly review"] * 4, "the series lands on its four weeks: %s" % texts)


def series_on_server():
    hrefs = [h for h in listing(url)]
    found = [ev for ev in cal.events() if ev.icalendar_instance.walk("VEVENT")[0]["UID"] == series_uid]
    check(len(found) == 1, "the series is one resource on the server: %d" % len(found))
    ical = icalendar.Calendar.from_ical(found[0].data)
    return hrefs, ical


before = listing(url)
run(A, "sched", "set", weeks[1], "--row", "10", "--quarter", "0", "--text",
    "Weekly review (room 2)")
sync(A, sent=1, received=0, deleted=0, conflicts=0)
after, ical = series_on_server()
check(sorted(after) == sorted(before), "the override changes no other resource and adds none")
masters = [c for c in ical.walk("VEVENT") if c.get("RECURRENCE-ID") is None]
overrides = [c for c in ical.walk("VEVENT") if c.get("RECURRENCE-ID") is not None]
check(len(masters) == 1 and str(masters[0]["SUMMARY"]) == "Weekly review" and
      masters[0]["RRULE"]["COUNT"] == [4], "the series itself is as the peer wrote it: %s" % masters)
check(len(overrides) == 1 and str(overrides[0]["UID"]) == series_uid and
      overrides[0]["RECURRENCE-ID"].dt == datetime.datetime.combine(
          d5 + datetime.timedelta(days=7), datetime.time(10), datetime.timezone.utc),
      "the edit is an override of the second week: %s" %
      [(str(o["UID"]), o["RECURRENCE-ID"].to_ical()) for o in overrides])
instances = recurring_ical_events.of(ical).between(d5, d5 + datetime.timedelta(days=30))
check([str(i["SUMMARY"]) for i in sorted(instances, key=lambda i: i["DTSTART"].dt)] ==
      ["Weekly review", "Weekly review (room 2)", "Weekly review", "Weekly review"],
      "a reader expanding the series sees the edited week: %s" % [str(i["SUMMARY"]) for i in instances])
sync(A, sent=0, received=0, deleted=0, conflicts=0)
sync(B, received=1, sent=0, conflicts=0)
texts = [(slot(B, w, 10, 0) or {}).get("text") for w in weeks]
check(texts == ["Weekly review", "Weekly review (room 2)", "Weekly review", "Weekly review"],
      "B gets the edited week only: %s" % texts)

# B edits the same week again (the override is replaced, not doubled) and
# removes the third week (an exception date).
run(B, "sched", "set", weeks[1], "--row", "10", "--quarter", "0", "--text",
    "Weekly review (room 3)")
run(B, "sched", "set", weeks[2], "--row", "10", "--quarter", "0", "--text", "")
sync(B, sent=1, received=0, deleted=0, conflicts=0)
_, ical = series_on_server()
overrides = [c for c in ical.walk("VEVENT") if c.get("RECURRENCE-ID") is not None]
check([str(o["SUMMARY"]) for o in overrides] == ["Weekly review (room 3)"],
      "one override for the week edited twice: %s" % [str(o["SUMMARY"]) for o in overrides])
instances = sorted(recurring_ical_events.of(ical).between(d5, d5 + datetime.timedelta(days=30)),
                   key=lambda i: i["DTSTART"].dt)
check([(i["DTSTART"].dt.date().isoformat(), str(i["SUMMARY"])) for i in instances] ==
      [(weeks[0], "Weekly review"), (weeks[1], "Weekly review (room 3)"),
       (weeks[3], "Weekly review")], "the removed week is an exception of the series: %s" %
      [(i["DTSTART"].dt.isoformat(), str(i["SUMMARY"])) for i in instances])
sync(B, sent=0, received=0, deleted=0, conflicts=0)
sync(A, received=1, sent=0, conflicts=0)
texts = [(slot(A, w, 10, 0) or {}).get("text") for w in weeks]
check(texts == ["Weekly review", "Weekly review (room 3)", None, "Weekly review"],
      "A follows B's override and exception: %s" % texts)
sync(A, sent=0, received=0, deleted=0, conflicts=0)
no_copies(cal, "after the series edits")

# --- what a pass receives is one undo step ------------------------------------
def data_files(m):
    """The calendar's data files (not the sync files, not the undo history)."""
    out = {}
    for f in sorted(os.listdir(m["data"])):
        path = os.path.join(m["data"], f)
        if os.path.isfile(path) and not f.startswith("caldav-") and not f.startswith("."):
            out[f] = open(path, "rb").read()
    return out


d6 = today + datetime.timedelta(days=20)
lunch_uid, gym_uid = "lunch-" + uuid.uuid4().hex, "gym-" + uuid.uuid4().hex
for uid_, hour, text in ((lunch_uid, 12, "Lunch with Ann"), (gym_uid, 18, "Gym")):
    cal.save_event("""BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//caldav third client//EN
BEGIN:VEVENT
UID:%s
DTSTAMP:20240101T000000Z
DTSTART:%sT%02d0000Z
DTEND:%sT%02d3000Z
SUMMARY:%s
END:VEVENT
END:VCALENDAR
""" % (uid_, d6.strftime("%Y%m%d"), hour, d6.strftime("%Y%m%d"), hour, text))
sync(B, received=2, sent=0)
ev = cal.event_by_uid(lunch_uid)
ev.vobject_instance.vevent.summary.value = "Lunch with Ann (moved)"
ev.save()
cal.event_by_uid(gym_uid).delete()
before_pass = data_files(B)
sync(B, received=1, deleted=1, sent=0, conflicts=0)
check((slot(B, d6.isoformat(), 12, 0) or {}).get("text") == "Lunch with Ann (moved)" and
      slot(B, d6.isoformat(), 18, 0) is None, "B received the edit and the deletion")
history = json.loads(run(B, "history").stdout)
check(history and history[0]["name"] == "Sync: received 2 changes from 127.0.0.1",
      "the pass is one undo step named by what it received: %s" % history[:1])
state_before_undo = open(os.path.join(B["data"], "caldav-state.json"), "rb").read()
undone = json.loads(run(B, "undo").stdout)
check(undone["undone"] == "Sync: received 2 changes from 127.0.0.1", "undo names the pass: %s" % undone)
check(data_files(B) == before_pass, "undo puts B's data files back byte for byte: %s" %
      [f for f in set(before_pass) | set(data_files(B)) if before_pass.get(f) != data_files(B).get(f)])
check(open(os.path.join(B["data"], "caldav-state.json"), "rb").read() == state_before_undo,
      "undo leaves the sync state as the pass left it")
sync(B, sent=2, received=0, deleted=0, conflicts=0)
check((slot(B, d6.isoformat(), 12, 0) or {}).get("text") == "Lunch with Ann" and
      (slot(B, d6.isoformat(), 18, 0) or {}).get("text") == "Gym",
      "the next pass brings nothing back over the undone files")
on_server = sorted(s for _, s in server_events(cal) if s in ("Lunch with Ann", "Lunch with Ann (moved)", "Gym"))
check(on_server == ["Gym", "Lunch with Ann"], "the restored items went up: %s" % on_server)
sync(B, sent=0, received=0, deleted=0, conflicts=0)
check(data_files(B) == before_pass, "B's files stay as restored")
sync(A)
check((slot(A, d6.isoformat(), 12, 0) or {}).get("text") == "Lunch with Ann" and
      (slot(A, d6.isoformat(), 18, 0) or {}).get("text") == "Gym", "A follows B's undo")
sync(A, sent=0, received=0, deleted=0, conflicts=0)
no_copies(cal, "after the undone pass")

# --- faults a proxy in front of the server makes, as a table ------------------
proxy_files = {k: os.path.join(work, "proxy." + k) for k in ("mode", "log", "port")}
proxy = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                       "caldavproxy.py"), BASE,
                          proxy_files["mode"], proxy_files["log"], proxy_files["port"]])
atexit.register(proxy.kill)
for _ in range(100):
    if os.path.exists(proxy_files["port"]):
        break
    time.sleep(0.05)
PROXY = "http://127.0.0.1:%s" % open(proxy_files["port"]).read()


def proxy_mode(mode):
    with open(proxy_files["mode"], "w") as f:
        f.write(mode)
    open(proxy_files["log"], "w").close()


def proxy_log():
    return open(proxy_files["log"]).read().split("\n")


P = machine("p")
proxy_name = name + "-proxy"
run(P, "sync", "setup", "--url", "%s/%s/%s/" % (PROXY, USER, proxy_name), "--user", USER,
    stdin=PASSWORD + "\n")
proxy_cal = client.calendar(url=collection_url(proxy_name))


def failing_pass(mode, text, cause):
    run(P, "notes", "add", day(2), text)
    before = data_files(P)
    proxy_mode(mode)
    started = time.time()
    p = run(P, "sync", ok=False)
    took = time.time() - started
    proxy_mode("pass")
    check(p.returncode == 1 and cause in p.stderr and "127.0.0.1" in p.stderr,
          "%s ends the pass naming the cause: %r" % (mode, p.stderr))
    check(data_files(P) == before, "%s leaves the calendar as it was" % mode)
    sync(P, sent=1, received=0, conflicts=0)
    check([s for _, s in server_events(proxy_cal)].count(text) == 1,
          "after %s the next pass sends the note once" % mode)
    return took


def sync_report_missing(mode, text, cause):
    proxy_mode(mode)
    extra_uid = "nosync-" + uuid.uuid4().hex
    proxy_cal.save_event("""BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//caldav third client//EN
BEGIN:VEVENT
UID:%s
DTSTAMP:20240101T000000Z
DTSTART;VALUE=DATE:%s
SUMMARY:%s
END:VEVENT
END:VCALENDAR
""" % (extra_uid, (today + datetime.timedelta(days=4)).strftime("%Y%m%d"), text))
    sync(P, received=1, sent=0)
    methods = proxy_log()
    check("REPORT sync-collection" in methods and "PROPFIND" in methods,
          "without sync-collection the pass lists by PROPFIND: %s" % methods)
    check(text in note_texts(P, day(4)), "the listing brought the new event")
    sync(P, received=0, sent=0, deleted=0)
    proxy_cal.event_by_uid(extra_uid).delete()
    sync(P, deleted=1, sent=0, received=0)
    check(text not in note_texts(P, day(4)), "the listing saw the deletion")
    proxy_mode("pass")
    return 0


for what, mode, text, cause, case in (
        ("507 Insufficient Storage on a write", "507-put", "Too big for the server", "507",
         failing_pass),
        ("a server that does not answer", "stall", "Sent after the time-out",
         "did not answer in time", failing_pass),
        ("a server without sync-collection", "no-sync", "Listed by PROPFIND", "", sync_report_missing)):
    took = case(mode, text, cause)
    print("%s: checked (%.1f s)" % (what, took))
proxy.kill()

# --- a stopped server, then a pass that completes ------------------------------
dead = machine("dead")
run(dead, "sync", "setup", "--url", url, "--user", USER, stdin=PASSWORD + "\n")
acc_path = os.path.join(dead["data"], "caldav-account.json")
acc = json.load(open(acc_path))
acc["url"] = "http://127.0.0.1:%d/%s/%s/" % (free_port, USER, name)
with open(acc_path, "w") as f:
    json.dump(acc, f)
run(dead, "notes", "add", d1, "Written while offline")
p = run(dead, "sync", ok=False)
check(p.returncode == 1 and "127.0.0.1" in p.stderr and "cannot be reached" in p.stderr,
      "a stopped server is named: %r" % p.stderr)
check(note_texts(dead, d1) == ["Written while offline"], "the offline note stays")

# --- TLS: the server's own certificate is refused unless trusted --------------
C = machine("c")
tls_url = "%s/%s/%s-tls/" % (TLS_BASE, USER, name)
p = run(C, "sync", "setup", "--url", tls_url, "--user", USER, stdin=PASSWORD + "\n", ok=False)
check(p.returncode == 1 and "localhost" in p.stderr and "not trusted" in p.stderr,
      "an untrusted certificate is named: %r" % p.stderr)
run(C, "sync", "setup", "--url", tls_url, "--user", USER, "--cert", CERT, stdin=PASSWORD + "\n")
run(C, "notes", "add", d1, "Over TLS")
sync(C, sent=1)
tls_cal = caldav.DAVClient(url=TLS_BASE, username=USER, password=PASSWORD,
                           ssl_verify_cert=CERT).calendar(url=tls_url)
check([s for _, s in server_events(tls_cal)] == ["Over TLS"], "the TLS collection holds C's note")

if failures:
    print("%d failure(s)" % len(failures), file=sys.stderr)
    sys.exit(1)
print("caldav sync: all checks passed")
