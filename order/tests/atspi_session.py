"""Drives the real order program through the desktop accessibility bus, as a
screen reader and a voice-control tool would: reads the fields' names and the
total, ticks boxes and picks the payment method through their accessibility
actions, and reads the message boxes. Run inside its own D-Bus session
(atspi_session.sh). Usage: atspi_session.py ORDER-BINARY
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

CAPTION = "Registration Form for Corvanta Personal Add-Ons"
FIELDS = [
    "Name", "Company", "Address", "City, State. Zip", "Country", "Serial No",
    "Voice Phone", "Fax Phone", "Email", "Card No", "Exp Date", "Holder's name",
]
CARD_FIELDS = FIELDS[-3:]
PANELS = ["Credit card", "Web order", "Vendor's address", "Shipping and total"]

failures = []


def fail(message):
    print("FAILED: " + message)
    failures.append(message)


def waitFor(what, probe, seconds=10.0):
    """Polls probe() until it answers something true, pumping the event loop
    so that events are delivered; None after `seconds`."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        try:
            answer = probe()
        except Exception:  # an object that went away while being read
            answer = None
        if answer or time.monotonic() > deadline:
            if not answer:
                print("  (gave up waiting for %s after %.0f s)" % (what, seconds))
            return answer
        time.sleep(0.05)


def descendants(root):
    found = []
    for child in root:
        if child is not None:
            found.append(child)
            found.extend(descendants(child))
    return found


def showing(obj):
    states = obj.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


# Roles are compared as roles: their names differ between AT-SPI versions
# ("push button" became "button").
def byRoleAndName(root, role, name):
    for obj in descendants(root):
        if obj.getRole() == role and obj.name == name:
            return obj
    return None


def act(obj, action):
    actions = obj.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        raise AssertionError("%s %r offers %s, not %s" % (obj.getRoleName(), obj.name, names, action))
    actions.doAction(names.index(action))


def plain(name):
    return name[:-1] if name.endswith(":") else name


def main():
    env = dict(os.environ, DISPLAY=os.environ["ORDER_DISPLAY"], QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LC_ALL="C")
    desktop = pyatspi.Registry.getDesktop(0)
    # A second start when the first ends at once: an X server that resets as
    # the previous test's last client leaves refuses connections for a moment.
    for attempt in (1, 2):
        program = subprocess.Popen([sys.argv[1]], env=env)
        app = waitFor("the program on the accessibility bus",
                      lambda: program.poll() is not None or next(
                          (a for a in desktop if a is not None and a.name == "Order"), None),
                      seconds=20)
        if app is not True or attempt == 2:
            break
        print("  (the program ended at start with status %d; starting it again)" % program.returncode)
    try:
        if app is None or app is True:
            raise SystemExit("FAILED: the program did not appear on the accessibility bus (%s)"
                             % ("it ended with status %d" % program.returncode
                                if app is True else "20 s"))
        run(program, app)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if failures:
        sys.exit(1)


