"""Runs a test script's cases, each in a new temporary folder: one line a case and a closing count."""
import shutil
import sys
import tempfile


class Skipped(Exception):
    """A case that cannot run on this machine: it is counted as skipped, with its reason, never as passed."""


def skip(reason):
    raise Skipped(reason)


def run_cases(namespace, prefix):
    """Calls every function of `namespace` whose name starts with test_ with a new folder; exits 1 when
    any failed."""
    passed = failed = skipped = 0
    for name, fn in list(namespace.items()):
        if not name.startswith("test_"):
            continue
        folder = tempfile.mkdtemp(prefix=prefix)
        try:
            fn(folder)
        except Skipped as e:
            skipped += 1
            print(f"skip {name}: {e}", flush=True)
        except Exception as e:  # noqa: BLE001 - a case reports any failure
            failed += 1
            print(f"FAIL {name}: {e}", flush=True)
        else:
            passed += 1
            print(f"ok   {name}", flush=True)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    sys.exit(1 if failed else 0)
