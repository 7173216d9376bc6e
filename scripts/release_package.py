#!/usr/bin/env python3
"""The release's text files and archives, made the same way every time.

    release_package.py guide README.md VERSION OUT.txt [--lf]
        Writes the players' guide: the README's parts for players as plain text, at most 78 characters a
        line, with CR LF line ends (LF with --lf), the word VERSION replaced by the release's version.
    release_package.py zip OUT.zip EPOCH FOLDER NAME=PATH...
    release_package.py tar OUT.tar.gz EPOCH FOLDER NAME=PATH...
        Writes an archive of the files, in the order given, inside FOLDER, each stamped with the time EPOCH
        (seconds since 1970, UTC): no time, owner or order of the build machine reaches the archive.
    release_package.py list DIST VERSION
        Lists the release's archives in DIST and checks that they are the three of the release, each holding
        exactly its files.
    release_package.py compare A B
        Names the files that differ between two archives of the same name (content, time or permissions).
"""
import gzip
import io
import os
import re
import sys
import tarfile
import textwrap
import time
import zipfile

# The README's sections a player needs, in the guide's order (after the README's opening lines, which say
# what each program does and where the way out of the stand-in data is): the steps a player takes first,
# then the programs, then what is needed only now and then; the rest is for developers.
PLAYER_SECTIONS = ("Profiles for your game", "startgrid for players", "nitrokit for players", "Screens with high DPI",
                   "Which archive to take", "Using your own data", "When something goes wrong", "Licence")
WIDTH = 78  # Notepad's window at its usual size, without wrapping
# Plain text for every reader, Notepad on an old Windows included.
ASCII_FOR = {"\u00d7": "x", "\u2026": "...", "\u2013": "-", "\u2014": "-", "\u2018": "'", "\u2019": "'",
             "\u201c": '"', "\u201d": '"', "\u00a0": " "}
# What only a developer needs: source paths, build and test commands, developers' tools.
DEVELOPER_TEXT = re.compile(r"\b(startgrid|nitrokit|scripts|tests|cmake|build)/|\bpython3?\b|\bbash\b|\bcmake\b|"
                            r"\bctest\b|\bgit\b|\.(cpp|h|py|sh|inc)\b|\bdevelopers?\b", re.I)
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


def inline(text):
    """Markdown's emphasis, code and link marks as plain text."""
    text = re.sub(r"\*\*(.+?)\*\*", r"\1", text)
    text = re.sub(r"`([^`]*)`", r"\1", text)
    return re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r"\1 (\2)", text)


def fill(markdown, first, rest):
    """A paragraph of Markdown as plain lines of at most WIDTH characters after the prefixes. A code span
    (a path, a command) is never broken; a word longer than a line stands alone."""
    unbroken = re.sub(r"`[^`]*`", lambda span: span.group(0).replace(" ", "\0"), markdown)
    lines = textwrap.wrap(inline(unbroken), WIDTH, initial_indent=first, subsequent_indent=rest,
                          break_long_words=False, break_on_hyphens=False) or [first.rstrip()]
    return [line.replace("\0", " ") for line in lines]


def table(rows):
    """A Markdown table as columns, the header underlined; the last column wraps within the line width."""
    cells = [[c.strip() for c in row.strip().strip("|").split("|")] for row in rows]
    header, body = cells[0], [r for r in cells[1:] if not all(re.fullmatch(r":?-+:?", c) for c in r)]
    widths = [max(len(inline(r[i])) for r in [header] + body) for i in range(len(header) - 1)]
    indent = sum(w + 2 for w in widths)
    last = min(max(len(inline(r[-1])) for r in [header] + body), WIDTH - indent)

    def line(r):
        return fill(r[-1], "".join(inline(c).ljust(w + 2) for c, w in zip(r, widths)), " " * indent)

    return line(header) + ["".join("-" * w + "  " for w in widths) + "-" * last] + [x for r in body for x in line(r)]


LIST_ITEM = re.compile(r"( *)([-*]|\d+\.) +")


def plain(lines):
    """Markdown lines as plain text: paragraphs and list items filled to the line width, code blocks as they
    stand, tables as columns, subsections titled and underlined."""
    out, paragraph, rows = [], None, []
    content = 0  # where the text of the current list item starts: its code blocks are indented 4 more

    def flush():
        nonlocal paragraph
        if paragraph:
            first, rest, words = paragraph
            out.extend(fill(" ".join(words), first, rest))
        paragraph = None

    for line in lines + [""]:
        if line.lstrip().startswith("|"):
            flush()
            rows.append(line)
            continue
        if rows:
            out.extend(table(rows))
            rows = []
        indent = len(line) - len(line.lstrip())
        item = LIST_ITEM.match(line)
        if not line.strip():
            flush()
            out.append("")
        elif line.startswith("### "):
            flush()
            title = inline(line[4:].strip())
            out += [title, "~" * len(title)]
        elif paragraph is None and indent >= content + 4:  # a code block: as it stands
            out.append(line.rstrip())
        elif item:
            flush()
            content = item.end()
            paragraph = (item.group(0), " " * content, [line[content:].strip()])
        elif paragraph is not None:
            paragraph[2].append(line.strip())
        else:
            content = content if indent else 0  # an unindented paragraph ends the list
            paragraph = (" " * indent, " " * indent, [line.strip()])
    flush()
    return out


