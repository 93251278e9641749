#!/usr/bin/python3
"""Thumbnails as a GNOME file manager makes them: GNOME's thumbnail factory (gnome-desktop) finds
the installed thumbnailer for the file's MIME type and runs it in its bubblewrap sandbox, with no
display and no network and only /usr to read. Saves each thumbnail where the factory keeps them
($XDG_CACHE_HOME/thumbnails/large) and prints its path and the seconds it took, or why there is none.
  thumbnail_factory.py FILE MIME-TYPE [FILE MIME-TYPE ...]
Exit status 1 when any file got no thumbnail."""

import sys
import time

import gi

gi.require_version("GnomeDesktop", "4.0")
from gi.repository import Gio, GLib, GnomeDesktop  # noqa: E402


def main(arguments):
    size = GnomeDesktop.DesktopThumbnailSize.LARGE
    factory = GnomeDesktop.DesktopThumbnailFactory.new(size)
    status = 0
    for path, mime in zip(arguments[0::2], arguments[1::2]):
        file = Gio.File.new_for_path(path)
        uri = file.get_uri()
        mtime = file.query_info("time::modified", Gio.FileQueryInfoFlags.NONE, None).get_attribute_uint64(
            "time::modified")
        if not factory.can_thumbnail(uri, mime, mtime):
            print(f"{path}: no thumbnailer for {mime}")
            status = 1
            continue
        start = time.monotonic()
        try:
            pixbuf = factory.generate_thumbnail(uri, mime, None)
        except GLib.Error as error:
            print(f"{path}: {error.message}")
            status = 1
            continue
        seconds = time.monotonic() - start
        factory.save_thumbnail(pixbuf, uri, mtime, None)
        saved = factory.lookup(uri, mtime)
        if saved is None:
            print(f"{path}: the thumbnail was made but not saved")
            status = 1
            continue
        print(f"{path} {saved} {seconds:.3f}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
