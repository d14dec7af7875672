#!/bin/bash
# Starts and stops the real services the tests use, all on this machine only:
#   services.sh start DIR   -> writes DIR/env (source it) and DIR/*.pid
#   services.sh stop DIR
# Xvfb gives a real X display; PulseAudio runs with a null sink and a virtual
# source made from its monitor; an FTP server listens on 127.0.0.1; a CUPS
# scheduler of its own (socket, spool and state under DIR) serves one PDF
# printer made with cups-pdf. Its socket is given as TELLARO_TEST_CUPS_SERVER,
# not CUPS_SERVER, so only the tests that mean to print see a printer.
# Radicale serves CalDAV on 127.0.0.1, plainly and over TLS with a
# certificate made at start.
set -u
cmd="$1"; dir="$2"
mkdir -p "$dir"

# Waits up to ten seconds for a service to answer the check command; a
# service that never does fails the start, naming its log.
wait_for() {
    # Names of their own: the check may read the caller's variables.
    local wait_what="$1" wait_log="$2"; shift 2
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "$wait_what did not start; its log: $wait_log" >&2
    tail -n 20 "$wait_log" >&2
    return 1
}

start_xvfb() {
    local n
    for n in $(seq 91 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
        echo $! >"$dir/xvfb.pid"
        # The socket appears before the server answers; wait for an answer.
        wait_for Xvfb "$dir/xvfb.log" env DISPLAY=":$n" xdpyinfo || return 1
        echo "export DISPLAY=:$n" >>"$dir/env"
        return 0
    done
    echo "no free X display" >&2; return 1
}

start_pulse() {
    local rt="$dir/pulse-runtime"
    mkdir -p "$rt"; chmod 700 "$rt"
    XDG_RUNTIME_DIR="$rt" HOME="$dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --disallow-exit --use-pid-file=no --log-target=stderr \
        -L "module-native-protocol-unix socket=$rt/pulse.sock auth-anonymous=1" \
        -L "module-null-sink sink_name=tellaro_null" \
        -L "module-virtual-source source_name=tellaro_mic master=tellaro_null.monitor" \
        -L "module-always-sink" >"$dir/pulse.log" 2>&1 &
    echo $! >"$dir/pulse.pid"
    wait_for PulseAudio "$dir/pulse.log" env PULSE_SERVER="unix:$rt/pulse.sock" pactl info || return 1
    {
        echo "export PULSE_SERVER=unix:$rt/pulse.sock"
        echo "export PULSE_SINK=tellaro_null"
        echo "export PULSE_SOURCE=tellaro_mic"
    } >>"$dir/env"
}

start_ftp() {
    local root="$dir/ftp-root" port
    mkdir -p "$root"
    port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    /usr/bin/python3 - "$root" "$port" >"$dir/ftp.log" 2>&1 <<'PY' &
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, port = sys.argv[1], int(sys.argv[2])
auth = DummyAuthorizer()
auth.add_user("tellaro", "tellaro-test", root, perm="elradfmwMT")
FTPHandler.authorizer = auth
FTPHandler.passive_ports = range(60000, 60100)
FTPServer(("127.0.0.1", port), FTPHandler).serve_forever()
PY
    echo $! >"$dir/ftp.pid"
    wait_for "The FTP server" "$dir/ftp.log" \
        /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" || return 1
    {
        echo "export TELLARO_TEST_FTP_HOST=127.0.0.1"
        echo "export TELLARO_TEST_FTP_PORT=$port"
        echo "export TELLARO_TEST_FTP_USER=tellaro"
        echo "export TELLARO_TEST_FTP_PASSWORD=tellaro-test"
        echo "export TELLARO_TEST_FTP_ROOT=$root"
    } >>"$dir/env"
}

start_cups() {
    local c="$dir/cups" name
    mkdir -p "$c"/etc/ppd "$c"/spool/tmp "$c"/cache "$c"/state "$c"/log "$c"/out "$c"/pdf-spool
    # Filters run as lp and must reach the spool.
    chmod 755 "$dir" "$c"
    chmod 1777 "$c/spool/tmp" "$c/out" "$c/pdf-spool"
    cat >"$c/cupsd.conf" <<CONF
Listen $c/cups.sock
LogLevel warn
MaxLogSize 0
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$c/cups-files.conf" <<CONF
ServerRoot $c/etc
RequestRoot $c/spool
TempDir $c/spool/tmp
CacheDir $c/cache
StateDir $c/state
ErrorLog $c/log/error_log
AccessLog $c/log/access_log
PageLog $c/log/page_log
User lp
Group lp
Sandboxing Relaxed
CONF
    # cups-pdf reads its settings from /etc/cups only: one file per instance,
    # named after the queue's device, removed again by stop.
    name="tellaro$(basename "$dir" | tr -dc 'A-Za-z0-9')$$"
    cat >"/etc/cups/cups-pdf-$name.conf" <<CONF
Out $c/out
AnonDirName $c/out
Spool $c/pdf-spool
Log $c/log
Grp lp
UserUMask 0022
CONF
    echo "$name" >"$c/queue"
    /usr/sbin/cupsd -f -c "$c/cupsd.conf" -s "$c/cups-files.conf" >"$dir/cups.log" 2>&1 &
    echo $! >"$dir/cups.pid"
    wait_for "The CUPS scheduler" "$dir/cups.log" lpstat -h "$c/cups.sock" -r || return 1
    # Just after it answers, the scheduler may still refuse a connection.
    add_printer() {
        lpadmin -h "$c/cups.sock" -p TellaroPDF -E -v "cups-pdf:/$name" \
            -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >>"$dir/cups.log" 2>&1
    }
    wait_for "The test printer" "$dir/cups.log" add_printer || return 1
    {
        echo "export TELLARO_TEST_CUPS_SERVER=$c/cups.sock"
        echo "export TELLARO_TEST_PRINTER=TellaroPDF"
        echo "export TELLARO_TEST_PRINTER_OUT=$c/out"
    } >>"$dir/env"
}

start_radicale() {
    # Two CalDAV servers on one storage: plain http and TLS with a
    # certificate of its own (made here), each with the same htpasswd user.
    local r="$dir/radicale" kind port pyport
    mkdir -p "$r/collections"
    echo "tellaro:caldav-test" >"$r/users"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
        -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
        -keyout "$r/key.pem" -out "$r/cert.pem" >"$r/openssl.log" 2>&1 || return 1
    for kind in plain tls; do
        port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
        {
            echo "[server]"
            echo "hosts = 127.0.0.1:$port"
            if [ $kind = tls ]; then
                echo "ssl = True"
                echo "certificate = $r/cert.pem"
                echo "key = $r/key.pem"
            fi
            echo "[auth]"
            echo "type = htpasswd"
            echo "htpasswd_filename = $r/users"
            echo "htpasswd_encryption = plain"
            echo "[rights]"
            echo "type = owner_only"
            echo "[storage]"
            echo "filesystem_folder = $r/collections"
            echo "[logging]"
            echo "level = warning"
        } >"$r/$kind.conf"
        /usr/bin/python3 -m radicale --config "$r/$kind.conf" >"$dir/radicale-$kind.log" 2>&1 &
        echo $! >"$dir/radicale-$kind.pid"
        pyport=$port
        wait_for "Radicale ($kind)" "$dir/radicale-$kind.log" \
            /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $pyport), 1)" || return 1
        if [ $kind = plain ]; then
            echo "export TELLARO_TEST_CALDAV_URL=http://127.0.0.1:$port" >>"$dir/env"
        else
            echo "export TELLARO_TEST_CALDAV_TLS_URL=https://localhost:$port" >>"$dir/env"
        fi
    done
    {
        echo "export TELLARO_TEST_CALDAV_USER=tellaro"
        echo "export TELLARO_TEST_CALDAV_PASSWORD=caldav-test"
        echo "export TELLARO_TEST_CALDAV_CERT=$r/cert.pem"
    } >>"$dir/env"
}

case "$cmd" in
start)
    : >"$dir/env"
    start_xvfb && start_pulse && start_ftp && start_cups && start_radicale || exit 1
    ;;
stop)
    for s in radicale-tls radicale-plain cups ftp pulse xvfb; do
        if [ -f "$dir/$s.pid" ]; then
            kill "$(cat "$dir/$s.pid")" 2>/dev/null
            rm -f "$dir/$s.pid"
        fi
    done
    if [ -f "$dir/cups/queue" ]; then
        rm -f "/etc/cups/cups-pdf-$(cat "$dir/cups/queue").conf" "$dir/cups/queue"
    fi
    ;;
esac
