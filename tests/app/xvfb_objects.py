#!/usr/bin/env python3
"""Drives the real editor on an X display (run under xvfb-run) through an object-file round trip:
opens a map (Ctrl+M) and its object file (Ctrl+O), chooses the first object of the last category
in the object tree with the keyboard, types a new value into the first row of the property list,
saves the object file (Ctrl+S), opens it again and chooses the object again. Saves the main
window's pixels after each step as <prefix>N.ppm. Every step waits for what it brings about (a
window appearing or closing, the caption, the pixels changing and then settling, the saved file
being replaced), never for a fixed time.

usage: xvfb_objects.py <landwright> <map> <map caption> <mob> <mob caption> <value> <prefix>
Exit status 0 on success; otherwise a message on standard error."""
import ctypes
import os
import sys

sys.dont_write_bytecode = True  # nothing is written beside the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xvfb_driver as x  # noqa: E402

x.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                        ctypes.c_ulong]

# Where the bar's controls lie in the main window, in pixels from its top left corner: the tree's
# first row and the property list's first row (below its header).
TREE_FIRST_ROW = (40, 80)
PROPERTY_FIRST_ROW = (30, 320)


def click(frame, at):
    """Clicks at a point of the main window and waits for what the click shows."""
    before = x.settle(frame)
    ox, oy, child = ctypes.c_int(), ctypes.c_int(), x.Window()
    x.x11.XTranslateCoordinates(x.display, frame, x.root, at[0], at[1], ctypes.byref(ox),
                                ctypes.byref(oy), ctypes.byref(child))
    x.xtst.XTestFakeMotionEvent(x.display, -1, ox.value, oy.value, 0)
    x.xtst.XTestFakeButtonEvent(x.display, 1, 1, 0)
    x.xtst.XTestFakeButtonEvent(x.display, 1, 0, 0)
    x.x11.XSync(x.display, 0)
    x.log("click at %r" % (at,))
    x.wait_for_change(frame, before, "a click at %r" % (at,))


def press(frame, sym, ctrl=False):
    """Presses a key in the main window and waits for what it shows."""
    before = x.settle(frame)
    x.key(sym, ctrl=ctrl)
    x.log("key %s" % sym)
    x.wait_for_change(frame, before, "the key %s" % sym)


def open_file(frame, letter, path, caption):
    """Opens a file through the menu command Ctrl+<letter> and its file dialog; returns the main
    window once the dialog has gone, the caption names the file and the window has settled."""
    x.focus(frame)
    x.key(letter, ctrl=True)
    dialog = x.find_window(lambda t: t != "" and not t.endswith("VH Level Editor")
                           and "VH Rover Izover" not in t, 15)
    if dialog is None:
        sys.exit("the file dialog for %r did not appear" % path)
    x.settle(dialog)
    x.focus(dialog)
    x.type_text(path)
    x.key("Return")
    x.wait_until(lambda: not x.viewable(dialog), "the file dialog to close")
    frame = x.find_window(lambda t: t == caption, 30)
    if frame is None:
        sys.exit("the caption did not become %r; windows: %r" %
                 (caption, [x.title(w) for w in x.top_windows()]))
    x.settle(frame)
    return frame


def choose_object(frame):
    # The first row of the tree, then the last category, opened, and its first object.
    click(frame, TREE_FIRST_ROW)
    for sym in ("End", "Right", "Down"):
        press(frame, sym)


def main():
    program, map_path, map_caption, mob_path, mob_caption, value, prefix = sys.argv[1:8]

    def body(editor):
        frame = x.find_window(lambda t: t.endswith("VH Level Editor"), 30)
        if frame is None:
            sys.exit("the main window did not appear")
        x.settle(frame)
        frame = open_file(frame, "m", map_path, map_caption)
        frame = open_file(frame, "o", mob_path, mob_caption)
        x.save_ppm(frame, prefix + "1.ppm")
        choose_object(frame)
        x.save_ppm(frame, prefix + "2.ppm")
        click(frame, PROPERTY_FIRST_ROW)
        # The editor over the row holds its old text selected: typing replaces it.
        x.type_text(value)
        press(frame, "Return")
        x.save_ppm(frame, prefix + "3.ppm")
        # The save renames a new file over the old one: its inode tells that it happened.
        saved = os.stat(mob_path).st_ino
        x.focus(frame)
        x.key("s", ctrl=True)
        x.wait_until(lambda: os.stat(mob_path).st_ino != saved, "Ctrl+S to save the object file")
        frame = open_file(frame, "o", mob_path, mob_caption)
        choose_object(frame)
        x.save_ppm(frame, prefix + "4.ppm")
        if editor.poll() is not None:
            sys.exit("the editor ended with status %r" % editor.returncode)
        return 0

    return x.run_editor(program, body)


if __name__ == "__main__":
    sys.exit(main())
