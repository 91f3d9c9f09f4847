# Starts the local backend for ./run, beside whatever else runs on this machine: on a free loopback port, or
# on BACKEND_PORT when that is set, and learns from its first line where it listens. Sourced, then
#   start_local_backend BACKEND_BINARY DATA_DIR
# sets BACKEND_URL and BACKEND_PID, or says why not on stderr and returns 1 (a port another copy holds is
# refused, never shared). Its request log goes on into DATA_DIR/log.txt, each line led by its address, so
# copies side by side stay apart there too.
start_local_backend() {
  local binary=$1 data=$2 line="" address out
  mkdir -p "$data"
  exec {out}< <(exec "$binary" --port "${BACKEND_PORT:-0}" --db "$data/backend.sqlite" 2>&1)
  BACKEND_PID=$!
  if ! read -r -t 15 line <&"$out" || [[ ! $line =~ ^listening\ on\ (127\.0\.0\.1:[0-9]+)$ ]]; then
    echo "the local backend did not start: ${line:-it said nothing}" >&2
    kill "$BACKEND_PID" 2>/dev/null || true
    exec {out}<&-
    return 1
  fi
  address=${BASH_REMATCH[1]}
  BACKEND_URL="http://$address/"
  sed -u "s|^|[$address] |" <&"$out" >>"$data/log.txt" &
  exec {out}<&-
}
