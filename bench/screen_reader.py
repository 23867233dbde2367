#!/usr/bin/python3
# The two halves of bench/screen_reader.sh, run inside its session:
#   screen_reader.py listen EVENTS    writes the AT-SPI events of the pane and
#                                     of the status text to EVENTS
#   screen_reader.py drive WORK PROGRAM
# drive serves a report on 127.0.0.1, starts Skyvane pointed at it, presses
# keys as a user of Orca would, and checks what Orca said and what the pane
# and the status text answer over AT-SPI. It prints each check and exits 1 if
# one failed.
import os
import socket
import subprocess
import sys
import threading
import time

import pyatspi

PANE = "Report text"
# The status text reads as a notification in the status bar; Orca speaks one
# as it is shown. Other notifications (the find bar's result) live elsewhere.
STATUS_ROLE = pyatspi.ROLE_NOTIFICATION
# Lines end in CR LF, a lone CR and a lone LF; one wraps; two characters are 8-bit.
WRAPPED = " ".join("word%d" % i for i in range(40))
LINES = ["TORNADO WARNING", WRAPPED, "NATIONAL WEATHER SERVICE NORMAN OK", "UNTIL 515 PM CDT",
         "LONE CR LINE", "LONE LF LINE", "Temperature 25\u00b0C caf\u00e9"]
ENDS = ["\r\n", "\r\n", "\r\n", "\r", "\n", "\r\n", "\r\n"]
REPORT = ("".join(line + end for line, end in zip(LINES, ENDS)) + "\r\nThe end\r\n").encode("latin-1")


def squeezed(text):
    # The speech module may break a long message where it likes.
    return "".join(text.split())


def listen(path):
    out = open(path, "a", buffering=1)

    def on_event(event):
        if event.source is None:
            return
        if event.source.name == PANE:
            out.write("%s %d %d %r\n" % (event.type, event.detail1, event.detail2, event.any_data))
        elif event.source.getRole() == STATUS_ROLE and in_status_bar(event.source):
            out.write("status %s %d %r\n" % (event.type, event.detail1, event.source.name))

    pyatspi.Registry.registerEventListener(on_event, "object:text-changed", "object:text-caret-moved",
                                           "object:state-changed:showing",
                                           "object:property-change:accessible-name", "focus:")
    pyatspi.Registry.start()


def serve(listener, stall):
    # Every request gets the report, whatever it asks for; while stall is
    # set, none gets an answer until the client closes.
    while True:
        try:
            connection, _ = listener.accept()
        except OSError:
            return
        with connection:
            request = b""
            while not request.endswith(b"\n"):
                chunk = connection.recv(1024)
                if not chunk:
                    break
                request += chunk
            if stall.is_set():
                while connection.recv(1024):
                    pass
            else:
                connection.sendall(REPORT)


class Run:
    def __init__(self, work):
        self.work = work
        self.failures = []

    def check(self, what, good, detail=""):
        print("%s %s%s" % ("ok  " if good else "FAIL", what, (": " + detail) if detail else ""))
        if not good:
            self.failures.append(what)

    def read(self, name):
        with open(os.path.join(self.work, name), encoding="utf-8", errors="replace") as f:
            return f.read()

    def settle(self, name, start, at_least=0.8, at_most=8.0, until=None):
        """Waits until the file stops growing (and, given until, until what
        was added holds that text, for at most 20 s: a busy machine delays
        Orca); returns what was added after start."""
        began = time.time()
        last, since = None, time.time()
        while time.time() - began < (20.0 if until else at_most):
            text = self.read(name)[start:]
            if text != last:
                last, since = text, time.time()
            elif time.time() - since >= at_least and time.time() - began >= at_least:
                if until is None or squeezed(until) in squeezed(text) or time.time() - began >= at_most * 2.5:
                    break
            time.sleep(0.1)
        return last

    def press(self, keys, quiet=0.8, until=None):
        """Presses keys; returns what Orca said and the events that followed
        once it has been quiet for that many seconds (and has said until,
        when given)."""
        spoken, events = len(self.read("spoken.txt")), len(self.read("events.txt"))
        subprocess.run(["xdotool", "key", "--delay", "60"] + keys.split(), check=True)
        said = self.settle("spoken.txt", spoken, at_least=quiet, until=until)
        print("     %-14s Orca: %s" % (keys, " | ".join(l for l in said.splitlines() if l.strip())[:300]))
        return said, self.read("events.txt")[events:]


def find_all(node, wanted):
    """Every accessible in the tree under node (node first) for which
    wanted(accessible) holds, in the tree's order."""
    found = [node] if wanted(node) else []
    for child in node:
        if child is not None:
            found += find_all(child, wanted)
    return found


