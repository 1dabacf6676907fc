#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: CTest's emulator for the test
# executables (see cmake/mingw-w64-x86_64.cmake) and a handy way to start build-win64/bin/*.exe.
#
# - a private Wine prefix (KELVARION_WINEPREFIX, default in the cache), made once;
# - the cache's Qt, libcrypto and SQLCipher DLLs and MinGW's runtime on WINEPATH;
# - QT_* variables handed over as WINEQT_*: Wine drops QT_* on the way in, and gives a WINE-
#   prefixed variable to the program without its prefix.
set -euo pipefail

cache=${KELVARION_WIN64_CACHE:-$HOME/.cache/kelvarion-win64}
export WINEPREFIX=${KELVARION_WINEPREFIX:-$cache/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download prompts in a prefix nobody looks at.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)

to_windows() {  # /a/b -> Z:\a\b (Wine maps / to Z:)
    local p=${1//\//\\}
    printf 'Z:%s' "$p"
}

dirs=()
if [ -f "$cache/toolchain.env" ]; then
    # shellcheck disable=SC1091
    . "$cache/toolchain.env"
    dirs+=("$KELVARION_QT_PREFIX/bin" "$KELVARION_OPENSSL_PREFIX/bin" "$KELVARION_SQLCIPHER_PREFIX/bin")
fi
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
dirs+=("$gcc_dir" /usr/x86_64-w64-mingw32/lib)
winepath=
for d in "${dirs[@]}"; do
    winepath+="${winepath:+;}$(to_windows "$d")"
done
export WINEPATH="$winepath${WINEPATH:+;$WINEPATH}"
# Qt looks for platform plugins beside the program or in its own prefix; point it at the cache.
if [ -n "${KELVARION_QT_PREFIX:-}" ] && [ -z "${QT_PLUGIN_PATH:-}" ]; then
    export QT_PLUGIN_PATH="$(to_windows "$KELVARION_QT_PREFIX/plugins")"
fi

# Qt's offscreen platform on Windows reads fonts only from QT_QPA_FONTDIR (one flat folder):
# give it the host's, and Wine's own Tahoma (fonts-wine, made to Windows' metrics), so tests
# measure text with the faces the program asks for.
fonts=$cache/fonts
if [ ! -f "$fonts/.ready-3" ]; then
    mkdir -p "$fonts"
    find /usr/share/fonts /usr/share/wine/fonts -type f \( -name '*.ttf' -o -name '*.ttc' -o -name '*.otf' \) \
        -exec ln -sf {} "$fonts/" \;
    touch "$fonts/.ready-3"
fi
[ -n "${QT_QPA_FONTDIR:-}" ] || export QT_QPA_FONTDIR="$(to_windows "$fonts")"
# Without a console QtTest writes to the debugger (OutputDebugString), not to stdout.
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}

while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)

# Making a prefix takes a while and must not happen twice at once (CTest runs tests in parallel).
# The first program of a fresh Wine server also starts Wine's services (wineboot, explorer) as its
# children, and they keep that program's output open: CTest would wait for them until the last
# test ends. So the server and its services are started here, with nowhere to write, and the
# server stays a minute after its last program.
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.kelvarion-ready" ]; then
        "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
        wineserver -w 2>/dev/null || true
        touch "$WINEPREFIX/.kelvarion-ready"
    fi
    # exit status 0: a server started now; 2: one runs already
    # (the lock is closed for them: a server holding it would keep every later test waiting)
    if wineserver -p 60 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"

# Any Wine process started on the way (a service, a helper) inherits the program's output and can
# outlive it; CTest would then wait for the pipe to close. So the output goes through files, and
# the caller gets it, and the exit status, when the program itself ends.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
#
# Under Wine 8 a test program now and then stops in its exit, after its last line: the main thread
# waits in libstdc++'s DLL detach once Wine's own RPC thread in the process has been killed, most
# often in the first program after the Wine server started. A test that has printed its totals is
# therefore given 30 s to end, then stopped, and its status is taken from the totals. A program
# that never prints them (the program itself, the installer) is waited for as before.
set +e
"$wine" "$@" <&0 >"$out" 2>"$err" &
pid=$!
finished=
while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$finished" ] && grep -qs '^\*\*\*\*\*\*\*\*\* Finished testing of ' "$out" "$err"; then
        finished=$SECONDS
    fi
    if [ -n "$finished" ] && ((SECONDS - finished > 30)); then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        totals=$(grep -hs '^Totals: ' "$out" "$err" | tail -n 1)
        echo "wine-run: $(basename "$1") did not end 30 s after its last test; stopped ($totals)" >>"$err"
        if [[ $totals =~ ,\ 0\ failed, ]]; then status=0; else status=1; fi
        cat "$out"
        cat "$err" >&2
        exit "$status"
    fi
    sleep 0.5
done
wait "$pid"
status=$?
set -e
cat "$out"
cat "$err" >&2
exit "$status"
