#!/usr/bin/env bash
# scripts/pgcluster and the lock files a killed server leaves: a live process whose pid a lock
# names is the server only when it is the postmaster of that data directory.
#   pgcluster_test.sh PATH_OF_PGCLUSTER
set -euo pipefail
pgcluster=${1:?path of scripts/pgcluster}
work=$(mktemp -d)
decoy=
cleanup() {
    [[ -n "$decoy" ]] && kill "$decoy" 2>/dev/null || true
    "$pgcluster" stop "$work/a" >/dev/null 2>&1 || true
    "$pgcluster" stop "$work/b" >/dev/null 2>&1 || true
    for s in "$work/a" "$work/b"; do
        [[ $(id -u) -eq 0 ]] && rm -rf "/var/tmp/ravenmoor-pg/$(printf '%s' "$s" | md5sum | cut -c1-12)"
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# Where the script keeps a state's cluster, as it computes it.
base_of() {
    if [[ $(id -u) -eq 0 ]]; then
        echo "/var/tmp/ravenmoor-pg/$(printf '%s' "$1" | md5sum | cut -c1-12)"
    else
        echo "$1/cluster"
    fi
}
port=${RAVENMOOR_PG_PORT:-54329}
mkdir -p "$work/a" "$work/b"

"$pgcluster" start "$work/a" >/dev/null || fail "cluster a did not start"
"$pgcluster" start "$work/b" >/dev/null || fail "cluster b did not start"
"$pgcluster" stop "$work/b" >/dev/null
b=$(base_of "$work/b")

# Status says whether the cluster runs, and where it listens and logs.
out=$("$pgcluster" status "$work/a") || fail "status of a running cluster: $out"
[[ "$out" == "PostgreSQL running for $work/a (socket $(base_of "$work/a")/socket, port $port, log $(base_of "$work/a")/server.log)" ]] ||
    fail "status of a running cluster says: $out"
if out=$("$pgcluster" status "$work/b"); then fail "a stopped cluster reads as running"; fi
[[ "$out" == "PostgreSQL not running for $work/b (its log: $b/server.log)" ]] ||
    fail "status of a stopped cluster says: $out"

# A killed server's pid file and socket lock naming a pid that now belongs to another process.
sleep 300 &
decoy=$!
printf '%s\n%s\n' "$decoy" "$b/data" >"$b/data/postmaster.pid"
printf '%s\n%s\n' "$decoy" "$b/data" >"$b/socket/.s.PGSQL.$port.lock"
if "$pgcluster" status "$work/b" >/dev/null; then fail "a stale pid file reads as a running cluster"; fi
out=$("$pgcluster" start "$work/b" 2>&1) || fail "start over stale locks: $out"
kill -0 "$decoy" 2>/dev/null || fail "the process of the stale pid was signalled"
"$pgcluster" status "$work/b" >/dev/null || fail "cluster b does not run"
"$pgcluster" stop "$work/b" >/dev/null

# A socket lock of a live server of another data directory: that server holds the socket.
a=$(base_of "$work/a")
apid=$(head -n1 "$a/data/postmaster.pid")
printf '%s\n%s\n' "$apid" "$a/data" >"$b/socket/.s.PGSQL.$port.lock"
if out=$("$pgcluster" start "$work/b" 2>&1); then fail "started on a socket held by a server"; fi
[[ "$out" == *"is held by the PostgreSQL server of $a/data (process $apid)"* ]] ||
    fail "advice: $out"
"$pgcluster" status "$work/a" >/dev/null || fail "cluster a was disturbed"
echo "pgcluster lock checks passed"
