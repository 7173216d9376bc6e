"""For tests that mount a file system (a full disk, made with tmpfs): the test runs in a mount namespace of its
own, so that what it mounts vanishes with it, also when it is killed before it could unmount."""
import os
import subprocess
import sys


def keep_mounts_private():
    """Runs this script again in a private mount namespace, where it runs as root and unshare allows it;
    elsewhere, and in the i686 Wine tests, which run in one already (tests/wine/wine32.sh run), it goes on."""
    if os.geteuid() != 0 or "WINE32_ROOT" in os.environ or "TEST_PRIVATE_MOUNTS" in os.environ:
        return
    namespace = ["unshare", "--mount", "--propagation", "private", "--fork", "--kill-child"]
    if subprocess.run([*namespace, "true"], capture_output=True).returncode != 0:
        return
    os.environ["TEST_PRIVATE_MOUNTS"] = "1"
    sys.stdout.flush()
    os.execvp("unshare", [*namespace, sys.executable, *sys.argv])
