"""Every .exe of the given Windows build folders imports only DLLs that ship with Windows."""
import os
import re
import subprocess
import sys

SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "gdiplus.dll", "shell32.dll", "ole32.dll", "oleaut32.dll",
    "comctl32.dll", "comdlg32.dll", "advapi32.dll", "msvcrt.dll", "shlwapi.dll", "uxtheme.dll",
    "msimg32.dll", "version.dll", "winmm.dll", "windowscodecs.dll", "psapi.dll", "ntdll.dll",
}
PROGRAMS = {"startgrid.exe", "nitrokit.exe", "startgrid-cli.exe"}


def imports(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    return [m.lower() for m in re.findall(r"DLL Name: (\S+)", out)]


def main(dirs):
    found = bad = 0
    for d in dirs:
        machine = "i686" if "win32" in os.path.basename(os.path.normpath(d)) else "x86_64"
        objdump = f"{machine}-w64-mingw32-objdump"
        for top, sub, files in os.walk(d):
            # Not CMake's own compiler probes, nor the Wine prefix the Wine tests and benchmarks keep in wine/.
            sub[:] = [s for s in sub if s not in ("CMakeFiles", "wine")]
            for f in files:
                if not f.endswith(".exe"):
                    continue
                exe = os.path.join(top, f)
                dlls = imports(objdump, exe)
                foreign = [x for x in dlls if x not in SYSTEM_DLLS and not x.startswith("api-ms-win-")]
                found += f in PROGRAMS
                print(f"{'BAD ' if foreign else 'ok  '}{exe}: {', '.join(dlls)}")
                if foreign:
                    bad += 1
                    print(f"     not a system DLL: {', '.join(foreign)}")
    if found == 0:
        print("no program found to check")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main([d for d in sys.argv[1:] if d]))
