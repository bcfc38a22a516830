"""The demo as a screen reader sees it: started on this session's bus (and the X display
of the caller), found on the accessibility bus, its frame heard going to the back and
coming to the front, walked to Zelvo4 (named by its label), pressed open, a row selected
and a row deleted through the bar, pressed closed; FlatZelvo1's text edited through the
bus; the events the bus carried are checked on the way.

    a11y_check.py PATH/TO/zelvo-demo WORKDIR
"""
import math
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

demo_path, work = sys.argv[1], sys.argv[2]
events = []
checks = 0


# The desktop's scale when the run asks for one; the program then paints, and readers see
# it, in device pixels: a logical coordinate x is device floor(x * scale + 1/2).
SCALE = float(os.environ.get("ZELVO_SCALE", "1") or "1")


def dev(x):
    return int(math.floor(x * SCALE + 0.5))


def fail(message):
    print(f"a11y: {message}", file=sys.stderr)
    print(f"a11y: the last events heard: {events[-20:]}", file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    global checks
    checks += 1
    if not condition:
        fail(message)


def pump(seconds=0.05):
    """Lets the bus deliver events for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(what, predicate, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if demo.poll() is not None:
            fail(f"the demo ended while waiting for {what} (see {work}/demo.err)")
        try:
            value = predicate()
        except Exception:  # an object that is not there yet, or went
            value = None
        if value:
            return value
        pump(0.1)
    fail(f"timed out waiting for {what}")


def fresh(obj):
    """Reads the object from the program again rather than from the client's cache."""
    try:
        obj.clearCache()
    except AttributeError:
        pass
    return obj


def child_named(parent, name, role=None):
    fresh(parent)
    for i in range(parent.childCount):
        child = parent.getChildAtIndex(i)
        if child is not None and child.name == name and (role is None or child.getRole() == role):
            return child
    return None


def has_state(obj, state):
    return fresh(obj).getState().contains(state)


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


def on_event(event):
    try:
        source = event.source.name
    except Exception:
        source = "?"
    try:
        role = event.source.getRoleName()
    except Exception:
        role = "?"
    events.append((event.type, source, event.detail1, event.detail2))
    timeline.append((event.type, source, role, event.detail1))


timeline = []  # what a reader would speak from: every event with its source's role


def since(mark):
    """The events heard since a mark (len(timeline) then), as (type, name, role, detail1)."""
    pump(0.2)
    return timeline[mark:]


def heard_after(mark, what, kind, name=None, role=None, detail1=None, seconds=10):
    """Waits until an event of that kind (and source name, role, detail1) came after mark."""
    def found():
        return any(t.startswith(kind) and (name is None or n == name) and
                   (role is None or r == role) and (detail1 is None or d == detail1)
                   for t, n, r, d in timeline[mark:])
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if found():
            return True
        pump(0.05)
    fail(f"{what}: no {kind} from {name!r} ({role}) {detail1}; heard {timeline[mark:]}")


def key(*strokes):
    """Keys as the user types them, while the reader keeps listening."""
    typing = subprocess.Popen(["xdotool", "key", "--delay", "60", *strokes])
    while typing.poll() is None:
        pump(0.05)


def heard(kind, source, detail1=None, detail2=None):
    pump(0.2)
    return any(t.startswith(kind) and s == source and (detail1 is None or d == detail1)
               and (detail2 is None or d2 == detail2)
               for t, s, d, d2 in events)


# Zelvo4's label, which names it.
ZELVO4 = "DropDownList ItemDrag Buttons Button's Hint PinDown"
# FlatZelvo1's label.
FLAT = "Flat look DropDown PinDown"

for kind in ("object:state-changed:expanded", "object:state-changed:focused",
             "object:state-changed:selected", "object:state-changed:checked",
             "object:state-changed:enabled", "object:state-changed:sensitive",
             "object:active-descendant-changed",
             "object:children-changed", "object:selection-changed", "object:text-changed",
             "object:text-caret-moved", "window:activate", "window:deactivate"):
    pyatspi.Registry.registerEventListener(on_event, kind)

env = dict(os.environ, SDL_VIDEODRIVER="x11")
env.pop("WAYLAND_DISPLAY", None)


def start_demo():
    out = open(os.path.join(work, "demo.out"), "w")
    err = open(os.path.join(work, "demo.err"), "w")
    return subprocess.Popen([demo_path, "--report"], stdout=out, stderr=err, env=env)


# Now and then a fresh Xvfb refuses the program's first connection; such a start is
# tried again.
demo = start_demo()
for attempt in range(2):
    time.sleep(1)
    if demo.poll() is None:
        break
    with open(os.path.join(work, "demo.err")) as f:
        if "the display cannot be used" not in f.read():
            break
    demo = start_demo()

try:
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("the demo on the accessibility bus", lambda: child_named(desktop, "zelvo-demo"))
    check(app.getRole() == pyatspi.ROLE_APPLICATION, "the program is not an application")
    frame = wait_for("the frame \"Zelvo test\"",
                     lambda: child_named(app, "Zelvo test", pyatspi.ROLE_FRAME))
    check(has_state(frame, pyatspi.STATE_SHOWING), "the frame is not showing")

    # The window goes to the back and comes to the front again (the X input focus moved
    # away to the root window and back, as a desktop does): a reader hears both. The
    # activation at start comes before the reader's side of the bus has caught up.
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zelvo test$"],
                            capture_output=True, text=True).stdout.split()
    check(window, "xdotool does not find the window \"Zelvo test\"")
    root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout.split()
    root = root[root.index("id:") + 1]
    subprocess.run(["xdotool", "windowfocus", "--sync", root], check=True)
    wait_for("window:deactivate from the frame", lambda: heard("window:deactivate", "Zelvo test"))
    check(not has_state(frame, pyatspi.STATE_ACTIVE), "the frame is still active")
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True)
    wait_for("window:activate from the frame", lambda: heard("window:activate", "Zelvo test"))
    check(has_state(frame, pyatspi.STATE_ACTIVE), "the frame is not active")

    # Each combo box is named by the label that points at it (its FocusControl).
    check(child_named(frame, "Zelvo4") is None, "Zelvo4 is named by its component name")
    combo = child_named(frame, ZELVO4, pyatspi.ROLE_COMBO_BOX)
    check(combo is not None, f"no combo box named {ZELVO4!r} (Zelvo4) in the frame")
    check(combo.getRole() == pyatspi.ROLE_COMBO_BOX, f"Zelvo4 is a {combo.getRoleName()}")
    check(text_of(combo) == "", f"Zelvo4 holds {text_of(combo)!r}")
    flat = child_named(frame, FLAT, pyatspi.ROLE_COMBO_BOX)
    check(flat is not None and text_of(flat) == "Flat 100", "FlatZelvo1 does not hold \"Flat 100\"")
    for state in (pyatspi.STATE_ENABLED, pyatspi.STATE_SHOWING, pyatspi.STATE_FOCUSABLE,
                  pyatspi.STATE_EXPANDABLE):
        check(has_state(combo, state), f"Zelvo4 lacks {state}")
    for state in (pyatspi.STATE_EXPANDED, pyatspi.STATE_EDITABLE, pyatspi.STATE_MULTISELECTABLE):
        check(not has_state(combo, state), f"Zelvo4 has {state}")
    check(has_state(child_named(frame, "DropDown Multiselect", pyatspi.ROLE_COMBO_BOX),
                    pyatspi.STATE_MULTISELECTABLE),
          "Zelvo1 is not multiselectable")

    # The form's client area is at 183,140 (see demo_xvfb.sh); Zelvo4 at 368,8 in it.
    # Readers get the host's pixels: on a scaled desktop, the device pixels.
    extents = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((extents.x, extents.y, extents.width, extents.height) ==
          (dev(551), dev(148), dev(551 + 113) - dev(551), dev(148 + 21) - dev(148)),
          f"Zelvo4's extents are {extents.x},{extents.y} {extents.width}x{extents.height}")

    # The host draws the frame's caption: the frame a reader sees is the client area, and
    # window coordinates count from its corner.
    frame_box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((frame_box.x, frame_box.y) == (dev(183), dev(140)),
          f"the frame is at {frame_box.x},{frame_box.y}, not at its client area's 183,140")
    in_window = combo.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    check((in_window.x, in_window.y) == (dev(551) - dev(183), dev(148) - dev(140)),
          f"Zelvo4 is at {in_window.x},{in_window.y} in the window")
    # Labels and the controls they name point at each other.
    labelled = [r for r in combo.getRelationSet()
                if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    check(labelled and labelled[0].getTarget(0).getRole() == pyatspi.ROLE_LABEL and
          labelled[0].getTarget(0).name == ZELVO4, "Zelvo4 is not labelled by its label")
    label = labelled[0].getTarget(0)
    check(any(r.getRelationType() == pyatspi.RELATION_LABEL_FOR and r.getTarget(0).name == ZELVO4
              for r in label.getRelationSet()), "Zelvo4's label is not the label for it")
    # A list-only control's text is not editable through the bus; FlatZelvo1's is.
    check("EditableText" not in combo.get_interfaces(), "Zelvo4's text offers editing")
    check("EditableText" in flat.get_interfaces(), "FlatZelvo1's text offers no editing")
    attributes = flat.queryText().getAttributeRun(2, False)
    check(list(attributes)[1:] == [0, len("Flat 100")], f"the attribute run is {attributes}")

    action = combo.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("press" in names, f"Zelvo4's actions are {names}")
    check(action.getKeyBinding(names.index("press")) == ";;<Alt>Down",
          f"press has the key {action.getKeyBinding(names.index('press'))!r}")
    action.doAction(names.index("press"))
    wait_for("Zelvo4 expanded", lambda: has_state(combo, pyatspi.STATE_EXPANDED))
    check(heard("object:state-changed:expanded", ZELVO4, 1), "no expanded event from Zelvo4")

    # The popup's list is named as its combo box.
    popup_list = fresh(combo).getChildAtIndex(0)
    check(popup_list.getRole() == pyatspi.ROLE_LIST, "Zelvo4's first child is not a list")
    check(popup_list.name == ZELVO4, f"Zelvo4's list is named {popup_list.name!r}")
    # Every item is a row (a reader says "20 items"), the seven on view showing.
    check(fresh(popup_list).childCount == 20, f"the list has {popup_list.childCount} rows")
    rows = [popup_list.getChildAtIndex(i) for i in range(20)]
    check([r.name for r in rows] == [f"item{i}" for i in range(1, 21)],
          f"the rows are {[r.name for r in rows]}")
    check(all(r.getRole() == pyatspi.ROLE_LIST_ITEM for r in rows), "a row is not a list item")
    check(has_state(rows[0], pyatspi.STATE_SELECTABLE), "the rows are not selectable")
    check([has_state(r, pyatspi.STATE_SHOWING) for r in rows] == [True] * 7 + [False] * 13,
          "the rows on view are not the ones showing")
    check(rows[12].getIndexInParent() == 12, "row 13 does not know its place")
    row_extents = rows[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(row_extents.y >= extents.y + extents.height, "the first row is not below the control")

    # The selection interface of the list: "item3" chosen, the text follows.
    popup_list.querySelection().selectChild(2)
    wait_for("Zelvo4 to hold item3", lambda: text_of(fresh(combo)) == "item3")
    check(has_state(popup_list.getChildAtIndex(2), pyatspi.STATE_SELECTED), "item3 not selected")
    check(heard("object:selection-changed", ZELVO4), "no selection-changed from the list")
    check(heard("object:text-changed", ZELVO4), "no text-changed from Zelvo4")

    # The bar's Delete through its action: the selected row goes (the popup is pinned).
    bar = fresh(combo).getChildAtIndex(1)
    check(bar is not None and bar.getRole() == pyatspi.ROLE_TOOL_BAR, "Zelvo4 has no bar")
    check(bar.name == ZELVO4, f"the bar is named {bar.name!r}")
    delete = child_named(bar, "Delete", pyatspi.ROLE_PUSH_BUTTON)
    check(delete is not None, "the bar has no Delete button")
    keys_of = {b.name: b.queryAction().getKeyBinding(0) for b in
               (bar.getChildAtIndex(i) for i in range(bar.childCount))}
    check(keys_of == {"Edit": ";;F2", "New": ";;Insert", "Delete": ";;Delete",
                      "Up": ";;<Control>Up", "Down": ";;<Control>Down", "Pin": ";;<Control>p"},
          f"the bar's keys are {keys_of}")
    pin = child_named(bar, "Pin")
    check(pin is not None and has_state(pin, pyatspi.STATE_CHECKED), "Pin is not checked")
    delete.queryAction().doAction(0)
    wait_for("item3 deleted", lambda: fresh(popup_list).getChildAtIndex(2).name == "item4")
    check(heard("object:children-changed:remove", ZELVO4, 2), "no removal of item3's row")

    action.doAction(names.index("press"))
    wait_for("Zelvo4 closed", lambda: not has_state(combo, pyatspi.STATE_EXPANDED))
    check(heard("object:state-changed:expanded", ZELVO4, 0), "no collapse event from Zelvo4")
    check(any(t.startswith("object:state-changed:focused") for t, _, _, _ in events),
          "no focus event at all")

    # FlatZelvo1's text through the bus: offsets count characters, changes are told as
    # what went and what came.
    flat = child_named(frame, FLAT, pyatspi.ROLE_COMBO_BOX)
    editable = flat.queryEditableText()
    editable.insertText(4, "é", len("é".encode()))
    wait_for("FlatZelvo1 to hold \"Flaté 100\"", lambda: text_of(fresh(flat)) == "Flaté 100")
    check(heard("object:text-changed:insert", FLAT, 4, 1), "no insertion of 1 at 4")
    text = flat.queryText()
    check(text.caretOffset == 5, f"the caret is at {text.caretOffset}, not after the é")
    word = text.getTextAtOffset(7, pyatspi.TEXT_BOUNDARY_WORD_START)
    check((word[0], word[1], word[2]) == ("100", 6, 9), f"the word at 7 is {word}")
    editable.deleteText(0, 5)
    wait_for("FlatZelvo1 to hold \" 100\"", lambda: text_of(fresh(flat)) == " 100")
    check(heard("object:text-changed:delete", FLAT, 0, 5), "no deletion of 5 at 0")
    check(heard("object:text-caret-moved", FLAT, 0), "no caret move to 0")

    # The user's paths by the keyboard, heard as a reader hears them. Zelvo1 (multiple
    # selection, csDropDown) gets the focus from the reader.
    ZELVO1 = "DropDown Multiselect"
    zelvo1 = child_named(frame, ZELVO1, pyatspi.ROLE_COMBO_BOX)
    check(zelvo1.queryComponent().grabFocus(), "Zelvo1 does not take the focus")
    wait_for("Zelvo1 focused", lambda: has_state(zelvo1, pyatspi.STATE_FOCUSED))
    mark = len(timeline)
    key("alt+Down")
    heard_after(mark, "Alt+Down", "object:state-changed:expanded", ZELVO1, "combo box", 1)
    heard_after(mark, "Alt+Down", "object:state-changed:focused", "1", "list item", 1)
    mark = len(timeline)
    key("Down")
    heard_after(mark, "Down", "object:state-changed:focused", "2", "list item", 1)
    mark = len(timeline)
    key("ctrl+space")
    heard_after(mark, "Ctrl+Space", "object:state-changed:selected", "2", "list item", 1)
    heard_after(mark, "Ctrl+Space", "object:selection-changed", ZELVO1, "list")
    mark = len(timeline)
    key("shift+Down")
    heard_after(mark, "Shift+Down", "object:state-changed:focused", "3", "list item", 1)
    heard_after(mark, "Shift+Down", "object:state-changed:selected", "3", "list item", 1)
    check(text_of(fresh(zelvo1)) == "2,3", f"Zelvo1 holds {text_of(zelvo1)!r}")
    mark = len(timeline)
    key("Escape")
    heard_after(mark, "Escape", "object:state-changed:expanded", ZELVO1, "combo box", 0)
    # No frame without a name ever had the focus.
    check(not any(t == "object:state-changed:focused" and d == 1 and r == "frame" and n == ""
                  for t, n, r, d in timeline), "an unnamed frame took the focus")

    # Zelvo4's bar by its keys: Delete, F2 and its end, Ctrl+P.
    box = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + 10), str(box.y + box.height // 2),
                    "click", "1"], check=True)
    wait_for("Zelvo4 open", lambda: has_state(combo, pyatspi.STATE_EXPANDED))
    mark = len(timeline)
    key("Home", "Down")  # item3 went above: the second row is item2
    heard_after(mark, "Down", "object:state-changed:focused", "item2", "list item", 1)
    mark = len(timeline)
    key("Delete")
    heard_after(mark, "Delete", "object:children-changed:remove", ZELVO4, "list", 1)
    heard_after(mark, "Delete", "object:state-changed:focused", ZELVO4, "list", 1)
    mark = len(timeline)
    key("Down", "F2")
    heard_after(mark, "F2", "object:children-changed:add", ZELVO4, "list")
    heard_after(mark, "F2", "object:state-changed:focused", ZELVO4, "text", 1)
    adds = [i for i, e in enumerate(timeline[mark:]) if e[0].startswith("object:children-changed:add")]
    focus = [i for i, e in enumerate(timeline[mark:])
             if e[0] == "object:state-changed:focused" and e[2] == "text" and e[3] == 1]
    check(adds[0] < focus[0], "the editor was focused before it was a child")
    editor = fresh(popup_list).getChildAtIndex(popup_list.childCount - 1)
    check(editor.getRole() == pyatspi.ROLE_TEXT and text_of(editor) == "item1",
          "the editor does not hold the item's text")
    mark = len(timeline)
    key("Escape")
    heard_after(mark, "the edit's end", "object:state-changed:focused", "item1", "list item", 1)
    mark = len(timeline)
    key("ctrl+p")
    heard_after(mark, "Ctrl+P", "object:state-changed:checked", "Pin", "toggle button", 0)
    key("Escape")
    wait_for("Zelvo4 closed", lambda: not has_state(combo, pyatspi.STATE_EXPANDED))

    # Button1 disables all eight: told as enabled and sensitive, never as collapsed.
    button = child_named(frame, "Button1", pyatspi.ROLE_PUSH_BUTTON)
    mark = len(timeline)
    button.queryAction().doAction(0)
    heard_after(mark, "Button1", "object:state-changed:enabled", ZELVO1, "combo box", 0)
    heard_after(mark, "Button1", "object:state-changed:sensitive", ZELVO1, "combo box", 0)
    check(not any(t.startswith("object:state-changed:expanded") for t, *_ in since(mark)),
          "disabling closed controls told them collapsed")
    wait_for("Zelvo4 disabled", lambda: not has_state(combo, pyatspi.STATE_ENABLED))
    # The bus's bridge answers an action before it runs: the answer is always yes, but
    # a disabled control does nothing.
    combo.queryAction().doAction(names.index("press"))
    pump(0.5)
    check(not has_state(combo, pyatspi.STATE_EXPANDED), "a disabled control opened")
    button.queryAction().doAction(0)
    wait_for("Zelvo1 enabled again", lambda: has_state(zelvo1, pyatspi.STATE_ENABLED))

    # The keys typed in the program reach the reader first, named as X names them and
    # with their keycodes (a reader echoes them and matches its commands by them).
    keys = []

    def on_key(event):
        keys.append((event.type, event.event_string, event.hw_code, event.modifiers))
        return False

    pyatspi.Registry.registerKeystrokeListener(
        on_key, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True)
    # The program waits for the reader's answer to each key: the reader keeps listening.
    typing = subprocess.Popen(["xdotool", "key", "--delay", "50", "Tab", "shift+Tab", "x",
                               "space"])
    while typing.poll() is None:
        pump(0.05)
    wait_for("the keys heard", lambda: sum(t == pyatspi.KEY_PRESSED_EVENT for t, *_ in keys) >= 5)
    pressed = [(name, code) for t, name, code, _ in keys if t == pyatspi.KEY_PRESSED_EVENT]
    print(f"a11y: keys heard: {pressed}")
    # A blank is named as readers match it ("space" toggles a row).
    check([name for name, _ in pressed] == ["Tab", "Shift_L", "Tab", "x", "space"],
          f"the keys heard are {pressed}")
    check(all(code > 0 for _, code in pressed), f"a key came without its keycode: {pressed}")
    check(pressed[0][1] == pressed[2][1], "Tab came with two keycodes")
    shifted = [m for t, name, _, m in keys if t == pyatspi.KEY_PRESSED_EVENT and name == "Tab"]
    check(shifted[1] & 1 and not shifted[0] & 1, f"Shift is not told with Tab: {shifted}")
    pyatspi.Registry.deregisterKeystrokeListener(
        on_key, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))
finally:
    if demo.poll() is None:
        demo.terminate()
        demo.wait(10)

print(f"a11y: {checks} checks passed; events heard: {len(events)}")
