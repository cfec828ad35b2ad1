# Sourced by the scripts: a throw-away PostgreSQL server on 127.0.0.1.
# pg_start exports SX_TEST_PG (admin URL as the fixed user sentorax); pg_stop removes it all.

sx_pg_bin() {
    local d
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    [ -n "$d" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
    echo "$d"
}

sx_free_port() {
    local p
    for p in $(seq 55432 55532); do
        if ! (exec 3<>/dev/tcp/127.0.0.1/"$p") 2>/dev/null; then
            echo "$p"
            return 0
        fi
    done
    return 1
}

pg_start() {
    local bin
    bin=$(sx_pg_bin) || return 1
    # In memory where there is a tmpfs: a database is some hundred files, and the tests
    # make and drop one for nearly every case.
    # SX_PG_BASE puts it on disk instead (large benchmark databases).
    local base=${SX_PG_BASE:-/tmp}
    [ -z "${SX_PG_BASE:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
    SX_PG_DIR=$(mktemp -d "$base/sx-pg.XXXXXX")
    SX_PG_PORT=$(sx_free_port)
    chmod 755 "$SX_PG_DIR"
    echo pvlrkmzd5173 >"$SX_PG_DIR/pw"
    chown -R postgres: "$SX_PG_DIR"
    local as_pg=(runuser -u postgres --)
    [ "$(id -un)" = postgres ] && as_pg=()
    "${as_pg[@]}" "$bin/initdb" -D "$SX_PG_DIR/data" -U sentorax --pwfile="$SX_PG_DIR/pw" \
        -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$SX_PG_DIR/initdb.log" 2>&1 ||
        { cat "$SX_PG_DIR/initdb.log" >&2; return 1; }
    "${as_pg[@]}" "$bin/pg_ctl" -D "$SX_PG_DIR/data" -l "$SX_PG_DIR/server.log" -w -t 60 \
        -o "-p $SX_PG_PORT -k $SX_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
        start >/dev/null || { cat "$SX_PG_DIR/server.log" >&2; return 1; }
    export SX_PG_DIR SX_PG_PORT
    export SX_PG_BIN="$bin"
    export SX_TEST_PG="postgresql://sentorax:pvlrkmzd5173@127.0.0.1:$SX_PG_PORT/postgres"
    echo "== PostgreSQL on 127.0.0.1:$SX_PG_PORT ($SX_PG_DIR)"
}

pg_stop() {
    [ -n "${SX_PG_DIR:-}" ] || return 0
    local as_pg=(runuser -u postgres --)
    [ "$(id -un)" = postgres ] && as_pg=()
    "${as_pg[@]}" "$SX_PG_BIN/pg_ctl" -D "$SX_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$SX_PG_DIR"
    unset SX_PG_DIR
}
