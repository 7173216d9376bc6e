"""The three programs of the i686 and x86_64 builds tell the release's version, and carry nothing that
changes from one build to the next.

    check_release_binaries.py SOURCE_DIR WIN32_BUILD_DIR WIN64_BUILD_DIR

For each program: the version resource holds the version of the file VERSION (numbers and text), a
description and the licence's copyright line, and is byte for byte the same in both architectures; the
manifest, where there is one, names the same version; the PE header has no link time; and the source
folder's path appears nowhere in the file. The wizard shows the version on its extras page.
"""
import os
import re
import struct
import sys

PROGRAMS = ("startgrid.exe", "nitrokit.exe", "startgrid-cli.exe")
WITH_MANIFEST = ("startgrid.exe", "nitrokit.exe")
RT_VERSION = 16
RT_MANIFEST = 24


class PeFile:
    """Just enough of the PE format to reach the header's time stamp and the resources."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, self.time_stamp = struct.unpack_from("<HI", data, pe + 6)
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = []
        for i in range(sections):
            base = optional + optional_size + 40 * i
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, base + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address {rva:#x} is in no section")

    def resources(self, type_id):
        """The data of every resource of the given type (all names, all languages)."""
        if not self.resource_rva:
            return []
        root = self.offset(self.resource_rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, root + directory + 12)
            for i in range(named + numbered):
                yield struct.unpack_from("<II", self.data, root + directory + 16 + 8 * i)

        def leaves(target):
            if target & 0x80000000:
                for _, child in entries(target & 0x7FFFFFFF):
                    yield from leaves(child)
            else:
                rva, size = struct.unpack_from("<II", self.data, root + target)
                yield self.data[self.offset(rva):self.offset(rva) + size]

        return [leaf for name, target in entries(0) if name == type_id for leaf in leaves(target)]


def version_nodes(block, at=0):
    """Parses one node of a VS_VERSIONINFO tree: (key, value bytes, value is text, children), length."""
    length, value_length, is_text = struct.unpack_from("<HHH", block, at)
    end = at + length
    key_end = at + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value = block[value_at:value_at + value_length * (2 if is_text else 1)]
    child_at = (value_at + len(value) + 3) & ~3
    children = []
    while child_at < end:
        child, child_length = version_nodes(block, child_at)
        children.append(child)
        child_at = (child_at + child_length + 3) & ~3
    return (key, value, is_text, children), length


def version_info(block):
    """(file version, product version, {string name: text}) of a version resource."""
    (key, fixed, _, children), _ = version_nodes(block)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed, 0)[0] != 0xFEEF04BD:
        raise ValueError("not a version resource")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", fixed, 8)

    def quad(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    strings = {}
    for name, _, _, tables in children:
        if name == "StringFileInfo":
            for _, _, _, entries in tables:
                for entry, text, _, _ in entries:
                    strings[entry] = text.decode("utf-16-le").rstrip("\0")
    return quad(file_ms, file_ls), quad(product_ms, product_ls), strings


def find_program(build_dir, name):
    for top, sub, files in os.walk(build_dir):
        sub[:] = [s for s in sub if s != "CMakeFiles"]
        if name in files:
            return os.path.join(top, name)
    raise FileNotFoundError(f"{name} not found in {build_dir}")


def check_program(name, exe, version, copyright_line, source_dir):
    """Problems with one program file; returns (problems, its version resource)."""
    with open(exe, "rb") as f:
        data = f.read()
    pe = PeFile(data)
    problems = []
    if pe.time_stamp != 0:
        problems.append(f"link time {pe.time_stamp:#x} in the PE header")
    if source_dir.encode() in data:
        problems.append(f"the source folder {source_dir} is named inside")
    blocks = pe.resources(RT_VERSION)
    if len(blocks) != 1:
        return problems + [f"{len(blocks)} version resources"], None
    numbers = tuple(int(n) for n in version.split(".")) + (0,)
    file_version, product_version, strings = version_info(blocks[0])
    if file_version != numbers or product_version != numbers:
        problems.append(f"version numbers {file_version} and {product_version}, not {numbers}")
    expected = {"FileVersion": version, "ProductVersion": version, "LegalCopyright": copyright_line,
                "OriginalFilename": name}
    for field, text in expected.items():
        if strings.get(field) != text:
            problems.append(f"{field} is {strings.get(field)!r}, not {text!r}")
    if not strings.get("FileDescription"):
        problems.append("no FileDescription")
    manifests = pe.resources(RT_MANIFEST)
    if name in WITH_MANIFEST:
        identity = re.search(rb"<assemblyIdentity [^>]*\bversion=\"([^\"]*)\"", manifests[0]) if manifests else None
        if not identity or identity.group(1).decode() != version + ".0":
            problems.append(f"manifest version {identity.group(1) if identity else None}, not {version}.0")
    if name == "startgrid.exe" and f"Startgrid {version} - drive safely".encode("utf-16-le") not in data:
        problems.append("the extras page's credit line does not show the version")
    return problems, blocks[0]


def main(source_dir, win32_dir, win64_dir):
    with open(os.path.join(source_dir, "VERSION"), encoding="ascii") as f:
        version = f.read().strip()
    with open(os.path.join(source_dir, "LICENSE"), encoding="utf-8") as f:
        copyright_line = next(line.strip() for line in f if line.startswith("Copyright "))
    failed = 0
    for name in PROGRAMS:
        resources = {}
        for arch, build_dir in (("i686", win32_dir), ("x86_64", win64_dir)):
            exe = find_program(build_dir, name)
            problems, resources[arch] = check_program(name, exe, version, copyright_line, source_dir)
            print(f"{'BAD ' if problems else 'ok  '}{exe}")
            for problem in problems:
                print(f"     {problem}")
            failed += bool(problems)
        if resources["i686"] != resources["x86_64"]:
            print(f"BAD  {name}: the version resources of i686 and x86_64 differ")
            failed += 1
    print(f"{failed} problem(s) found" if failed else "the programs agree with VERSION")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
