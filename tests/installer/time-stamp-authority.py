#!/usr/bin/env python3
"""An RFC 3161 time-stamp authority on 127.0.0.1 for the release test: it
answers every request posted to it with the reply of "openssl ts -reply"
under the configuration given.
    time-stamp-authority.py CONFIG PORT_FILE
It listens on a free port, writes the port's number to PORT_FILE once it
listens, and serves until it is ended."""
import http.server
import os
import subprocess
import sys

config, port_file = sys.argv[1], sys.argv[2]


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        reply = subprocess.run(
            ['openssl', 'ts', '-reply', '-config', config, '-queryfile', '/dev/stdin', '-out', '/dev/stdout'],
            input=query, capture_output=True)
        if reply.returncode != 0 or not reply.stdout:
            sys.stderr.write(reply.stderr.decode(errors='replace'))
            self.send_error(500, 'openssl could not answer')
            return
        self.send_response(200)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(reply.stdout)))
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, format, *args):
        pass


server = http.server.HTTPServer(('127.0.0.1', 0), TimeStampHandler)
# Written whole, then renamed: a reader never sees half a number.
with open(port_file + '.part', 'w') as out:
    out.write('%d\n' % server.server_address[1])
os.replace(port_file + '.part', port_file)
server.serve_forever()
