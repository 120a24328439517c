#!/usr/bin/env python3
"""The game played in a real X window, as a player starts and drives it.

Usage: real_window_play.py GAME_BINARY OUTPUT_FOLDER

Starts an X server (Xvfb), starts the game binary on a fresh profile in a per-user data folder of
its own, and drives it with synthesized key and mouse events (xdotool, XTest): the intro and the
title, the lobby, a forest raid of a fixed seed (attacking, walking to a crate, searching it and
picking up its loot, walking to an exit), the extraction and the result page. A screenshot of the
window is saved at each step (PNG, in OUTPUT_FOLDER) and must be neither blank nor equal to the
previous one. Then the game is started again, a second raid is closed the way a window manager
closes a window (a WM_DELETE_WINDOW message), and the game is started once more on the same
profile: it must load it whole, with the extraction's loot kept and the interrupted raid settled
as lost.

Exits 0 when every step passed, 1 on a failure, 77 (skipped) when no X server can be started.
"""

import ctypes
import ctypes.util
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
# The forest of a seed is the same on every run, so the walk through it can be written down.
# An outside driver cannot see where the slime is, and its key holds vary by tens of ms, so the
# walk is made of legs that end against a wall or the map's edge (held a little longer than
# needed: the wall stops the slime), except the two that reach the crate and the exit, which
# pass through them slowly enough (the exit's circle and the crate's reach hold the slime for
# at least 0.2 s either side of the time aimed at). `layout_dump --seed=walk-153 --legs` finds
# and prints this walk with the game's own generator and collision; walk-153 was the quickest of
# the seeds walk-1 to walk-300. The forest brings no enemy in the first minute of a raid, and the
# walk, the search and the 6 s channel are over before it. Movement is in game time, which keeps
# up with wall time while frames come faster than 7.5 a second (the game runs at most 8 fixed
# steps of 1/60 s in a frame).
SEED = "walk-153"
# (keys held together, seconds) of each leg.
TO_CRATE = [("a", 30.9283), ("wd", 4.3825), ("a", 1.20083), ("s", 1.68333)]
TO_EXIT = [("wa", 1.35417), ("sd", 1.45)]
# The page is 960 x 540; the window opens at that size, so page points are window pixels.
WINDOW_SIZE = (960, 540)


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


# ---- screenshots: the window's pixels through xwd, written as PNG with the standard library


