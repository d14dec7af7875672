#!/usr/bin/python3
"""tellaro-cli sync while the calendar has the calendar open: the command is
handed to the running calendar (which holds the write lock), the pass's
changes reach the calendar's own store, and the calendar's next save keeps
them rather than writing its older copy over them.

Needs an X display and the Radicale of scripts/services.sh.

synchandover.py TELLARO32 TELLARO_CLI
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
import time
import uuid

import caldav

cal_bin, cli = sys.argv[1], sys.argv[2]
for var in ("TELLARO_TEST_CALDAV_URL", "DISPLAY"):
    if var not in os.environ:
        sys.exit("%s is not set: start scripts/services.sh and source its env" % var)
BASE = os.environ["TELLARO_TEST_CALDAV_URL"]
USER = os.environ.get("TELLARO_TEST_CALDAV_USER", "tellaro")
PASSWORD = os.environ.get("TELLARO_TEST_CALDAV_PASSWORD", "caldav-test")

home = tempfile.mkdtemp(prefix="tellaro-synchandover-")
data = home + "/"
env = dict(os.environ, TELLARO_HOME=home, XDG_CONFIG_HOME=home + "/.config",
           XDG_RUNTIME_DIR=home + "/run", TZ="UTC", LC_ALL="C.UTF-8")
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
os.makedirs(env["XDG_CONFIG_HOME"] + "/Norvale Software")
with open(env["XDG_CONFIG_HOME"] + "/Norvale Software/Tellaro.conf", "w") as f:
    f.write("[Interface]\nuseTips=False\n")


def run(*args, stdin=None):
    return subprocess.run([cli, "--data-dir", data, *args], env=env, input=stdin,
                          capture_output=True, text=True, timeout=120)


def must(*args, stdin=None):
    p = run(*args, stdin=stdin)
    if p.returncode != 0:
        sys.exit("FAIL: tellaro-cli %s: %d %s" % (" ".join(args), p.returncode, p.stderr))
    return p.stdout


url = "%s/%s/handover-%s/" % (BASE, USER, uuid.uuid4().hex[:8])
must("settings", "set", "Import Export", "SyncEvery", "0")
must("sync", "setup", "--url", url, "--user", USER, stdin=PASSWORD + "\n")
day = (datetime.date.today() + datetime.timedelta(days=6))
must("notes", "add", day.isoformat(), "Before the calendar started")

calendar = subprocess.Popen([cal_bin], env=env, stdout=open(home + "/cal.log", "w"),
                            stderr=subprocess.STDOUT)
try:
    for _ in range(200):
        if os.path.exists(data + ".tellaro.sock"):
            break
        time.sleep(0.1)
    else:
        sys.exit("FAIL: the calendar opened no channel")

    # The pass at start-up may still run: a second one waits its turn.
    def handed_sync():
        deadline = time.time() + 60
        while True:
            p = run("sync")
            # (refused meanwhile: "already under way", or the store read-only while it runs)
            if p.returncode == 0 or time.time() > deadline:
                break
            time.sleep(0.5)
        if p.returncode != 0:
            sys.exit("FAIL: sync while the calendar is open: %d %s" % (p.returncode, p.stderr))
        return json.loads(p.stdout)

    handed_sync()
    phone = caldav.DAVClient(url=BASE, username=USER, password=PASSWORD).calendar(url=url)
    phone.save_event("""BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//phone//EN
BEGIN:VEVENT
UID:phone-%s
DTSTAMP:20240101T000000Z
DTSTART;VALUE=DATE:%s
SUMMARY:From the phone
END:VEVENT
END:VCALENDAR
""" % (uuid.uuid4().hex, day.strftime("%Y%m%d")))
    counts = handed_sync()
    if counts["received"] != 1 or counts["outcome"] != "done":
        sys.exit("FAIL: the handed pass: %s" % counts)

    # The calendar's own store holds what the pass wrote: its next save (a
    # note added through it) keeps both.
    must("notes", "add", day.isoformat(), "Typed while open")
    notes = json.loads(must("notes", "get", day.isoformat()))["notes"]
    if sorted(notes) != ["Before the calendar started", "From the phone", "Typed while open"]:
        sys.exit("FAIL: the calendar's notes after the handed sync: %s" % notes)
finally:
    calendar.kill()
    calendar.wait()

# On its own afterwards: the file holds all three, and the next pass sends
# only the note typed while the calendar was open.
notes = json.loads(must("notes", "get", day.isoformat()))["notes"]
if sorted(notes) != ["Before the calendar started", "From the phone", "Typed while open"]:
    sys.exit("FAIL: the file after the calendar ended: %s" % notes)
counts = json.loads(must("sync"))
if (counts["sent"], counts["received"], counts["deleted"]) != (1, 0, 0):
    sys.exit("FAIL: the pass after the calendar ended: %s" % counts)
print("sync handover: all checks passed")