def run(program, app):
    window = waitFor("the order window", lambda: next((w for w in app if w.name == CAPTION), None))
    if window is None:
        raise SystemExit("FAILED: no window captioned %r" % CAPTION)

    # Every edit field is named by the label beside it, which labels it.
    fields = [o for o in descendants(window) if o.getRole() == pyatspi.ROLE_TEXT]
    names = [plain(f.name) for f in fields]
    if sorted(names) != sorted(FIELDS):
        fail("the edit fields are named %s, not %s" % (names, FIELDS))
    for field in fields:
        labels = [r.getTarget(0).name for r in field.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        if labels != [field.name]:
            fail("field %r is labelled by %s" % (field.name, labels))
    print("ok: fields read as " + ", ".join(repr(n) for n in names))

    for panel in PANELS:
        if byRoleAndName(window, pyatspi.ROLE_PANEL, panel) is None:
            fail("no panel named %r" % panel)

    totals = [o for o in descendants(window) if o.name.startswith("Total Price:")]
    if len(totals) != 1:
        raise SystemExit("FAILED: the total is not readable (%d objects named Total Price)" % len(totals))
    total = totals[0]

    def totalText():
        return total.queryText().getText(0, -1)

    if (total.name, totalText()) != ("Total Price: $0.00", "Total Price: $0.00"):
        fail("the window opens with %r / %r" % (total.name, totalText()))
    print("ok: the total reads %r" % totalText())

    # Each change of the total is announced.
    announced = []

    def onNameChange(event):
        if event.source == total:
            announced.append(event.source.name)

    pyatspi.Registry.registerEventListener(onNameChange, "object:property-change:accessible-name")

    # Ticks through the boxes' own Toggle action, as voice control does.
    steps = [
        ("Orlenta (Create Custom Reports)", "Total Price: $24.95"),
        ("Tamerin (Create custom labels)", "Total Price: $44.90"),
        ("All Add-Ons above", "Total Price: $84.95"),
    ]
    for box_name, expected in steps:
        box = byRoleAndName(window, pyatspi.ROLE_CHECK_BOX, box_name)
        act(box, "Toggle")
        if not waitFor("the box ticked", lambda: box.getState().contains(pyatspi.STATE_CHECKED)):
            fail("Toggle left %r unticked" % box_name)
        if not waitFor(expected, lambda: total.name == expected and totalText() == expected):
            fail("after ticking %r the total reads %r / %r, not %r"
                 % (box_name, total.name, totalText(), expected))
        if not waitFor("the announcement", lambda: expected in announced):
            fail("no name change announced for %r (heard %s)" % (expected, announced))
        print("ok: Toggle on %r, total %r announced" % (box_name, expected))
    pyatspi.Registry.deregisterEventListener(onNameChange, "object:property-change:accessible-name")

    # The payment method picked through its Toggle action hides the card fields.
    act(byRoleAndName(window, pyatspi.ROLE_RADIO_BUTTON, "Check/Cash"), "Toggle")

    def cardFieldsGone():
        left = [f for f in descendants(window)
                if f.getRole() == pyatspi.ROLE_TEXT and plain(f.name) in CARD_FIELDS and showing(f)]
        return not left

    if not waitFor("the card fields to go", cardFieldsGone):
        fail("the card fields are still shown after Check/Cash")
    else:
        print("ok: Check/Cash hides the card fields")

    # The message boxes read out with their text and buttons.
    boxes = [
        ("Print form", None, "Error",
         "We cannot process your order without the Name field.\rPlease fill it in.", ["OK"], "OK"),
        ("Cancel", None, "Confirm", "Cancel the registration form?", ["Yes", "No"], "No"),
        ("Print form", "WWW On-line Registration", "Order",
         "You can place your order at our secure web site", ["OK"], "OK"),
    ]
    for button, payment, title, text, buttons, answer in boxes:
        if payment:
            act(byRoleAndName(window, pyatspi.ROLE_RADIO_BUTTON, payment), "Toggle")
        act(byRoleAndName(window, pyatspi.ROLE_PUSH_BUTTON, button), "Press")
        box = waitFor("the %r box" % title,
                      lambda: next((w for w in app if w is not None and w.name == title), None))
        if box is None:
            fail("%r showed no %r box" % (button, title))
            continue
        inside = descendants(box)
        texts = [o.name for o in inside if o.getRole() == pyatspi.ROLE_LABEL]
        pressable = [o.name for o in inside if o.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        read = [t for t in texts if t.startswith(text)]
        if not read or pressable != buttons:
            fail("the %r box reads %s with buttons %s" % (title, texts, pressable))
        else:
            print("ok: the %s %r reads %r, buttons %s" % (box.getRoleName(), title, read[0], pressable))
        act(byRoleAndName(box, pyatspi.ROLE_PUSH_BUTTON, answer), "Press")
        if not waitFor("the box to close", lambda: all(w is None or w.name != title for w in app)):
            fail("the %r box stayed open after %s" % (title, answer))

    # Cancel answered Yes ends the program.
    act(byRoleAndName(window, pyatspi.ROLE_PUSH_BUTTON, "Cancel"), "Press")
    box = waitFor("the question", lambda: next((w for w in app if w is not None and w.name == "Confirm"), None))
    if box is None:
        fail("Cancel asked nothing the second time")
        return
    act(byRoleAndName(box, pyatspi.ROLE_PUSH_BUTTON, "Yes"), "Press")
    if not waitFor("the program to end", lambda: program.poll() is not None):
        fail("the program is still running after Cancel/Yes")
    elif program.returncode != 0:
        fail("the program ended with status %d" % program.returncode)
    else:
        print("ok: Cancel answered Yes through the box's Press action ended the program")


if __name__ == "__main__":
    main()