def decode_xwd(data):
    """(width, height, rgb bytes) of a ZPixmap XWD image of 24 or 32 bits per pixel."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise Failure("xwd wrote an image this test cannot read (format %d, %d bits)" % (pixmap_format, bits_per_pixel))
    offset = header_size + colours * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rgb = bytearray(width * height * 3)
    packed = step == 4 and order == "little" and (rs, gs, bs) == (16, 8, 0) and bytes_per_line == width * 4
    if packed:
        # The usual TrueColor layout: B G R x bytes, reordered by slices.
        pixels = data[offset:offset + width * height * 4]
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
        return width, height, bytes(rgb)
    at = 0
    for y in range(height):
        row = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        for x in range(0, width * step, step):
            p = int.from_bytes(row[x:x + step], order)
            rgb[at] = (p & red_mask) >> rs
            rgb[at + 1] = (p & green_mask) >> gs
            rgb[at + 2] = (p & blue_mask) >> bs
            at += 3
    return width, height, bytes(rgb)


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        out.write(chunk(b"IEND", b""))


def distinct_colours(rgb, limit=64):
    """How many colours a sample of the pixels holds (at most `limit`)."""
    seen = set()
    for at in range(0, len(rgb) - 2, 3 * 97):
        seen.add(rgb[at:at + 3])
        if len(seen) >= limit:
            break
    return len(seen)


def changed_share(a, b):
    """The share of sampled pixels that differ between two pictures of the same size."""
    if len(a) != len(b):
        return 1.0
    samples = differ = 0
    for at in range(0, len(a) - 2, 3 * 31):
        samples += 1
        differ += a[at:at + 3] != b[at:at + 3]
    return differ / max(1, samples)


# ---- a window manager's close: the WM_DELETE_WINDOW client message, through libX11


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    x11 = ctypes.CDLL(name)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise Failure("cannot open the display " + display_name)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
        raise Failure("XSendEvent refused the close message")
    x11.XFlush(display)
    x11.XCloseDisplay(display)


# ---- the X server and the game


def start_xvfb():
    """(process, display name) of a new Xvfb, or None when none can be started."""
    if not shutil.which("Xvfb"):
        return None
    read_fd, write_fd = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        return None
    os.close(write_fd)
    number = b""
    deadline = time.time() + 10
    os.set_blocking(read_fd, False)
    while time.time() < deadline and not number.endswith(b"\n"):
        try:
            number += os.read(read_fd, 16)
        except BlockingIOError:
            if server.poll() is not None:
                break
            time.sleep(0.05)
    os.close(read_fd)
    if not number.strip():
        server.kill()
        server.wait()
        return None
    return server, ":" + number.decode().strip()


class Player:
    """One run of the game in the X server, driven through xdotool."""

    def __init__(self, binary, display, data_home, folder, arguments):
        self.display = display
        self.folder = folder
        self.env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=data_home, SDL_VIDEODRIVER="x11",
                        SDL_AUDIODRIVER="dummy")
        self.env.pop("SLIME_RAID_PACKAGE", None)
        self.log_path = os.path.join(folder, "game-%d.log" % int(time.time() * 1000))
        self.log_file = open(self.log_path, "w")
        self.process = subprocess.Popen([binary] + arguments, env=self.env, stdout=self.log_file,
                                        stderr=subprocess.STDOUT)
        self.window = self._find_window()
        self.previous = None

    def _find_window(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise Failure("the game ended at start with status %d; its output:\n%s" % (self.process.returncode,
                                                                                             self.output()))
            found = self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid), check=False)
            ids = found.split()
            if ids:
                window = int(ids[-1])
                self.xdotool("windowfocus", "--sync", str(window), check=False)
                return window
            time.sleep(0.2)
        raise Failure("no window of the game appeared")

    def xdotool(self, *arguments, check=True):
        done = subprocess.run(["xdotool"] + list(arguments), env=self.env, capture_output=True, text=True)
        if check and done.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(arguments), done.stderr.strip()))
        return done.stdout

    def output(self):
        self.log_file.flush()
        with open(self.log_path) as text:
            return text.read()

    def alive(self):
        return self.process.poll() is None

    def key(self, name, hold=0.0):
        """A key pressed, held for `hold` seconds, and let go."""
        self.xdotool("keydown", "--window", str(self.window), name)
        time.sleep(max(hold, 0.08))
        self.xdotool("keyup", "--window", str(self.window), name)

    def keys_held(self, names, seconds):
        """The keys pressed together (one event after the other, in one call), held, let go."""
        self.xdotool("keydown", "--window", str(self.window), *names)
        time.sleep(seconds)
        self.xdotool("keyup", "--window", str(self.window), *names)

    def click(self, x, y):
        self.xdotool("mousemove", "--window", str(self.window), str(x), str(y))
        time.sleep(0.05)
        self.xdotool("mousedown", "1")
        time.sleep(0.08)
        self.xdotool("mouseup", "1")

    def grab(self, name):
        """(width, height, rgb) of the window now."""
        if not self.alive():
            raise Failure("the game ended before the step %s; its output:\n%s" % (name, self.output()))
        done = subprocess.run(["xwd", "-silent", "-id", str(self.window)], env=self.env, capture_output=True)
        if done.returncode != 0:
            raise Failure("xwd failed at %s: %s" % (name, done.stderr.decode(errors="replace").strip()))
        return decode_xwd(done.stdout)

    def screenshot(self, name, min_change=0.002, first_frame_within=0.0):
        """Saves the window as NAME.png; fails when it is blank or the same as the previous one.
        A window just opened may take up to `first_frame_within` seconds to draw its first frame."""
        width, height, rgb = self.grab(name)
        deadline = time.time() + first_frame_within
        while distinct_colours(rgb) < 4 and time.time() < deadline:
            time.sleep(0.2)
            width, height, rgb = self.grab(name)
        write_png(os.path.join(self.folder, name + ".png"), width, height, rgb)
        colours = distinct_colours(rgb)
        if colours < 4:
            raise Failure("the screenshot %s is blank (%d colours)" % (name, colours))
        if self.previous is not None:
            share = changed_share(self.previous, rgb)
            if share < min_change:
                raise Failure("the screenshot %s equals the previous step's (%.4f of it changed)" % (name, share))
        log("step %-14s %dx%d, %d+ colours" % (name, width, height, colours))
        self.previous = rgb

    def close_as_window_manager(self, limit=10.0):
        send_delete_window(self.display, self.window)
        try:
            return self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end after the window manager's close")

    def stop(self):
        if self.alive():
            self.process.kill()
            self.process.wait()
        self.log_file.close()


# ---- the play


def read_profile(data_home):
    """The saved profile (the envelope's payload) of the per-user data folder."""
    path = os.path.join(data_home, "slime_raid", "profile.json")
    try:
        with open(path) as text:
            return json.loads(json.load(text)["payload"])
    except (OSError, ValueError, KeyError) as error:
        raise Failure("the profile %s cannot be read whole: %s" % (path, error))


def expect(condition, message):
    if not condition:
        raise Failure(message)


# Page points of the controls tapped (the 960 x 540 layout of the title, lobby, loadout and the
# confirmation window).
CONSENT_BOX = (345, 508)
TITLE_START = (480, 250)
LOBBY_START = (825, 485)
LOADOUT_DEPART = (825, 490)
CONFIRM_ACCEPT = (595, 362)


def through_title_to_raid(player, first_step):
    """The intro and the title (tick the consent box, tap), the lobby, the loadout and the fee;
    the screenshots are numbered from `first_step`."""
    steps = [  # (taps before, seconds after, screenshot)
        ([], 1.5, "intro"),
        ([], 3.0, "title"),
        ([CONSENT_BOX, TITLE_START], 1.5, "lobby"),
        ([LOBBY_START], 1.2, "loadout"),
        ([LOADOUT_DEPART, CONFIRM_ACCEPT], 1.5, "raid"),
    ]
    for number, (taps, wait, name) in enumerate(steps, first_step):
        for point in taps:
            player.click(*point)
            time.sleep(0.4)
        time.sleep(wait)
        player.screenshot("%02d_%s" % (number, name), first_frame_within=8.0 if name == "intro" else 0.0)


def walk(player, legs):
    for keys, seconds in legs:
        player.keys_held(list(keys), seconds)


def wait_for_settlement(data_home, limit):
    """The saved profile once it has no active raid any more (or after `limit` seconds)."""
    deadline = time.time() + limit
    profile = read_profile(data_home)
    while time.time() < deadline and profile["active_raid"]:
        time.sleep(0.5)
        profile = read_profile(data_home)
    return profile


def play(binary, folder, display):
    data_home = os.path.join(folder, "data")
    shutil.rmtree(data_home, ignore_errors=True)

    # A forest raid played to its end: a swing, the walk to a crate, its search and the pickup of
    # its loot, the walk to the exit and the wait there until the channel completes.
    player = Player(binary, display, data_home, folder, ["--map-seed=" + SEED])
    try:
        through_title_to_raid(player, 1)
        started = read_profile(data_home)
        expect(started["active_raid"], "the saved profile does not know of the raid")
        raid_started = time.time()
        # The swing, taken while the key is held and where nothing hides the slime, so it is on
        # screen however slow the frames are; a short blade's arc changes only a few hundred pixels.
        player.xdotool("keydown", "--window", str(player.window), "space")
        time.sleep(0.4)
        player.screenshot("06_attacked", min_change=0.0001)
        player.xdotool("keyup", "--window", str(player.window), "space")
        time.sleep(0.3)
        walk(player, TO_CRATE[:1])
        player.screenshot("07_moved")
        walk(player, TO_CRATE[1:])
        # The crate's search takes 1.8 s and its loot flies half a second before it can be taken.
        player.key("e")
        time.sleep(3.2)
        player.screenshot("08_searched")
        player.key("e")
        time.sleep(0.6)
        player.screenshot("09_picked_up")
        walk(player, TO_EXIT)
        time.sleep(0.3)
        player.screenshot("10_at_exit")
        done = wait_for_settlement(data_home, 15)
        log("the raid ended %.1f s after it began (wall time)" % (time.time() - raid_started))
        time.sleep(1.0)
        player.screenshot("11_result")
        expect(not done["active_raid"], "no extraction: the raid is still open")
        result = done["last_result"]
        expect(result["success"] is True, "the raid did not end in an extraction: %s" % result.get("reason"))
        expect(result["map_id"] == "map_forest" and result["map_seed"] == SEED,
               "the extraction was not from the forest of the seed %s: %s %s" % (SEED, result["map_id"],
                                                                                 result["map_seed"]))
        # What was carried in comes home too: the pickup is what comes home beyond it.
        carried = sum(stack["count"] for stack in started["active_items"])
        expect(sum(stack["count"] for stack in result["items"]) > carried,
               "the extraction brought home only what was carried in: the pickup was lost (%s)" % result["items"])
        stash = {}
        for stack in done["stash"]:
            stash[stack["item_id"]] = stash.get(stack["item_id"], 0) + stack["count"]
        for stack in result["items"]:
            expect(stash.get(stack["item_id"], 0) >= stack["count"],
                   "the extracted %s is not in the stash: %s" % (stack["item_id"], done["stash"]))
        log("extracted: %s after %.1f s of game time, %d item stacks" % (result["reason"], result["elapsed"],
                                                                        len(result["items"])))
        status = player.close_as_window_manager()
        expect(status == 0, "the game ended with status %d after the close on the result" % status)
    finally:
        player.stop()
    read_profile(data_home)

    # A second raid, closed in the middle by the window manager: the raid stays open in the saved
    # profile, for the next start to settle.
    player = Player(binary, display, data_home, folder, ["--map-seed=" + SEED])
    try:
        through_title_to_raid(player, 12)
        expect(read_profile(data_home)["active_raid"], "the saved profile does not know of the second raid")
        player.keys_held(["w"], 0.8)
        player.screenshot("17_moved")
        status = player.close_as_window_manager()
        expect(status == 0, "the game ended with status %d after the close" % status)
    finally:
        player.stop()
    closed = read_profile(data_home)
    expect(closed["active_raid"], "the close ended the raid instead of leaving it to the next start")

    # The next start settles the interrupted raid as lost (what was carried into it is lost) and
    # leaves the rest of the profile as it was.
    player = Player(binary, display, data_home, folder, [])
    try:
        restarted = wait_for_settlement(data_home, 10)
        expect(not restarted["active_raid"], "the interrupted raid is still open after the restart")
        expect(restarted["last_result"]["success"] is False, "the interrupted raid was not settled as lost")
        expect(restarted["coins"] == closed["coins"], "the restart changed the coins")
        expect(restarted["stash"] == closed["stash"], "the restart changed the stash")
        player.screenshot("18_restarted", first_frame_within=8.0)
        status = player.close_as_window_manager()
        expect(status == 0, "the game ended with status %d after the close on the restart" % status)
    finally:
        player.stop()
    read_profile(data_home)


def main(arguments):
    if len(arguments) != 3:
        print(__doc__)
        return 2
    binary, folder = os.path.abspath(arguments[1]), os.path.abspath(arguments[2])
    os.makedirs(folder, exist_ok=True)
    # Screenshots of an earlier run would be mistaken for this one's.
    for name in os.listdir(folder):
        if name.endswith(".png") or name.endswith(".log"):
            os.remove(os.path.join(folder, name))
    for tool in ("xdotool", "xwd"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed (scripts/setup installs it)" % tool)
            return SKIP
    started = start_xvfb()
    if not started:
        print("SKIP: no X server could be started (Xvfb is missing or failed)")
        return SKIP
    server, display = started
    try:
        play(binary, folder, display)
    except Failure as failure:
        print("FAIL: %s (screenshots and logs in %s)" % (failure, folder))
        return 1
    finally:
        server.kill()
        server.wait()
    print("real window play: every step passed; screenshots in %s" % folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
