#!/usr/bin/python3
"""Kills tellaro-cli in the middle of a web calendar export and checks that
no page, wave file or picture under its final name is partial: each is
either the earlier export's file or the new one, whole.

Two ways to stop it: the file-size limit, whose signal (SIGXFSZ) ends the
process inside the write of the first file that outgrows it (exactly the
middle of a page), and SIGKILL after a spread of delays.

htmlkill.py TELLARO_CLI
"""
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

cli = sys.argv[1]
work = tempfile.mkdtemp(prefix="tellaro-kill-")
env = dict(os.environ, TELLARO_HOME=os.path.join(work, "home"), HOME=work,
           XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=work)
os.makedirs(env["TELLARO_HOME"])
failures = []
EXPORT = ["export-html", "--from", "2004-01-01", "--to", "2004-12-31", "--sched", "--audio",
          "--note-chars", "40"]


def run(*args):
    p = subprocess.run([cli, *args], env=env, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("tellaro-cli %s failed: %s" % (" ".join(args), p.stderr))
    return p.stdout


def fill(word):
    # A long note on many days, so that pages are large and many.
    for month in range(1, 13):
        for day in (3, 11, 19, 27):
            date = "2004-%02d-%02d" % (month, day)
            run("notes", "set", date, "--note", (word + " ") * 15000, "--note", "second " + word)
            run("sched", "set", date, "--row", "14", "--quarter", "2", "--text", word)


def snapshot(directory):
    """Every file of an export, its changing date line made equal."""
    files = {}
    for name in os.listdir(directory):
        with open(os.path.join(directory, name), "rb") as f:
            files[name] = re.sub(rb'<META NAME="date" CONTENT="[^"]*">', b"", f.read())
    return files


def check(directory, label, old, new):
    for name, data in snapshot(directory).items():
        if name in new and data == new[name]:
            continue
        if name in old and data == old[name]:
            continue
        if name not in new and name not in old:
            # QSaveFile's own temporary files carry a suffix after the name;
            # the upload does not send them.
            if not re.search(r"\.(htm|html|wav|gif)$", name) and name != "nwwnd.js":
                continue
        failures.append("%s: %s is partial (%d bytes)" % (label, name, len(data)))


fill("before")
with open(os.path.join(env["TELLARO_HOME"], "03112004.wav"), "wb") as f:
    f.write(b"RIFF" + os.urandom(30000))
reference_old = os.path.join(work, "old")
run(*EXPORT, "--dir", reference_old)
old = snapshot(reference_old)
fill("after")
reference_new = os.path.join(work, "new")
run(*EXPORT, "--dir", reference_new)
new = snapshot(reference_new)
if old == new or len(new) < 100:
    sys.exit("the two exports do not differ as the test needs")

# The size limit: the first file larger than it ends the process mid-write.
largest = max(len(v) for k, v in new.items() if k.endswith(".htm"))
limit = largest // 2
target = os.path.join(work, "limited")
shutil.copytree(reference_old, target)
p = subprocess.run([cli, *EXPORT, "--dir", target], env=env, capture_output=True,
                   preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
if p.returncode != -signal.SIGXFSZ:
    failures.append("the size limit did not stop the export (status %d)" % p.returncode)
check(target, "size limit", old, new)
# Into an empty directory too: no partial file at all under a final name.
empty = os.path.join(work, "limited-empty")
p = subprocess.run([cli, *EXPORT, "--dir", empty], env=env, capture_output=True,
                   preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
check(empty, "size limit, new directory", {}, new)

# SIGKILL at spread delays over the export's run time.
start = time.monotonic()
run(*EXPORT, "--dir", os.path.join(work, "timed"))
duration = time.monotonic() - start
random.seed(20041115)
interrupted = 0
for i in range(12):
    target = os.path.join(work, "killed%d" % i)
    shutil.copytree(reference_old, target)
    p = subprocess.Popen([cli, *EXPORT, "--dir", target], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(duration * random.uniform(0.05, 0.95))
    p.send_signal(signal.SIGKILL)
    if p.wait() == -signal.SIGKILL:
        interrupted += 1
    check(target, "kill %d" % i, old, new)
if interrupted == 0:
    failures.append("no export was stopped by SIGKILL")

shutil.rmtree(work, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
print("%d interrupted by SIGKILL; %d failures" % (interrupted, len(failures)))
sys.exit(1 if failures else 0)
