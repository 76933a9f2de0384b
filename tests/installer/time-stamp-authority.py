#!/usr/bin/env python3
"""An RFC 3161 time-stamp authority on 127.0.0.1 for the release test: it
answers every request posted to it with the reply of "openssl ts -reply"
under the configuration given.
    time-stamp-authority.py CONFIG PORT_FILE
    time-stamp-authority.py --never-answer PORT_FILE
It listens on a free port, writes the port's number to PORT_FILE once it
listens, and serves until it is ended. With --never-answer it accepts every
connection and reads what comes, but never answers: a server that hangs."""
import http.server
import os
import socket
import subprocess
import sys
import threading

config, port_file = sys.argv[1], sys.argv[2]


def announce(port):
    # Written whole, then renamed: a reader never sees half a number.
    with open(port_file + '.part', 'w') as out:
        out.write('%d\n' % port)
    os.replace(port_file + '.part', port_file)


def never_answer():
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        # Read what the client sends, so that it waits for an answer.
        threading.Thread(target=lambda c=connection: [None for _ in iter(lambda: c.recv(4096), b'')],
                         daemon=True).start()


if config == '--never-answer':
    never_answer()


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
announce(server.server_address[1])
server.serve_forever()
