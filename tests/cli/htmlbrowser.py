#!/usr/bin/python3
"""Exports three months of a calendar with every web option on through
tellaro-cli, then checks the pages as a browser sees them: every href, src
and go('...') target exists, headless Chromium loads each page, a note's
markup shows as text in the DOM, and nwwnd.js parses. A screenshot of the
first month page is kept in the build directory for a person to look at.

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
