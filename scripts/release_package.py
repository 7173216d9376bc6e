#!/usr/bin/env python3
"""The release's text and zip files, made the same way every time.

    release_package.py guide README.md VERSION OUT.txt
        Writes the players' guide: the README's parts for players as plain text with CR LF line ends.
    release_package.py zip OUT.zip EPOCH FOLDER NAME=PATH...
        Writes a zip of the files, in the order given, inside FOLDER, each stamped with the time EPOCH
        (seconds since 1970, UTC): no time, owner or order of the build machine reaches the zip.
"""
import re
import sys
import time
import zipfile

# The README's sections a player needs, in the README's order; the rest is for developers.
PLAYER_SECTIONS = ("Please read: stand-in data", "startgrid for players", "nitrokit for players")
# Plain text for every reader, Notepad on an old Windows included.
ASCII_FOR = {"\u00d7": "x", "\u2026": "...", "\u2013": "-", "\u2014": "-", "\u2018": "'", "\u2019": "'",
             "\u201c": '"', "\u201d": '"', "\u00a0": " "}
ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold


def sections(markdown):
    """{heading: lines} of the README's second-level sections; the lines before the first under ''."""
    found = {"": []}
    current = ""
    for line in markdown.splitlines():
        if line.startswith("## "):
            current = line[3:].strip()
            found[current] = []
        elif not line.startswith("# "):
            found[current].append(line)
    return found


def table(rows):
    """A Markdown table as aligned columns, the header underlined."""
    cells = [[c.strip() for c in row.strip().strip("|").split("|")] for row in rows]
    header, body = cells[0], [r for r in cells[1:] if not all(re.fullmatch(r":?-+:?", c) for c in r)]
    widths = [max(len(r[i]) for r in [header] + body) for i in range(len(header))]

    def line(r):
        return "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()

    return [line(header), line(["-" * w for w in widths])] + [line(r) for r in body]


def plain(lines):
    """Markdown lines as plain text: no emphasis, code or link marks; tables as columns."""
    out, rows = [], []
    for line in lines + [""]:
        if line.lstrip().startswith("|"):
            rows.append(line)
            continue
        if rows:
            out += table(rows)
            rows = []
        if line.startswith("### "):  # a subsection: its title, underlined lightly
            out += [line[4:].strip(), "~" * len(line[4:].strip())]
            continue
        out.append(line)
    text = "\n".join(out)
    text = re.sub(r"\*\*(.+?)\*\*", r"\1", text, flags=re.S)
    text = re.sub(r"`([^`]*)`", r"\1", text)
    text = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r"\1 (\2)", text)
    return [line.rstrip() for line in text.split("\n")]


def players_guide(readme, version):
    """The guide's text (LF line ends)."""
    for char, ascii_text in ASCII_FOR.items():
        readme = readme.replace(char, ascii_text)
    found = sections(readme)
    missing = [s for s in PLAYER_SECTIONS if s not in found]
    if missing:
        raise ValueError(f"the README has no section {', '.join(missing)}")
    title = f"startgrid and nitrokit {version}: players' guide"
    lines = [title, "=" * len(title)] + plain(found[""])
    for heading in PLAYER_SECTIONS:
        lines += ["", heading, "-" * len(heading)] + plain(found[heading])
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(lines).strip() + "\n")
    other = sorted({c for c in text if ord(c) > 127})
    if other:
        raise ValueError(f"no plain-text form for {', '.join(f'U+{ord(c):04X}' for c in other)}: add one")
    return text


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def write_zip(path, folder, members, epoch):
    """members: (name, bytes) in the order they go in."""
    when = time.gmtime(max(int(epoch), ZIP_EPOCH))[:6]
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in members:
            entry = zipfile.ZipInfo(f"{folder}/{name}", date_time=when)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are what unzip applies
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, data, compresslevel=9)


def main(args):
    if len(args) == 4 and args[0] == "guide":
        readme, version_file, out = args[1:]
        with open(readme, encoding="utf-8") as f, open(version_file, encoding="ascii") as v:
            text = players_guide(f.read(), v.read().strip())
        with open(out, "wb") as f:
            f.write(crlf(text).encode("ascii"))
        return 0
    if len(args) >= 5 and args[0] == "zip":
        out, epoch, folder = args[1:4]
        members = []
        for member in args[4:]:
            name, path = member.split("=", 1)
            with open(path, "rb") as f:
                members.append((name, f.read()))
        write_zip(out, folder, members, int(epoch))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
