"""How long a reader waits for the program to answer on the accessibility bus: the median
time of a call into the demo's objects (GetState of a combo box, GetText of its text)
against the same call into the registry's desktop object, a trivial C object on the same
bus, in the same run. A reader asks dozens of such questions per key, so the program's
answer must come at once, not at the next tick of a timer.

    tests/e2e/a11y_xvfb.sh build/demo/zelvo-demo 1 bench/a11y_roundtrip.py

Prints the medians and their ratio; fails when a call into the demo takes more than
2 ms (median) or more than RATIO_BOUND times the registry's.
"""
import os
import statistics
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

demo_path, work = sys.argv[1], sys.argv[2]
CALLS = 300
MEDIAN_BOUND_MS = 2.0
RATIO_BOUND = 8.0

env = dict(os.environ, SDL_VIDEODRIVER="x11")
env.pop("WAYLAND_DISPLAY", None)
demo = subprocess.Popen([demo_path], stdout=open(os.path.join(work, "demo.out"), "w"),
                        stderr=open(os.path.join(work, "demo.err"), "w"), env=env)


def named(parent, name, role=None):
    for i in range(parent.childCount):
        child = parent.getChildAtIndex(i)
        if child is not None and child.name == name and (role is None or child.getRole() == role):
            return child
    return None


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if demo.poll() is not None:
            sys.exit(f"a11y bench: the demo ended while waiting for {what}")
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"a11y bench: timed out waiting for {what}")


def median_ms(bus, name, path, interface, method, args):
    times = []
    for _ in range(CALLS):
        start = time.perf_counter()
        bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 5000,
                      None)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


try:
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("the demo on the bus", lambda: named(desktop, "zelvo-demo"))
    frame = wait_for("its frame", lambda: named(app, "Zelvo test"))
    combo = wait_for("FlatZelvo1", lambda: named(frame, "Flat look DropDown PinDown",
                                                       pyatspi.ROLE_COMBO_BOX))
    # The calls go straight over the accessibility bus, past the client library's cache.
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    name, path = combo.app.bus_name, combo.path
    registry = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    accessible = "org.a11y.atspi.Accessible"
    trivial = median_ms(bus, *registry, accessible, "GetState", None)
    state = median_ms(bus, name, path, accessible, "GetState", None)
    text = median_ms(bus, name, path, "org.a11y.atspi.Text", "GetText",
                     GLib.Variant("(ii)", (0, -1)))
finally:
    demo.terminate()
    demo.wait(10)

print(f"a11y bench: {CALLS} calls each, median ms: registry GetState {trivial:.3f}, "
      f"demo GetState {state:.3f} ({state / trivial:.1f}x), demo GetText {text:.3f} "
      f"({text / trivial:.1f}x)")
worst = max(state, text)
if worst > MEDIAN_BOUND_MS or worst / trivial > RATIO_BOUND:
    sys.exit(f"a11y bench: a call into the demo takes {worst:.3f} ms "
             f"(bounds {MEDIAN_BOUND_MS} ms, {RATIO_BOUND}x the registry's)")
