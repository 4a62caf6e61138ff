#!/usr/bin/env python3
"""Drives the real editor on an X display (run under xvfb-run): waits for its main window, opens
a map through File > Open Mpr (Ctrl+M and the file dialog), waits for the map's caption and for
the window to settle, without moving the mouse, and saves the main window's pixels as a binary PPM.
With --at-start the editor is started with the map on its command line instead, the mouse stays
away from its window, and the pixels are saved once the map's caption shows and the window has
settled, before any input.

usage: xvfb_driver.py <landwright> [--at-start] <map path> <expected caption> <out.ppm>
Exit status 0 on success; otherwise a message on standard error."""
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_ulong]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", Window), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage = None  # a macro in Xlib; the image is freed with the process

# Windows come and go while the editor starts (a window the driver saw may be gone by the time
# it asks about it): such an error makes the call fail instead of ending the driver.
XErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = XErrorHandler(lambda d, e: 0)
x11.XSetErrorHandler.argtypes = [XErrorHandler]
x11.XSetErrorHandler(_ignore_errors)

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
root = x11.XDefaultRootWindow(display)


def top_windows():
    r, p = Window(), Window()
    children = ctypes.POINTER(Window)()
    n = ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children),
                          ctypes.byref(n)):
        return []
    out = [children[i] for i in range(n.value)]
    if children:
        x11.XFree(children)
    return out


def title(w):
    name = ctypes.c_char_p()
    if x11.XFetchName(display, w, ctypes.byref(name)) and name.value is not None:
        return name.value.decode("latin-1")
    return None


def viewable(w):
    a = XWindowAttributes()
    return x11.XGetWindowAttributes(display, w, ctypes.byref(a)) and a.map_state == 2


def find_window(predicate, timeout):
    end = time.time() + timeout
    while time.time() < end:
        for w in top_windows():
            t = title(w)
            if t is not None and viewable(w) and predicate(t):
                return w
        time.sleep(0.2)
    return None


