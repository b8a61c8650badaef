"""Orca, once for the whole run: speech off, its debug log on a
pseudo-terminal (so that each line arrives as it is written), every
utterance read from the SPEECH OUTPUT lines as they come."""
import json
import os
import pty
import re
import subprocess
import threading
import time

WAIT = 20.0  # seconds any one utterance or window may take
ORCA_START = 90.0  # seconds Orca may take to start


class Orca:
    """Orca on the session's bus, its utterances as they are logged."""

    # The utterance, then the voice it would be spoken in.
    SPEECH = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*?)'(\s*\{.*\})?\s*$")

    def __init__(self, work):
        prefs = os.path.join(work, "orca-prefs")
        os.mkdir(prefs)
        # Speech on would start a speech server, which may wait for good on
        # a machine with no sound device; the log has every utterance anyway.
        general = {"enableSpeech": False, "enableBraille": False}
        profile = dict(general, profile=["Default", "default"])
        with open(os.path.join(prefs, "user-settings.conf"), "w") as out:
            json.dump({"general": general, "profiles": {"default": profile}, "pronunciations": {},
                       "keybindings": {}}, out)
        self.lines = []
        self.said = []
        self.changed = threading.Condition()
        self.log = open(os.path.join(work, "orca.log"), "w", encoding="utf-8", errors="replace")
        # Orca writes its debug file line by line only to a terminal. The
        # terminal's other end stays open here: once closed, it cannot be
        # opened again.
        master, self.terminal = pty.openpty()
        self.process = subprocess.Popen(["orca", "-u", prefs, "--debug-file=" + os.ttyname(self.terminal)],
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        threading.Thread(target=self._read, args=(master,), daemon=True).start()

    def _read(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                return
            pending += chunk
            *whole, pending = pending.split(b"\n")
            with self.changed:
                for raw in whole:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.log.write(line + "\n")
                    self.lines.append(line)
                    match = self.SPEECH.match(line)
                    if match:
                        self.said.append(match.group(1))
                self.log.flush()
                self.changed.notify_all()

    def wait_started(self):
        deadline = time.monotonic() + ORCA_START
        with self.changed:
            while not any("ORCA: Startup complete" in line for line in self.lines):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    return False
                self.changed.wait(0.5)
        return True

    def mark(self):
        with self.changed:
            return len(self.said)

    def since(self, mark):
        with self.changed:
            return list(self.said[mark:])

    def wait_for(self, mark, text, wait=WAIT):
        """The index of the first utterance from mark on that holds text, or
        for a list of texts, of the first of consecutive utterances that are
        those texts (Orca says a row cell by cell)."""
        deadline = time.monotonic() + wait
        with self.changed:
            while True:
                for i in range(mark, len(self.said)):
                    if isinstance(text, str):
                        if text in self.said[i]:
                            return i
                    elif [s.rstrip(". ") for s in self.said[i:i + len(text)]] == text:
                        return i
                if time.monotonic() > deadline:
                    return None
                self.changed.wait(0.2)

    def quiet(self, mark, seconds=1.0):
        """Waits until nothing new has been said for a while (bounded)."""
        deadline = time.monotonic() + WAIT
        last = self.mark()
        still = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.mark()
            if now != last:
                last, still = now, time.monotonic()
            elif time.monotonic() - still >= seconds:
                return

