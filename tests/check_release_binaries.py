"""The three programs of the i686 and x86_64 builds tell the release's version, start on the Windows the
README names, and carry nothing that changes from one build to the next.

    check_release_binaries.py SOURCE_DIR WIN32_BUILD_DIR WIN64_BUILD_DIR

For each program: the version resource holds the version of the file VERSION (numbers and text), a
description and the licence's copyright line, and is byte for byte the same in both architectures; the
manifest names the same version, runs the program as its invoker, leaves the process code page alone and
names the oldest Windows the program starts on, and all three list the same supported Windows; the PE
header has no link time; and the source folder's
path appears nowhere in the file. The oldest Windows, from the PE header's subsystem version and the
imported functions, is the one the README's table of programs names. The wizard shows the version on its
extras page, and the major and minor version as its loader's title.
"""
import os
import re
import struct
import sys

PROGRAMS = ("startgrid.exe", "nitrokit.exe", "startgrid-cli.exe")
RT_VERSION = 16
RT_MANIFEST = 24

# The oldest Windows this project considers is XP (the first with the common controls 6 and GDI+ the
# programs use). Imported functions that need a later Windows, by the version that brought them: the ones
# a program here might come to use. A program importing none of them starts on XP, unless its PE header
# asks for a later subsystem version.
WINDOWS_XP = (5, 1)
WINDOWS_NAMES = {(5, 1): "Windows XP", (6, 0): "Windows Vista", (6, 1): "Windows 7", (6, 2): "Windows 8",
                 (6, 3): "Windows 8.1", (10, 0): "Windows 10"}
