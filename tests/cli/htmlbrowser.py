#!/usr/bin/python3
"""Exports three months of a calendar with every web option on through
tellaro-cli, then checks the pages as a browser sees them: every href, src
and go('...') target exists, headless Chromium loads each page, a note's
markup shows as text in the DOM, entries at 14:30 and 23:45 show under
their hours, a note's line breaks are breaks, the body's attributes are
read apart, tidy finds no malformed markup, and nwwnd.js parses. A
screenshot of the first month page is kept in the build directory for a
person to look at.

htmlbrowser.py TELLARO_CLI SCREENSHOT_PATH
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

cli, screenshot = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="tellaro-html-")
env = dict(os.environ, TELLARO_HOME=os.path.join(work, "home"), HOME=work,
           XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=work)
out = os.path.join(work, "web")
os.makedirs(env["TELLARO_HOME"])
failures = []


def run(*args, data=None):
    p = subprocess.run([cli, *args], env=env, input=data, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("tellaro-cli %s failed: %s" % (" ".join(args), p.stderr))
    return p.stdout


def chromium(*args):
    return subprocess.run(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + os.path.join(work, "chromium"), *args],
        capture_output=True, text=True, timeout=60)


run("notes", "set", "2004-03-15", "--note", '<b>x</b> & "y"')
run("notes", "set", "2004-03-16", "--note", "one", "--note", "<C1>two", "--note", "three")
run("notes", "set", "2004-04-02", "--note", "word " * 60)
run("sched", "set", "2004-04-10", "--row", "9", "--quarter", "0", "--text", "Meeting <room>")
run("sched", "set", "2004-04-20", "--row", "14", "--quarter", "2", "--text", "Dentist")
run("sched", "set", "2004-04-20", "--row", "23", "--quarter", "3", "--text", "Night train")
run("notes", "set", "2004-03-18", "--note", "first line\nsecond line", "--note", "other")
with open(os.path.join(env["TELLARO_HOME"], "05052004.wav"), "wb") as f:
    f.write(b"RIFF\x24\x00\x00\x00WAVEfmt ")
run("export-html", "--from", "2004-03-01", "--to", "2004-05-31", "--dir", out,
    "--sched", "--audio", "--js", "--note-chars", "60")

pages = sorted(n for n in os.listdir(out) if n.endswith(".htm"))
if len(pages) < 6:
    failures.append("too few pages: %s" % pages)
link = re.compile(r"""(?:href|src)\s*=\s*["']?([^"' >]+)|go\('([^']+)'""", re.I)
for name in pages:
    text = open(os.path.join(out, name), encoding="cp1252", errors="replace").read()
    for m in link.finditer(text):
        target = m.group(1) or m.group(2)
        if target.startswith("javascript:"):
            continue
        if not os.path.exists(os.path.join(out, target)):
            failures.append("%s links to missing %s" % (name, target))
    dom = chromium("--dump-dom", "file://" + os.path.join(out, name))
    if dom.returncode != 0 or "<body" not in dom.stdout.lower():
        failures.append("chromium could not load %s: %s" % (name, dom.stderr[-300:]))
    if name == "TL032004.htm":
        # The note's markup is text: escaped in the DOM, no <b> element made of it.
        if "&lt;b&gt;x&lt;/b&gt; &amp; \"y\"" not in dom.stdout or "<b>x</b>" in dom.stdout:
            failures.append("the note's markup was not kept as text in %s" % name)

# Entries at 14:30 and 23:45 (the day's only ones) under their hours.
dom = chromium("--dump-dom", "file://" + os.path.join(out, "TL04202004.htm")).stdout
for hour, entry in (("2 PM", "2:30 PM Dentist"), ("11 PM", "11:45 PM Night train")):
    if not re.search(r">%s</font></td>\s*<td[^>]*><font[^>]*>&nbsp;%s</font>" % (hour, entry), dom):
        failures.append("the schedule page does not show %s under %s" % (entry, hour))
# The pop-up windows' body keeps its colours apart from its margins.
if not re.search(r'<body [^>]*rightmargin="0" bgcolor="#FFFFFF" text="#000000"', dom):
    failures.append("the schedule page's body attributes run together: %s" %
                    re.search(r"<body[^>]*>", dom).group(0))
dom = chromium("--dump-dom", "file://" + os.path.join(out, "TL_03182004_1.htm")).stdout
if "first line<br>second line" not in dom:
    failures.append("a note's line break is not a break on its page")

# Attributes that run together (a value that swallowed the next attribute)
# or errors. The pages' old-fashioned markup, which tidy warns about in
# other ways, is what the pages are meant to hold.
malformed = re.compile(r'invalid value "[^"]*=|Error:')
for name in pages:
    tidy = subprocess.run(["tidy", "-q", "-e", os.path.join(out, name)], capture_output=True, text=True)
    for line in tidy.stderr.splitlines():
        if malformed.search(line):
            failures.append("tidy on %s: %s" % (name, line))

node = subprocess.run(["node", "--check", os.path.join(out, "nwwnd.js")], capture_output=True, text=True)
if node.returncode != 0:
    failures.append("nwwnd.js does not parse: " + node.stderr)

shot = chromium("--screenshot=" + screenshot, "--window-size=1200,900", "file://" + os.path.join(out, "TL032004.htm"))
if shot.returncode != 0 or not os.path.exists(screenshot):
    failures.append("no screenshot: " + shot.stderr[-300:])

shutil.rmtree(work, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
sys.exit(1 if failures else 0)
