#!/usr/bin/python3
"""A local FTP server for upload tests, with a fault of choice.

ftpserver.py ROOT MODE LOG [CERTFILE]
MODE: one or more of these, joined by commas:
  plain    no TLS: AUTH is refused as unknown, as servers without TLS do
  tls      TLS with the certificate and key in CERTFILE
  drop     the connection is closed in the middle of a file
  refuse   each file is rejected after it was received (451)
  full     each STOR is refused at once with 552 (no room left)
  norename renaming is not permitted (RNFR answers 550)
  bytes    files are stored with the very bytes received, in ASCII mode
           too (pyftpdlib otherwise turns CR LF into LF there)
  mute     after its greeting the server never answers
Prints the port on the first line of stdout, then serves until killed. The
LOG gets one line per command received ("PASS secured" or "PASS clear" for
the password, never the password itself).
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

root, mode, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
modes = set(mode.split(","))
log = open(log_path, "a", buffering=1)

base = FTPHandler
dtp_base = DTPHandler
if "tls" in modes:
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
    base = TLS_FTPHandler
    base.certfile = sys.argv[4]

    # This server version drops a data connection whose client starts its TLS
    # handshake before the transfer command is answered (the connection is
    # not readable yet); a handshake under way must be read.
    class AcceptingTLSDTP(TLS_DTPHandler):
        def readable(self):
            if getattr(self, "_ssl_accepting", False):
                return True
            return TLS_DTPHandler.readable(self)

    dtp_base = AcceptingTLSDTP


class DTP(dtp_base):
    def enable_receiving(self, type, cmd):
        dtp_base.enable_receiving(self, type, cmd)
        if "bytes" in modes:
            self._data_wrapper = None

    def handle_read(self):
        dtp_base.handle_read(self)
        if "drop" in modes and self.tot_bytes_received > 1000:
            log.write("DROP\n")
            self.cmd_channel.close()
            self.close()

    if "drop" in modes:
        handle_read_event = handle_read


class Handler(base):
    dtp_handler = DTP

    def pre_process_command(self, line, cmd, arg):
        if cmd == "PASS":
            secured = getattr(self, "_ssl_established", False)
            log.write("PASS %s\n" % ("secured" if secured else "clear"))
        else:
            log.write(line + "\n")
        if "mute" in modes:
            return None
        if "full" in modes and cmd == "STOR":
            self.respond("552 Requested file action aborted. Exceeded storage allocation.")
            return None
        return base.pre_process_command(self, line, cmd, arg)

    def respond(self, resp, logfun=None):
        if "refuse" in modes and resp.startswith("226"):
            resp = "451 Requested action aborted: disk full."
        return base.respond(self, resp)


auth = DummyAuthorizer()
perm = "elradmwMT" if "norename" in modes else "elradfmwMT"
auth.add_user("tellaro", "s3cret-pass", root, perm=perm)
Handler.authorizer = auth
Handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
