"""Runs a test script's cases, each in a new temporary folder: one line a case and a closing count."""
import shutil
import sys
import tempfile

SKIPPED = 77  # the exit status CTest counts as a skipped test (SKIP_RETURN_CODE of the scripts' registrations)


class Skipped(Exception):
    """A case that cannot run on this machine: it is counted as skipped, with its reason, never as passed."""


def skip(reason):
    raise Skipped(reason)


def run_cases(namespace, prefix):
    """Calls every function of `namespace` whose name starts with test_ with a new folder; exits 1 when any
    failed (or there was none), 77 when none ran because each was skipped, 0 when some passed and none failed."""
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
    if failed:
        sys.exit(1)
    if skipped and not passed:
        sys.exit(SKIPPED)  # nothing ran: the script as a whole is skipped, each reason told above
    if not passed:
        print("FAIL no case was found to run", flush=True)
        sys.exit(1)
    sys.exit(0)
