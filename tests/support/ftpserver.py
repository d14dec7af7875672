#!/usr/bin/python3
"""A local FTP server for upload tests, with a fault of choice.

ftpserver.py ROOT MODE LOG [CERTFILE]
MODE: plain, tls, drop (connection closed in the middle of a file) or
refuse (the server rejects each file after receiving it).
Prints the port on the first line of stdout, then serves until killed. The
LOG gets one line per command received ("PASS secured" or "PASS clear" for
the password, never the password itself).
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

root, mode, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
log = open(log_path, "a", buffering=1)

base = FTPHandler
if mode == "tls":
    from pyftpdlib.handlers import TLS_FTPHandler
    base = TLS_FTPHandler
    from pyftpdlib.handlers import TLS_DTPHandler
    base.certfile = sys.argv[4]

    # This server version drops a data connection whose client starts its TLS
    # handshake before the transfer command is answered (the connection is
    # not readable yet); a handshake under way must be read.
    class AcceptingTLSDTP(TLS_DTPHandler):
        def readable(self):
            if getattr(self, "_ssl_accepting", False):
                return True
            return TLS_DTPHandler.readable(self)


class DroppingDTP(DTPHandler):
    def handle_read(self):
        DTPHandler.handle_read(self)
        if self.tot_bytes_received > 1000:
            log.write("DROP\n")
            self.cmd_channel.close()
            self.close()

    handle_read_event = handle_read


class Handler(base):
    if mode == "drop":
        dtp_handler = DroppingDTP
    elif mode == "tls":
        dtp_handler = AcceptingTLSDTP

    def pre_process_command(self, line, cmd, arg):
        if cmd == "PASS":
            secured = getattr(self, "_ssl_established", False)
            log.write("PASS %s\n" % ("secured" if secured else "clear"))
        else:
            log.write(line + "\n")
        return base.pre_process_command(self, line, cmd, arg)

    def respond(self, resp, logfun=None):
        if mode == "refuse" and resp.startswith("226"):
            resp = "451 Requested action aborted: disk full."
        return base.respond(self, resp)


auth = DummyAuthorizer()
auth.add_user("tellaro", "s3cret-pass", root, perm="elradfmwMT")
Handler.authorizer = auth
Handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
