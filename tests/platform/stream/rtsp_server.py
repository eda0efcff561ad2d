#!/usr/bin/python3
"""A small RTSP server for the stream tests, built on GStreamer's RTSP server.

    rtsp_server.py --port N [--user U --password P] MOUNT=FILE.mp4 ...

Each MOUNT (e.g. /h265) serves the one video track of an MP4 file, H.264 or
H.265, paced in real time. With --user and --password every request needs
Digest authentication with exactly those credentials. Prints "ready" on
stdout once it listens on 127.0.0.1; runs until killed.
"""

import argparse
import subprocess
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


def video_codec(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=codec_name", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True).stdout.strip()
    if out not in ("h264", "hevc"):
        sys.exit("rtsp_server: %s holds %r, not H.264 or H.265" % (path, out))
    return "h265" if out == "hevc" else "h264"


def make_factory(path, permissions):
    codec = video_codec(path)
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch("( filesrc location=\"%s\" ! qtdemux ! %sparse ! rtp%spay name=pay0 pt=96 "
                       "config-interval=1 )" % (path, codec, codec))
    factory.set_protocols(GstRtsp.RTSPLowerTrans.TCP)
    if permissions is not None:
        factory.set_permissions(permissions)
    return factory


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--user")
    ap.add_argument("--password")
    ap.add_argument("mounts", nargs="+")
    args = ap.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(args.port))

    permissions = None
    if args.user is not None:
        auth = GstRtspServer.RTSPAuth()
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "viewer")
        auth.add_digest(args.user, args.password or "", token)
        server.set_auth(auth)
        permissions = GstRtspServer.RTSPPermissions()
        permissions.add_permission_for_role("viewer", "media.factory.access", True)
        permissions.add_permission_for_role("viewer", "media.factory.construct", True)

    mounts = server.get_mount_points()
    for entry in args.mounts:
        mount, _, path = entry.partition("=")
        mounts.add_factory(mount, make_factory(path, permissions))

    if server.attach(None) == 0:
        sys.exit("rtsp_server: cannot listen on port %d" % args.port)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