def find(node, name=None, role=None):
    """The first accessible under node with that name, or else that role."""
    found = find_all(node, lambda n: n.name == name or (role is not None and n.getRole() == role))
    return found[0] if found else None


def in_status_bar(node):
    while node is not None:
        if node.getRole() == pyatspi.ROLE_STATUS_BAR:
            return True
        node = node.parent
    return False


def status_text(app):
    """The status text: the notification in the window's status bar, found
    by its place (the find bar has a notification of its own)."""
    bar = find(app, role=pyatspi.ROLE_STATUS_BAR)
    return bar and find(bar, role=STATUS_ROLE)


def application():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Skyvane" and find(app, PANE):
                return app
        time.sleep(0.2)
    sys.exit("screen_reader: Skyvane did not show up on the accessibility bus")


def drive(work, program):
    run = Run(work)
    listener = socket.create_server(("127.0.0.1", 0))
    stall = threading.Event()
    threading.Thread(target=serve, args=(listener, stall), daemon=True).start()
    port = listener.getsockname()[1]
    with open(os.path.join(work, "config", "Skyvane", "Drovak.ini"), "w") as f:
        f.write("[Servers]\nGopher=127.0.0.1:%d\nTrack=127.0.0.1:%d\n" % (port, port))
    open(os.path.join(work, "events.txt"), "a").close()
    for _ in range(300):
        if "Screen reader on" in run.read("spoken.txt"):
            break
        time.sleep(0.1)
    else:
        sys.exit("screen_reader: Orca did not start")

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    skyvane = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = application()
        pane = find(app, PANE)
        status = status_text(app)
        text = pane.queryText()
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "skyvane"],
                                capture_output=True, text=True, check=True).stdout.split()[-1]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        # Orca tells the window once it is active, at times seconds later.
        run.settle("spoken.txt", 0, at_least=2.5)
        # Each group of steps reads what it needs from the tree; add more here.
        tab_steps(run, app)
        find_steps(run)
        steps(run, text)
        status_steps(run, status, listener, stall)
    finally:
        skyvane.terminate()
        skyvane.wait()
    print("%d checks failed" % len(run.failures) if run.failures else "all checks passed")
    sys.exit(1 if run.failures else 0)


def steps(run, text):
    # The first fetch, with the focus outside the pane; then the pane by Tab.
    said, events = run.press("ctrl+g")
    whole = text.getText(0, -1)
    header = whole[:whole.find("\r\n") + 2]
    run.check("the status of the fetch is announced: Orca says it", spoke(said, header.strip()), said)
    run.check("... as a notification shown", "status object:state-changed:showing 1 %r" % header.strip() in events,
              events)
    expected = header + REPORT.decode("latin-1")
    run.check("the whole text over AT-SPI is the pane's bytes as Latin-1", whole == expected, repr(whole[:40]))
    run.check("character count", text.characterCount == len(expected), str(text.characterCount))
    run.check("caret after the first character", text.caretOffset == 1, str(text.caretOffset))
    h = len(header)
    for what, n in (("CR LF", 0), ("lone CR", 3), ("lone LF", 4)):
        line = LINES[n] + ENDS[n]
        got = text.getTextAtOffset(expected.index(line) + 3, pyatspi.TEXT_BOUNDARY_LINE_START)
        run.check("line ending in %s" % what, got[0] == line and got[2] - got[1] == len(line), repr(got))

    said, events = run.press("Tab", until=PANE)
    run.check("focus on the pane is announced with its name, role and line",
              "Report text read only text." in said and header.strip() + "." in said)
    run.check("focus event", "focus:" in events)
    # Down moves by rows as shown; Orca reads the row the caret lands in.
    rows = []
    while len(rows) < 20 and LINES[-1] not in "".join(rows):
        said, events = run.press("Down")
        row = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        rows.append(row)
        run.check("Down speaks the row %r" % row.strip()[:24], squeezed(row) in squeezed(said))
        run.check("caret event", "text-caret-moved %d " % text.caretOffset in events)
    run.check("the rows read are the report's lines",
              "".join(rows) == REPORT.decode("latin-1")[:-len("\r\nThe end\r\n")], repr(rows))
    run.check("the long line is read in rows", len(rows) > len(LINES), "%d rows" % len(rows))
    said, _ = run.press("shift+Down")
    selected = text.getSelection(0) if text.getNSelections() else None
    run.check("Shift+Down selects to the next line and Orca says so",
              "selected" in said and selected == (expected.index(LINES[-1]) + 1, expected.index("\r\nThe end")),
              str(selected))
    run.press("ctrl+End")
    run.check("Ctrl+End: caret at the end", text.caretOffset == len(expected), str(text.caretOffset))
    run.press("ctrl+Home")
    said, _ = run.press("KP_Add")
    run.check("Say All reads every line",
              all(squeezed(l) in squeezed(said) for l in [header] + LINES + ["The end"]))

    # A reader moves the caret and selects through the text interface.
    text.setCaretOffset(h + 8)
    text.setSelection(0, h, h + 7)
    time.sleep(0.3)
    run.check("selection set over AT-SPI", text.getText(*text.getSelection(0)) == "TORNADO")
    text.removeSelection(0)
    time.sleep(0.3)
    run.check("selection removed over AT-SPI", text.getNSelections() == 0)

    # The second fetch replaces the text: the events tell what went and came.
    _, events = run.press("ctrl+g")
    run.check("text-changed events for the new report",
              "object:text-changed:delete 0 %d" % len(expected) in events
              and "object:text-changed:insert 0 %d" % h in events
              and "object:text-changed:insert %d %d" % (h, len(REPORT)) in events, events.replace("\n", " | ")[:300])