def key(sym, shift=False, ctrl=False):
    mods = []
    if ctrl:
        mods.append(x11.XKeysymToKeycode(display, x11.XStringToKeysym(b"Control_L")))
    if shift:
        mods.append(x11.XKeysymToKeycode(display, x11.XStringToKeysym(b"Shift_L")))
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(sym.encode()))
    if not code:
        sys.exit("no key for %r" % sym)
    for m in mods:
        xtst.XTestFakeKeyEvent(display, m, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    for m in reversed(mods):
        xtst.XTestFakeKeyEvent(display, m, 0, 0)
    x11.XSync(display, 0)
    time.sleep(0.03)


SYMBOLS = {"/": "slash", ".": "period", "-": "minus", "_": "underscore"}


def type_text(text):
    for ch in text:
        if ch.isalnum() and ch.isascii():
            key(ch.lower(), shift=ch.isupper())
        elif ch in SYMBOLS:
            key(SYMBOLS[ch], shift=(ch == "_"))
        else:
            sys.exit("cannot type %r" % ch)


def geometry(w):
    a = XWindowAttributes()
    x11.XGetWindowAttributes(display, w, ctypes.byref(a))
    return a.width, a.height


def save_ppm(w, path):
    # Read from the root window over the frame's place: reading the frame itself fails when its
    # visual differs from the screen's.
    width, height = geometry(w)
    x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
    x11.XTranslateCoordinates(display, w, root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                              ctypes.byref(child))
    screen_w, screen_h = geometry(root)
    left, top = max(x.value, 0), max(y.value, 0)
    width, height = min(width, screen_w - left), min(height, screen_h - top)
    image = x11.XGetImage(display, root, left, top, width, height, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        sys.exit("cannot read the window's pixels")
    im = image.contents
    if im.bits_per_pixel != 32:
        sys.exit("unexpected pixel size %d" % im.bits_per_pixel)
    rows = []
    for y in range(im.height):
        line = ctypes.string_at(ctypes.addressof(im.data.contents) + y * im.bytes_per_line,
                                im.width * 4)
        row = bytearray(im.width * 3)
        row[0::3] = line[2::4]
        row[1::3] = line[1::4]
        row[2::3] = line[0::4]
        rows.append(bytes(row))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (im.width, im.height))
        f.write(b"".join(rows))


_started = time.time()


def log(what):
    """A line on standard error with the seconds since the driver started, so that a failed run
    shows how far it got and which step was slow."""
    sys.stderr.write("%7.2fs %s\n" % (time.time() - _started, what))


def grab(w, box=None):
    """The window's pixels (or those of box = (x, y, width, height) inside it) as raw bytes, to
    compare one moment with another."""
    width, height = geometry(w)
    x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
    x11.XTranslateCoordinates(display, w, root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                              ctypes.byref(child))
    left, top = x.value, y.value
    if box is not None:
        left, top, width, height = left + box[0], top + box[1], box[2], box[3]
    screen_w, screen_h = geometry(root)
    left, top = max(left, 0), max(top, 0)
    width, height = min(width, screen_w - left), min(height, screen_h - top)
    image = x11.XGetImage(display, root, left, top, width, height, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        return b""
    im = image.contents
    return ctypes.string_at(ctypes.addressof(im.data.contents), im.bytes_per_line * im.height)


def settle(w, box=None, quiet=0.3, timeout=20):
    """Waits until the pixels have stayed the same for `quiet` seconds and returns them. A text
    cursor blinks more slowly than that, so it does not keep a window from settling."""
    end = time.time() + timeout
    last = grab(w, box)
    since = time.time()
    while time.time() < end:
        time.sleep(0.05)
        now = grab(w, box)
        if now != last:
            last, since = now, time.time()
        elif time.time() - since >= quiet:
            log("settled")
            return last
    sys.exit("the window did not settle within %ss" % timeout)


def wait_for_change(w, before, what, box=None, timeout=20):
    """Waits until the pixels differ from `before`, then until they settle; returns them."""
    end = time.time() + timeout
    while time.time() < end:
        if grab(w, box) != before:
            return settle(w, box)
        time.sleep(0.05)
    sys.exit("nothing changed on the screen after %s" % what)


x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(Window), ctypes.POINTER(ctypes.c_int)]


def focus(w, timeout=10):
    """Gives w the keyboard focus and waits until the server says it has it."""
    end = time.time() + timeout
    while time.time() < end:
        x11.XSetInputFocus(display, w, 1, 0)  # RevertToPointerRoot
        x11.XSync(display, 0)
        held, revert = Window(), ctypes.c_int()
        x11.XGetInputFocus(display, ctypes.byref(held), ctypes.byref(revert))
        if held.value == w:
            return
        time.sleep(0.05)
    sys.exit("the window did not take the keyboard focus")


def wait_until(predicate, what, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.05)
    sys.exit("timed out waiting for %s" % what)


def run_editor(program, body, arguments=()):
    """Starts the editor, runs body(editor) and ends the editor whatever happened."""
    editor = subprocess.Popen([program, *arguments])
    try:
        return body(editor)
    finally:
        if editor.poll() is None:
            editor.send_signal(signal.SIGTERM)
            try:
                editor.wait(10)
            except subprocess.TimeoutExpired:
                editor.kill()


def shot_at_start(program, map_path, caption, out):
    screen_w, screen_h = geometry(root)
    xtst.XTestFakeMotionEvent(display, -1, screen_w - 1, screen_h - 1, 0)
    x11.XSync(display, 0)

    def body(editor):
        frame = find_window(lambda t: t == caption, 30)
        if frame is None:
            sys.exit("the caption did not become %r; windows: %r" %
                     (caption, [title(w) for w in top_windows()]))
        width, height = geometry(frame)
        if width >= screen_w or height >= screen_h:
            sys.exit("the window covers the screen, so the mouse is over it")
        settle(frame)
        save_ppm(frame, out)
        return 0

    return run_editor(program, body, [map_path])


def main():
    if sys.argv[2] == "--at-start":
        return shot_at_start(sys.argv[1], *sys.argv[3:6])
    program, map_path, caption, out = sys.argv[1:5]

    def body(editor):
        frame = find_window(lambda t: t.endswith("VH Level Editor"), 30)
        if frame is None:
            sys.exit("the main window did not appear")
        settle(frame)
        focus(frame)
        key("m", ctrl=True)
        dialog = find_window(lambda t: t != "" and not t.endswith("VH Level Editor")
                             and t != caption, 15)
        if dialog is None:
            sys.exit("the file dialog did not appear")
        settle(dialog)
        focus(dialog)
        type_text(map_path)
        key("Return")
        wait_until(lambda: not viewable(dialog), "the file dialog to close")
        frame = find_window(lambda t: t == caption, 30)
        if frame is None:
            sys.exit("the caption did not become %r; windows: %r" %
                     (caption, [title(w) for w in top_windows()]))
        # No mouse movement: the opened map must show without one.
        settle(frame)
        save_ppm(frame, out)
        return 0

    return run_editor(program, body)


if __name__ == "__main__":
    sys.exit(main())
