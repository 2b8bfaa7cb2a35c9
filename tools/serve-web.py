#!/usr/bin/env python3
"""Serves web/dist on http://localhost:PORT/ (default 8000) with the headers the page wants:
cross-origin isolated, so the stop button reaches a run between files, and the page's content
security policy, so it also covers the worker, which a meta tag does not reach.
Usage: tools/serve-web.py [PORT]"""
import functools
import http.server
import pathlib
import sys

DIST = pathlib.Path(__file__).resolve().parent.parent / "web" / "dist"
POLICY = ("default-src 'self' blob:; style-src 'self' 'unsafe-inline'; img-src 'self' blob: data:; "
          "connect-src 'self' blob:; script-src 'self' 'wasm-unsafe-eval' "
          "'sha256-In0bCRjLxudNcsBIs/vficeaI3Sf/0SazsjqoB8hxMc='")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".mjs": "text/javascript",
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Content-Security-Policy", POLICY)
        super().end_headers()


if __name__ == "__main__":
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8000
    handler = functools.partial(Handler, directory=str(DIST))
    http.server.ThreadingHTTPServer(("127.0.0.1", port), handler).serve_forever()
