#!/bin/bash
# Starts and stops the real services the tests use, all on this machine only:
#   services.sh start DIR   -> writes DIR/env (source it) and DIR/*.pid
#   services.sh stop DIR
# Xvfb gives a real X display; PulseAudio runs with a null sink and a virtual
# source made from its monitor; an FTP server listens on 127.0.0.1.
set -u
cmd="$1"; dir="$2"
mkdir -p "$dir"

start_xvfb() {
    local n
    for n in $(seq 91 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
        echo $! >"$dir/xvfb.pid"
        # The socket appears before the server answers; wait for an answer.
        for _ in $(seq 100); do
            [ -e "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
            sleep 0.1
        done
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
    for _ in $(seq 100); do
        [ -S "$rt/pulse.sock" ] && PULSE_SERVER="unix:$rt/pulse.sock" pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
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
    for _ in $(seq 100); do
        /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
        sleep 0.1
    done
    {
        echo "export TELLARO_TEST_FTP_HOST=127.0.0.1"
        echo "export TELLARO_TEST_FTP_PORT=$port"
        echo "export TELLARO_TEST_FTP_USER=tellaro"
        echo "export TELLARO_TEST_FTP_PASSWORD=tellaro-test"
        echo "export TELLARO_TEST_FTP_ROOT=$root"
    } >>"$dir/env"
}

case "$cmd" in
start)
    : >"$dir/env"
    start_xvfb
    start_pulse
    start_ftp
    ;;
stop)
    for s in ftp pulse xvfb; do
        if [ -f "$dir/$s.pid" ]; then
            kill "$(cat "$dir/$s.pid")" 2>/dev/null
            rm -f "$dir/$s.pid"
        fi
    done
    ;;
esac