def players_guide(readme, version):
    """The guide's text (LF line ends). Refuses a README whose parts for players break the guide's rules:
    a line over the width, text for developers, a character without a plain-text form."""
    for char, ascii_text in ASCII_FOR.items():
        readme = readme.replace(char, ascii_text)
    # The README names the archives with the word VERSION; the guide inside an archive names its own.
    readme = re.sub(r"\bVERSION\b", version, readme)
    found = sections(readme)
    missing = [s for s in PLAYER_SECTIONS if s not in found]
    if missing:
        raise ValueError(f"the README has no section {', '.join(missing)}")
    title = f"startgrid and nitrokit {version}: players' guide"
    lines = [title, "=" * len(title)] + plain(found[""])
    for heading in PLAYER_SECTIONS:
        lines += ["", heading, "-" * len(heading)] + plain(found[heading])
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(line.rstrip() for line in lines).strip() + "\n")
    other = sorted({c for c in text if ord(c) > 127})
    if other:
        raise ValueError(f"no plain-text form for {', '.join(f'U+{ord(c):04X}' for c in other)}: add one")
    long_lines = [line for line in text.splitlines() if len(line) > WIDTH]
    if long_lines:
        raise ValueError(f"{len(long_lines)} lines over {WIDTH} characters, the first: {long_lines[0]}")
    for line in text.splitlines():
        if DEVELOPER_TEXT.search(line):
            raise ValueError(f"text for developers in the players' guide: {line.strip()}")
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


def write_tar(path, folder, members, epoch):
    """members: (name, bytes) in the order they go in, below a folder entry; programs (ELF files) executable.
    No owner, and no name or time of the build machine in the gzip header."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        def add(name, kind, mode, data=b""):
            entry = tarfile.TarInfo(name)
            entry.type, entry.mode, entry.mtime, entry.size = kind, mode, int(epoch), len(data)
            entry.uname = entry.gname = "root"
            archive.addfile(entry, io.BytesIO(data))

        add(folder, tarfile.DIRTYPE, 0o755)
        for name, data in members:
            add(f"{folder}/{name}", tarfile.REGTYPE, 0o755 if data.startswith(b"\x7fELF") else 0o644, data)
    with open(path, "wb") as f, gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=f,
                                              mtime=int(epoch)) as compressed:
        compressed.write(buffer.getvalue())


def read_members(arguments):
    """NAME=PATH arguments as (name, bytes)."""
    members = []
    for argument in arguments:
        name, path = argument.split("=", 1)
        with open(path, "rb") as f:
            members.append((name, f.read()))
    return members


# The files of each archive of a release, inside its folder startgrid-nitrokit-VERSION-ARCH.
WINDOWS_FILES = ("startgrid.exe", "nitrokit.exe", "startgrid-cli.exe", "README.txt", "LICENSE.txt")
RELEASE_ARCHIVES = {"i686.zip": WINDOWS_FILES, "x86_64.zip": WINDOWS_FILES,
                    "linux-x86_64.tar.gz": ("", "startgrid-cli", "README.txt", "LICENSE.txt")}


def members(path):
    """{name: (bytes, time, permissions)} of a zip or tar.gz archive; a folder's name ends in '/'."""
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            return {e.filename: (archive.read(e), e.date_time, e.external_attr >> 16) for e in archive.infolist()}
    with tarfile.open(path, "r:gz") as archive:
        return {e.name + "/" * e.isdir(): (archive.extractfile(e).read() if e.isfile() else b"", e.mtime, e.mode)
                for e in archive.getmembers()}


def list_release(dist, version):
    """(listing, problems): each archive's files, and what is not as it should be (an archive missing or one
    too many, a file missing or one too many)."""
    listing, problems = [], []
    found = sorted(name for name in os.listdir(dist) if name != "SHA256SUMS")
    expected = {f"startgrid-nitrokit-{version}-{suffix}": files for suffix, files in RELEASE_ARCHIVES.items()}
    problems += [f"{name}: not in the release" for name in found if name not in expected]
    for name, files in expected.items():
        if name not in found:
            problems.append(f"{name}: missing")
            continue
        folder = name.split(".zip")[0].split(".tar.gz")[0]
        content = members(os.path.join(dist, name))
        listing.append(name)
        listing += [f"  {mode & 0o7777:04o} {len(data):9d}  {member}" for member, (data, _, mode) in content.items()]
        want = {f"{folder}/{f}" for f in files}
        if set(content) != want:
            problems.append(f"{name}: holds {sorted(content)}, not {sorted(want)}")
    return listing, problems


def differing_members(a, b):
    """Lines naming each file that differs between two archives, and what differs."""
    one, two = members(a), members(b)
    lines = []
    for name in sorted(set(one) | set(two)):
        if name not in one or name not in two:
            lines.append(f"  {name}: only in {'the first' if name in one else 'the second'}")
        else:
            what = [w for w, i in (("content", 0), ("time stamp", 1), ("permissions", 2)) if one[name][i] != two[name][i]]
            if what:
                lines.append(f"  {name}: {' and '.join(what)} differ")
    return lines


def main(args):
    if len(args) in (4, 5) and args[0] == "guide" and args[4:] in ([], ["--lf"]):
        readme, version_file, out = args[1:4]
        with open(readme, encoding="utf-8") as f, open(version_file, encoding="ascii") as v:
            text = players_guide(f.read(), v.read().strip())
        with open(out, "wb") as f:
            f.write((text if args[4:] else crlf(text)).encode("ascii"))
        return 0
    writers = {"zip": write_zip, "tar": write_tar}
    if len(args) >= 5 and args[0] in writers:
        out, epoch, folder = args[1:4]
        writers[args[0]](out, folder, read_members(args[4:]), int(epoch))
        return 0
    if len(args) == 3 and args[0] == "list":
        listing, problems = list_release(args[1], args[2])
        print("\n".join(listing))
        for problem in problems:
            print(f"BAD {problem}", file=sys.stderr)
        return 1 if problems else 0
    if len(args) == 3 and args[0] == "compare":
        print("\n".join(differing_members(args[1], args[2])))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
