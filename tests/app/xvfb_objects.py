#!/usr/bin/env python3
"""Drives the real editor on an X display (run under xvfb-run) through an object-file round trip:
opens a map (Ctrl+M) and its object file (Ctrl+O), chooses the first object of the last category
in the object tree with the keyboard, types a new value into the first row of the property list,
saves the object file (Ctrl+S), opens it again and chooses the object again. Saves the main
window's pixels after each step as <prefix>N.ppm.

usage: xvfb_objects.py <landwright> <map> <map caption> <mob> <mob caption> <value> <prefix>
Exit status 0 on success; otherwise a message on standard error."""
import ctypes
import os
import sys
import time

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
    ox, oy, child = ctypes.c_int(), ctypes.c_int(), x.Window()
    x.x11.XTranslateCoordinates(x.display, frame, x.root, at[0], at[1], ctypes.byref(ox),
                                ctypes.byref(oy), ctypes.byref(child))
    x.xtst.XTestFakeMotionEvent(x.display, -1, ox.value, oy.value, 0)
    x.x11.XSync(x.display, 0)
    time.sleep(0.2)
    x.xtst.XTestFakeButtonEvent(x.display, 1, 1, 0)
    x.xtst.XTestFakeButtonEvent(x.display, 1, 0, 0)
    x.x11.XSync(x.display, 0)
    time.sleep(0.5)


def open_file(frame, letter, path, caption):
    x.x11.XSetInputFocus(x.display, frame, 1, 0)
    x.x11.XSync(x.display, 0)
    time.sleep(0.3)
    x.key(letter, ctrl=True)
    dialog = x.find_window(lambda t: t != "" and not t.endswith("VH Level Editor")
                           and "VH Rover Izover" not in t, 15)
    if dialog is None:
        sys.exit("the file dialog for %r did not appear" % path)
    time.sleep(1.0)
    x.x11.XSetInputFocus(x.display, dialog, 1, 0)
    x.x11.XSync(x.display, 0)
    time.sleep(0.3)
    x.type_text(path)
    x.key("Return")
    frame = x.find_window(lambda t: t == caption, 30)
    if frame is None:
        sys.exit("the caption did not become %r; windows: %r" %
                 (caption, [x.title(w) for w in x.top_windows()]))
    time.sleep(1.0)
    return frame


def choose_object(frame):
    # The first row of the tree, then the last category, opened, and its first object.
    click(frame, TREE_FIRST_ROW)
    for sym in ("End", "Right", "Down"):
        x.key(sym)
        time.sleep(0.3)
    time.sleep(0.8)


def main():
    program, map_path, map_caption, mob_path, mob_caption, value, prefix = sys.argv[1:8]

    def body(editor):
        frame = x.find_window(lambda t: t.endswith("VH Level Editor"), 30)
        if frame is None:
            sys.exit("the main window did not appear")
        time.sleep(1.0)
        frame = open_file(frame, "m", map_path, map_caption)
        frame = open_file(frame, "o", mob_path, mob_caption)
        x.save_ppm(frame, prefix + "1.ppm")
        choose_object(frame)
        x.save_ppm(frame, prefix + "2.ppm")
        click(frame, PROPERTY_FIRST_ROW)
        # The editor over the row holds its old text selected: typing replaces it.
        x.type_text(value)
        x.key("Return")
        time.sleep(0.8)
        x.save_ppm(frame, prefix + "3.ppm")
        x.x11.XSetInputFocus(x.display, frame, 1, 0)
        x.key("s", ctrl=True)
        time.sleep(1.0)
        frame = open_file(frame, "o", mob_path, mob_caption)
        choose_object(frame)
        x.save_ppm(frame, prefix + "4.ppm")
        if editor.poll() is not None:
            sys.exit("the editor ended with status %r" % editor.returncode)
        return 0

    return x.run_editor(program, body)


if __name__ == "__main__":
    sys.exit(main())