def tab_in_row(app, name):
    """The tab of that name in the tab row (the pages are page tabs too)."""
    row = find(app, role=pyatspi.ROLE_PAGE_TAB_LIST)
    return next((tab for tab in row if tab is not None and tab.name == name), None) if row else None


def click(accessible):
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1"],
                   check=True)


def tab_steps(run, app):
    # The focus starts in the report box of the tab in front, Hurricane
    # Reports. Moving to another tab, Orca says the tab as the focus enters
    # its page, and the box there names its tab too.
    said, _ = run.press("ctrl+Tab")
    run.check("Ctrl+Tab: Orca says the tab \"Hurricane Tracking\"", "Hurricane Tracking page tab" in said, said)
    run.check("... and the box's name, which tells its tab", "Hurricane tracking report" in said, said)
    said, _ = run.press("ctrl+shift+Tab")
    run.check("Ctrl+Shift+Tab: Orca says the tab \"Hurricane Reports\"", "Hurricane Reports page tab" in said, said)
    # A click on the tab row.
    for name, box in (("Severe Reports", "Severe report"), ("Hurricane Reports", "Hurricane report")):
        tab = tab_in_row(app, name)
        run.check("the tab row holds \"%s\"" % name, tab is not None)
        if tab is None:
            continue
        spoken = len(run.read("spoken.txt"))
        click(tab)
        said = run.settle("spoken.txt", spoken)
        print("     click %-9s Orca: %s" % (name, " | ".join(l for l in said.splitlines() if l.strip())[:300]))
        run.check("a click on the tab \"%s\": Orca says it and the box" % name,
                  "%s page tab" % name in said and box in said, said)


def find_steps(run):
    # Ctrl+F: Orca says the find field, and no empty result. Escape puts the
    # focus in the pane, Shift+Tab back in the report box.
    said, _ = run.press("ctrl+f")
    run.check("Ctrl+F: Orca says the find field", "Find" in said and "notification" not in said, said)
    run.press("Escape")
    said, _ = run.press("shift+Tab")
    run.check("the focus is back in the report box", "Hurricane report" in said, said)


def spoke(said, text):
    """Whether Orca said text as one message of its own."""
    return spoken_times(said, text) > 0


def spoken_times(said, text):
    """How many times Orca said text as a message of its own."""
    return sum(squeezed(line).rstrip(".") == squeezed(text).rstrip(".") for line in said.splitlines())


def status_steps(run, status, listener, stall):
    # The status text over AT-SPI: the whole text, as a notification in the
    # status bar.
    run.check("the status bar holds the status text", status is not None)
    if status is None:
        return
    header = status.name
    # Orca waits to tell a double press from a single one.
    said, _ = run.press("Insert+KP_Enter Insert+KP_Enter", quiet=2.0, until=header)
    run.check("Orca's Speak the status bar reads the status text", squeezed(header) in squeezed(said), said)

    # A request the server does not answer, cancelled: no box, only the status.
    stall.set()
    run.press("ctrl+g")
    said, events = run.press("ctrl+g", until="Report Reguest Cancelled")
    run.check("the cancel is announced: Orca says \"Report Reguest Cancelled\"",
              status.name == "Report Reguest Cancelled" and spoke(said, status.name), status.name)

    # A request to a closed port: the status and a box tell the failure.
    listener.shutdown(socket.SHUT_RDWR)
    listener.close()
    said, events = run.press("ctrl+g", until="Connect Error")
    failure = status.name
    run.check("the failure is the status text", failure.startswith("Connect Error: "), failure)
    # One announcement: the message box says it, the status panel does not
    # say it again.
    run.check("the failure is announced: Orca says it once", spoken_times(said, failure) == 1, said)
    run.check("... by the box, not again as the status panel shown",
              "status object:state-changed:showing 1 %r" % failure not in events, events)
    run.press("Return")


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(sys.argv[2])
    else:
        drive(sys.argv[2], sys.argv[3])