NEWER_THAN_XP = {
    (6, 0): "CompareStringOrdinal CompareStringEx LCMapStringEx GetLocaleInfoEx GetUserDefaultLocaleName "
            "GetTickCount64 InitializeSRWLock AcquireSRWLockExclusive AcquireSRWLockShared ReleaseSRWLockExclusive "
            "ReleaseSRWLockShared InitializeConditionVariable SleepConditionVariableCS SleepConditionVariableSRW "
            "WakeConditionVariable WakeAllConditionVariable InitOnceExecuteOnce InitOnceBeginInitialize "
            "CreateSymbolicLinkW GetFinalPathNameByHandleW GetFileInformationByHandleEx SetFileInformationByHandle "
            "CancelIoEx QueryFullProcessImageNameW CreateEventExW CreateMutexExW CreateSemaphoreExW GetErrorMode "
            "SetProcessDPIAware ChangeWindowMessageFilter SHGetKnownFolderPath TaskDialog TaskDialogIndirect "
            "RegDeleteTreeW RegGetValueW DwmExtendFrameIntoClientArea".split(),
    (6, 1): "TryAcquireSRWLockExclusive TryAcquireSRWLockShared SetThreadErrorMode ChangeWindowMessageFilterEx "
            "RegisterTouchWindow".split(),
    (6, 2): "CreateFile2 GetSystemTimePreciseAsFileTime WaitOnAddress WakeByAddressSingle WakeByAddressAll".split(),
    (6, 3): "GetDpiForMonitor SetProcessDpiAwareness".split(),
    (10, 0): "GetDpiForWindow GetDpiForSystem SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext "
             "AdjustWindowRectExForDpi GetSystemMetricsForDpi SystemParametersInfoForDpi "
             "EnableNonClientDpiScaling".split(),
}
# The manifests' compatibility identifiers of the Windows versions that have one.
SUPPORTED_OS_IDS = {(6, 0): "e2011457-1546-43c5-a5fe-008deee3d3f0", (6, 1): "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                    (6, 2): "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", (6, 3): "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                    (10, 0): "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}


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
        self.wide = magic != 0x10B  # PE32+: 64-bit addresses
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        directories = optional + (112 if self.wide else 96)
        self.import_rva = struct.unpack_from("<I", data, directories + 1 * 8)[0]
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

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        """{DLL name in lower case: [function names]} of the import table (functions by number left out)."""
        found = {}
        at = self.offset(self.import_rva)
        while True:
            names_rva, _, _, dll_rva, first_thunk = struct.unpack_from("<IIIII", self.data, at)
            if not dll_rva:
                return found
            thunk = self.offset(names_rva or first_thunk)
            size, by_number = (8, 1 << 63) if self.wide else (4, 1 << 31)
            functions = found.setdefault(self.text(dll_rva).lower(), [])
            while entry := int.from_bytes(self.data[thunk:thunk + size], "little"):
                if not entry & by_number:
                    functions.append(self.text(entry + 2))  # after the two-byte hint
                thunk += size
            at += 20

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
        sub[:] = [s for s in sub if s not in ("CMakeFiles", "wine")]  # not the Wine tests' prefix
        if name in files:
            return os.path.join(top, name)
    raise FileNotFoundError(f"{name} not found in {build_dir}")


def oldest_windows(pe):
    """(version, why) of the oldest Windows the program starts on."""
    oldest, why = max(WINDOWS_XP, tuple(pe.subsystem_version)), "no function it imports needs a later one"
    imported = {f for functions in pe.imports().values() for f in functions}
    for version, functions in NEWER_THAN_XP.items():
        needed = sorted(imported.intersection(functions))
        if needed and version > oldest:
            oldest, why = version, ", ".join(needed)
    return oldest, why


def windows_name(version):
    """XP's 64-bit edition (5.2) counts as XP."""
    return WINDOWS_NAMES[max(v for v in WINDOWS_NAMES if v <= version)]


def readme_oldest_windows(source_dir):
    """{program: the Windows the README's table of programs says it starts on}: rows '| name | Windows X ...'."""
    with open(os.path.join(source_dir, "README.md"), encoding="utf-8") as f:
        rows = [[c.strip(" `*") for c in line.strip().strip("|").split("|")] for line in f if line.startswith("| ")]
    return {row[0]: re.match(r"Windows \S+", row[1]).group(0)
            for row in rows if row[0] in PROGRAMS and len(row) > 1 and row[1].startswith("Windows ")}


def supported_windows(manifest):
    """The names of the Windows versions a manifest lists as supported, oldest first."""
    ids = {i.decode().lower() for i in re.findall(rb'<supportedOS Id="\{([^}]*)\}"', manifest)}
    return [windows_name(v) for v, i in sorted(SUPPORTED_OS_IDS.items()) if i in ids]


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
        return problems + [f"{len(blocks)} version resources"], None, None, None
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
    manifest = manifests[0] if len(manifests) == 1 else b""
    identity = re.search(rb"<assemblyIdentity [^>]*\bversion=\"([^\"]*)\"", manifest)
    if not identity or identity.group(1).decode() != version + ".0":
        problems.append(f"manifest version {identity.group(1) if identity else None}, not {version}.0")
    if b'requestedExecutionLevel level="asInvoker"' not in manifest:
        problems.append("the manifest does not run the program as its invoker")
    if b"activeCodePage" in manifest:
        problems.append("the manifest sets the process code page")
    supported = supported_windows(manifest)
    oldest, why = oldest_windows(pe)
    if oldest in SUPPORTED_OS_IDS and SUPPORTED_OS_IDS[oldest].encode() not in manifest:
        problems.append(f"the manifest does not name {windows_name(oldest)} as a supported Windows")
    said = readme_oldest_windows(source_dir).get(name)
    if said != windows_name(oldest):
        problems.append(f"starts on {windows_name(oldest)} ({why}), the README says {said}")
    if name == "startgrid.exe":
        major_minor = ".".join(version.split(".")[:2])
        if f"Startgrid {version} - drive safely".encode("utf-16-le") not in data:
            problems.append("the extras page's credit line does not show the version")
        if f"Startgrid {major_minor}\0".encode("utf-16-le") not in data:
            problems.append(f"the loader's title is not Startgrid {major_minor}")
    return problems, blocks[0], windows_name(oldest), supported


def main(source_dir, win32_dir, win64_dir):
    with open(os.path.join(source_dir, "VERSION"), encoding="ascii") as f:
        version = f.read().strip()
    with open(os.path.join(source_dir, "LICENSE"), encoding="utf-8") as f:
        copyright_line = next(line.strip() for line in f if line.startswith("Copyright "))
    failed = 0
    supported = {}
    for name in PROGRAMS:
        resources = {}
        for arch, build_dir in (("i686", win32_dir), ("x86_64", win64_dir)):
            exe = find_program(build_dir, name)
            problems, resources[arch], oldest, supported[(name, arch)] = check_program(
                name, exe, version, copyright_line, source_dir)
            print(f"{'BAD ' if problems else 'ok  '}{exe} (starts on {oldest})")
            for problem in problems:
                print(f"     {problem}")
            failed += bool(problems)
        if resources["i686"] != resources["x86_64"]:
            print(f"BAD  {name}: the version resources of i686 and x86_64 differ")
            failed += 1
    # A player reading the programs' properties finds one list of supported Windows for all three.
    lists = {tuple(windows or ()) for windows in supported.values()}
    if len(lists) != 1:
        print("BAD  the manifests list different supported Windows: " +
              "; ".join(f"{name} ({arch}): {', '.join(windows or ['none'])}"
                        for (name, arch), windows in supported.items()))
        failed += 1
    else:
        print(f"ok   every manifest lists {', '.join(next(iter(lists)))}")
    print(f"{failed} problem(s) found" if failed else "the programs agree with VERSION")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
