#!/usr/bin/python3
"""Reads the month grid of a running calendar through AT-SPI, as a screen
reader does. Usage:
  atspi_grid.py PID tree [NAME [ROW,COLUMN ...]]
                                    the first table (whose name starts with
                                    NAME), its cells, which is focused, and
                                    the names of the cells at ROW,COLUMN
  atspi_grid.py PID focus SECONDS   prints "ready", then the names of the
                                    objects that gained the focus meanwhile
Prints JSON on the last line."""
import json
import sys

import pyatspi
from gi.repository import GLib


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    raise SystemExit("no accessible application with process id %d" % pid)


def find_table(node, name, depth=0):
    if node is None or depth > 12:
        return None
    if node.getRole() == pyatspi.ROLE_TABLE and (node.name or "").startswith(name):
        return node
    if node.getRole() == pyatspi.ROLE_TABLE:
        return None
    for i in range(node.childCount):
        found = find_table(node.getChildAtIndex(i), name, depth + 1)
        if found is not None:
            return found
    return None


def tree(pid, name, places):
    table = find_table(application(pid), name)
    if table is None:
        raise SystemExit("no table in the accessible tree")
    ti = table.queryTable()
    cells, focused, selected = [], [], []
    for i in range(table.childCount):
        cell = table.getChildAtIndex(i)
        states = cell.getState()
        cells.append({"name": cell.name, "role": cell.getRoleName()})
        if states.contains(pyatspi.STATE_FOCUSED):
            focused.append(cell.name)
        if states.contains(pyatspi.STATE_SELECTED):
            selected.append(cell.name)
    print(json.dumps({
        "table": table.name,
        "rows": ti.nRows,
        "columns": ti.nColumns,
        "at": {p: ti.getAccessibleAt(*map(int, p.split(","))).name for p in places},
        "column_0": ti.getColumnDescription(0),
        "cells": cells,
        "focused": focused,
        "selected": selected,
    }))


def focus(pid, seconds):
    gained = []

    def on_event(event):
        try:
            if event.source.get_process_id() == pid and event.detail1 == 1:
                gained.append(event.source.name)
        except Exception:  # an object gone meanwhile says nothing
            pass

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused")
    application(pid)
    # The toolkit learns of the listener over the bus; give it a moment.
    GLib.timeout_add(1000, lambda: print("ready", flush=True) and False)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    print(json.dumps(gained))


if __name__ == "__main__":
    pid = int(sys.argv[1])
    if sys.argv[2] == "tree":
        tree(pid, sys.argv[3] if len(sys.argv) > 3 else "", sys.argv[4:])
    else:
        focus(pid, float(sys.argv[3]))
