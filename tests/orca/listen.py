#!/usr/bin/python3
"""Drives Korvendel as a blind user does, with Orca listening, and checks
what Orca says. Orca runs once, with speech off and its debug log on a
pseudo-terminal (so that each line arrives as it is written); every
utterance is logged there as SPEECH OUTPUT. The program is started afresh
for each case, in a directory of its own with a small roster. Keys go
through xdotool; the push buttons, which take no keyboard focus,
are pressed through their action on the accessibility bus, as a screen
reader's review mode presses them.

Usage: listen.py KORVENDEL WORK_DIR, inside a private D-Bus session on a
virtual X screen (run.sh). Prints what Orca said in each case; on a failure,
the case, what was expected and everything heard in it. Exits non-zero when
any case failed.
"""
import os
import signal
import subprocess
import sys

# The modules imported from beside this one leave no __pycache__ in the
# source tree.
sys.dont_write_bytecode = True

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from cases import CASES  # noqa: E402
from desktop import Case, CaseFailed, Program  # noqa: E402
from speech import ORCA_START, Orca  # noqa: E402


def main():
    korvendel, work = sys.argv[1], sys.argv[2]
    Atspi.set_timeout(5000, 15000)
    subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdin=subprocess.DEVNULL,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    openbox = subprocess.Popen(["openbox"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    orca = Orca(work)
    failed = []
    try:
        if not orca.wait_started():
            print("listen: FAILED: Orca did not start in %d s; its log:" % ORCA_START)
            print("\n".join(orca.lines[-40:]))
            return 1
        only = os.environ.get("KORVENDEL_ORCA_CASES")
        for index, (name, roster, run) in enumerate(CASES):
            if only and name not in only.split(","):
                continue
            program = Program(korvendel, work, "case%d" % index, roster)
            case = Case(orca, program)
            error = None
            try:
                run(case)
                case.mark()
            except CaseFailed as failure:
                error = str(failure)
            except GLib.Error as failure:
                error = "the accessibility bus failed: %s" % failure
            finally:
                program.stop()
            heard = orca.since(case.start)
            print("%s: %s" % (name, "FAILED: " + error if error else "passed"), flush=True)
            for utterance in heard:
                print("    SPEECH OUTPUT: '%s'" % utterance, flush=True)
            if error:
                failed.append(name)
    finally:
        orca.process.send_signal(signal.SIGTERM)
        try:
            orca.process.wait(10)
        except subprocess.TimeoutExpired:
            orca.process.kill()
        openbox.terminate()
    if failed:
        print("listen: FAILED: %s" % ", ".join(failed))
        return 1
    return 0


sys.exit(main())
