#!/usr/bin/env bash
# One throwaway PostgreSQL cluster for a whole ctest run, so the server tests do not each run initdb:
# `pg-test-cluster.sh start DIR` makes it (initdb, pg_ctl on a free loopback port) and leaves its address
# in DIR/url; `pg-test-cluster.sh stop DIR` stops it and removes DIR. PostgreSQL refuses to run as root, so
# under root the cluster runs as "postgres" (or "nobody"). Without Debian's binaries it makes nothing, and
# the PostgreSQL tests skip.
set -u
cmd=$1
dir=$2
bin=""
for v in 17 16 15; do
  if [ -x "/usr/lib/postgresql/$v/bin/initdb" ]; then bin="/usr/lib/postgresql/$v/bin"; break; fi
done
user=postgres
id -u postgres >/dev/null 2>&1 || user=nobody
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u "$user" -- "$@"; else "$@"; fi; }
stop() {
  if [ -n "$bin" ] && [ -d "$dir/data" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1; fi
  rm -rf "$dir"
}
case "$cmd" in
  start)
    stop  # what an interrupted run left behind
    [ -z "$bin" ] && exit 0
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown "$user" "$dir"
    # A cluster that cannot be made fails the PostgreSQL tests (they say so), not the whole run.
    as_owner "$bin/initdb" -D "$dir/data" -U hakoniwa --auth=trust --no-locale -E UTF8 --no-sync >/dev/null || exit 0
    for _ in 1 2 3 4 5; do
      port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
      if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w start -o "-p $port -k $dir -c listen_addresses=127.0.0.1 \
          -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" >/dev/null; then
        echo "postgresql://hakoniwa@127.0.0.1:$port" > "$dir/url"
        exit 0
      fi
    done
    echo "the test cluster did not start; see $dir/log" >&2
    exit 0
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
