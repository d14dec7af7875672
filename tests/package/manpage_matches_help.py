#!/usr/bin/env python3
"""The manual page of tellaro-cli lists the same commands, with the same
options, as the program's own --help.

usage: manpage_matches_help.py TELLARO_CLI MANPAGE
"""
import re
import subprocess
import sys

OPTION = re.compile(r"--[a-z][a-z-]*")


def plain(roff_line):
    """The text of a roff line: font changes dropped, escaped hyphens plain."""
    line = re.sub(r"\\f[BIRP]", "", roff_line)
    return line.replace("\\-", "-")


def help_commands(program):
    out = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    lines = out.splitlines()
    commands = {}
    for line in lines[1:]:
        if not line.startswith("  "):
            continue
        name = line.split()[0]
        commands.setdefault(name, set()).update(OPTION.findall(line))
    return set(OPTION.findall(lines[0])), commands


def man_commands(path):
    """Every tagged entry of COMMANDS: the tag's first word and its options.
    An entry's tag is the line after .TP, or after .TQ for further forms."""
    section = None
    tag_next = False
    commands = {}
    options = set()
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith(".SH "):
                section = line[4:].strip()
                continue
            if line in (".TP", ".TQ"):
                tag_next = True
                continue
            if not tag_next:
                continue
            tag_next = False
            text = plain(line)
            if section == "COMMANDS":
                name = text.split()[0]
                commands.setdefault(name, set()).update(OPTION.findall(text))
            elif section == "OPTIONS":
                options.update(OPTION.findall(text))
    return options, commands


def main():
    program, page = sys.argv[1], sys.argv[2]
    help_globals, from_help = help_commands(program)
    man_globals, from_man = man_commands(page)
    faults = []
    if not from_help:
        faults.append("--help lists no commands")
    for name in sorted(set(from_help) - set(from_man)):
        faults.append(f"command {name} is in --help but not in the manual page")
    for name in sorted(set(from_man) - set(from_help)):
        faults.append(f"command {name} is in the manual page but not in --help")
    for name in sorted(set(from_help) & set(from_man)):
        for opt in sorted(from_help[name] - from_man[name]):
            faults.append(f"{name}: option {opt} is in --help but not in the manual page")
        for opt in sorted(from_man[name] - from_help[name]):
            faults.append(f"{name}: option {opt} is in the manual page but not in --help")
    for opt in sorted((help_globals | {"--help", "--version"}) - man_globals):
        faults.append(f"global option {opt} is missing from the manual page's OPTIONS")
    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    print(f"{len(from_help)} commands agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
