#!/usr/bin/env bash
# Tries the Windows installer the way a user would, in a fresh Wine prefix under Xvfb:
#   1. silent install (/S): files, Start-menu and desktop shortcuts, the uninstall entry;
#   2. the installed program starts and shows its main window (screenshot: main.png);
#   3. the installed program decodes a designation from the command line;
#   4. silent uninstall of an untouched install: the program folder is gone;
#   5. install again, change the database, silent uninstall: the program is gone and the
#      changed database is still there, byte for byte.
#
#   bash scripts/windows-smoke.sh [installer.exe]     (default: the newest dist/*-win64-setup.exe)
#
# Works in build/windows-smoke/ (removed and made anew). Exits non-zero naming every check
# that failed.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$repo/build/windows-smoke
installer=${1:-$(ls -t "$repo"/dist/*-win64-setup.exe 2>/dev/null | head -n1)}
[ -n "$installer" ] && [ -f "$installer" ] || { echo "windows-smoke: no installer (run scripts/windows.sh)" >&2; exit 1; }
installer=$(cd "$(dirname "$installer")" && pwd)/$(basename "$installer")

# Generous bounds: a fresh Wine prefix and a first start are slow on a busy machine. They only
# stop a hung step; nothing here judges speed.
window_wait=${KELVARION_SMOKE_WINDOW_WAIT:-180}
title_pattern='^Kelvarion - '

failures=()
fail() { printf 'FAIL: %s\n' "$*" >&2; failures+=("$*"); }
ok() { printf 'ok: %s\n' "$*" >&2; }
finish() {
    if ((${#failures[@]})); then
        printf '\nwindows-smoke: %d check(s) failed:\n' "${#failures[@]}" >&2
        printf '  - %s\n' "${failures[@]}" >&2
        exit 1
    fi
    printf '\nwindows-smoke: all checks passed\n' >&2
    exit 0
}
fatal() { fail "$*"; finish; }

packages=(wine wine64 xvfb xauth xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        || { echo "windows-smoke: cannot install ${missing[*]}" >&2; exit 1; }
fi

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix
# A new prefix links Desktop, Documents… to $HOME: keep the shortcuts out of the real one.
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR
export WINEDEBUG=-all
# No Mono/Gecko prompts, and no menu entries written into the Linux desktop of whoever runs this.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=$(command -v wine || echo /usr/lib/wine/wine64)

xvfb_pid=
cleanup() {
    wineserver -k >/dev/null 2>&1
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || fatal "Xvfb did not start on :$display"

"$wine" wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w

win_env() {  # a Windows environment variable of the prefix as a Unix path
    local value
    value=$("$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
    winepath -u "$value" 2>/dev/null
}
localappdata=$(win_env LOCALAPPDATA)
appdata=$(win_env APPDATA)
desktop=$(win_env USERPROFILE)/Desktop
instdir=$localappdata/Programs/Kelvarion
startmenu="$appdata/Microsoft/Windows/Start Menu/Programs/Kelvarion"
uninst_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvarion'
[ -n "$localappdata" ] || fatal "the Wine prefix has no LOCALAPPDATA"

install_silently() {  # name [Windows folder for /D]
    local status
    if [ -z "${2:-}" ]; then
        "$wine" "$installer" /S >"$work/install-$1.log" 2>&1
        status=$?
    else
        # NSIS reads /D= to the end of the command line, unquoted; Wine would quote an argument
        # with spaces, cmd passes the line as written.
        "$wine" cmd /c "$(winepath -w "$installer") /S /D=$2" >"$work/install-$1.log" 2>&1
        status=$?
    fi
    wineserver -w
    ((status == 0)) || fail "installer /S ($1) exited with $status"
    [ -f "$instdir/Kelvarion.exe" ] || fatal "installer /S ($1): no $instdir/Kelvarion.exe"
}

uninstall_silently() {
    [ -f "$instdir/uninstall.exe" ] || { fail "uninstall ($1): no uninstall.exe"; return; }
    # The uninstaller copies itself to %TEMP% and returns at once; wineserver -w waits for the copy.
    "$wine" "$instdir/uninstall.exe" /S >"$work/uninstall-$1.log" 2>&1
    local status=$?
    wineserver -w
    ((status == 0)) || fail "uninstall.exe /S ($1) exited with $status"
}

reg_value() {  # name -> the value's data, or nothing
    "$wine" reg query "$uninst_key" /v "$1" 2>/dev/null | tr -d '\r' \
        | awk -v n="$1" '$1 == n { sub(/^[ \t]*[^ \t]+[ \t]+REG_[A-Z_]+[ \t]+/, ""); print; exit }'
}

start_program() {  # log name -> $window: the main window of the installed program, or empty
    (cd "$instdir" && exec "$wine" "$instdir/Kelvarion.exe") >"$work/$1.log" 2>&1 &
    disown # ended with wineserver -k; no "Killed" notice
    window=
    local deadline=$((SECONDS + window_wait))
    while [ -z "$window" ] && ((SECONDS < deadline)); do
        window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n1)
        [ -n "$window" ] || sleep 0.2
    done
}

# --- 1. install ----------------------------------------------------------------------------
install_silently first
for f in Kelvarion.exe uninstall.exe Kelvarion.db deployment.ini Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
         Qt6PrintSupport.dll platforms/qwindows.dll translations/qtbase_zh_CN.qm \
         libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -e "$instdir/$f" ] || fail "not installed: $f"
done
compgen -G "$instdir/libcrypto-*.dll" >/dev/null || fail "not installed: libcrypto DLL"
compgen -G "$instdir/*sqlcipher*.dll" >/dev/null || fail "not installed: SQLCipher DLL"
compgen -G "$instdir/images/*.png" >/dev/null || fail "not installed: images/*.png"
[ -f "$startmenu/Kelvarion.lnk" ] || fail "no Start-menu shortcut in $startmenu"
[ -f "$desktop/Kelvarion.lnk" ] || fail "no desktop shortcut (selected by default)"
version=$(basename "$installer" | sed -nE 's/^Kelvarion-([0-9.]+)-win64-setup\.exe$/\1/p')
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(reg_value DisplayVersion)', not '$version'"
for v in DisplayName Publisher DisplayIcon UninstallString QuietUninstallString; do
    [ -n "$(reg_value "$v")" ] || fail "uninstall entry has no $v"
done
[[ $(reg_value QuietUninstallString) == *uninstall.exe*/S ]] || fail "QuietUninstallString lacks /S"
ok "silent install into $instdir"

# --- 2. the main window --------------------------------------------------------------------
start_ns=$(date +%s%N)
start_program program
if [ -n "$window" ]; then
    elapsed_ms=$((($(date +%s%N) - start_ns) / 1000000))
    printf 'main window after %d.%03d s: %s\n' $((elapsed_ms / 1000)) $((elapsed_ms % 1000)) \
        "$(xdotool getwindowname "$window")" | tee "$work/start-time.txt" >&2
    sleep 3 # let it paint
    import -display "$DISPLAY" -window root "$work/main.png" || fail "no screenshot"
    ok "main window shown, screenshot $work/main.png"
else
    import -display "$DISPLAY" -window root "$work/no-window.png" 2>/dev/null
    fail "no window titled '$title_pattern…' within ${window_wait}s (screen: $work/no-window.png, log: $work/program.log)"
fi
wineserver -k
wineserver -w

# --- 3. decoding from the command line -----------------------------------------------------
# Under Wine the GUI program's output reaches the pipe too; kelvarion-cli.exe (console) is the
# one for cmd.exe and PowerShell. Each one there is tried.
decode_check() {  # exe
    local exe=$1 name status rows
    name=$(basename "$exe" .exe)
    "$wine" "$exe" --decode --brand SKF 6205-2RSH/C3 >"$work/decode-$name.out" 2>"$work/decode-$name.err"
    status=$?
    wineserver -w
    tr -d '\r' <"$work/decode-$name.out" >"$work/decode-$name.txt"
    rows=$(grep -c . "$work/decode-$name.txt")
    if ((status != 0)); then
        fail "$name --decode exited with $status: $(head -c 300 "$work/decode-$name.err")"
    elif ((rows != 3)); then
        fail "$name --decode printed $rows rows, not 3 (see $work/decode-$name.txt)"
    elif awk -F'\t' 'NF != 8 || $1 != "6205-2RSH/C3" || $5 == "" { bad = 1 } END { exit !bad }' "$work/decode-$name.txt"; then
        fail "$name --decode: rows are not 8 fields with the designation and an explanation (see $work/decode-$name.txt)"
    elif [ "$(head -n1 "$work/decode-$name.txt" | cut -f6-8)" != "$(printf 'd=25\tD=52\tB=15')" ]; then
        fail "$name --decode: the basic designation's sizes are '$(head -n1 "$work/decode-$name.txt" | cut -f6-8)', not d=25 D=52 B=15"
    elif [ "$(cut -f3 "$work/decode-$name.txt" | tr '\n' ' ')" != "6205 2RSH C3 " ]; then
        fail "$name --decode: codes are '$(cut -f3 "$work/decode-$name.txt" | tr '\n' ' ')', not 6205 2RSH C3"
    else
        ok "$name --decode: 3 rows with the sizes, exit 0"
    fi
}
decode_check "$instdir/Kelvarion.exe"
[ ! -f "$instdir/kelvarion-cli.exe" ] || decode_check "$instdir/kelvarion-cli.exe"

# --- 4. uninstall, database untouched ------------------------------------------------------
uninstall_silently untouched
[ ! -e "$instdir" ] || fail "program folder still there after uninstall: $(ls "$instdir" | tr '\n' ' ')"
[ ! -e "$startmenu" ] || fail "Start-menu folder still there after uninstall"
[ ! -e "$desktop/Kelvarion.lnk" ] || fail "desktop shortcut still there after uninstall"
"$wine" reg query "$uninst_key" >/dev/null 2>&1 && fail "uninstall entry still in the registry"
[ -e "$instdir" ] || ok "uninstall removed the program folder"

# --- 5. uninstall, database changed --------------------------------------------------------
install_silently second
changed=$work/changed.db
cp "$instdir/Kelvarion.db" "$changed"
# flip the last byte: same size, different content
size=$(stat -c %s "$changed")
last=$(od -An -tu1 -j $((size - 1)) -N1 "$changed" | tr -d ' ')
printf "$(printf '\\%03o' $(((last ^ 0xFF) & 0xFF)))" | dd of="$changed" bs=1 seek=$((size - 1)) conv=notrunc status=none
cmp -s "$changed" "$instdir/Kelvarion.db" && fatal "could not change the database copy"
cp "$changed" "$instdir/Kelvarion.db"
uninstall_silently changed
if [ ! -f "$instdir/Kelvarion.db" ]; then
    fail "silent uninstall removed a changed database"
elif ! cmp -s "$changed" "$instdir/Kelvarion.db"; then
    fail "the kept database is not the changed one"
else
    ok "changed database kept"
fi
[ -f "$instdir/deployment.ini" ] || fail "the kept database lost its deployment.ini"
for f in Kelvarion.exe uninstall.exe Qt6Core.dll platforms; do
    [ ! -e "$instdir/$f" ] || fail "still there after uninstall: $f"
done

# --- 6. a folder with Chinese characters and spaces ---------------------------------------
# As in C:\Users\张三\…: the program finds its files through its own folder, reads config.ini
# (UTF-8) there, and decodes from there.
home_instdir=$instdir
instdir="$(winepath -u 'C:\')用户 张三/程序 目录/Kelvarion"
install_silently chinese 'C:\用户 张三\程序 目录\Kelvarion'
printf '[MAIN_FORM_POSITION]\r\nLeft=140\r\nTop=90\r\n' >"$instdir/config.ini"
start_program program-chinese
if [ -z "$window" ]; then
    fail "installed in '$instdir': no main window (log: $work/program-chinese.log)"
else
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # config.ini places the frame; the client area lies a title bar below it
    if ((X < 130 || X > 160 || Y < 85 || Y > 140)); then
        fail "installed in '$instdir': window at $X,$Y, config.ini asked for 140,90"
    else
        ok "installed in a Chinese folder with spaces: started, placed from config.ini ($X,$Y)"
    fi
    import -display "$DISPLAY" -window root "$work/main-chinese-folder.png" || true
fi
wineserver -k
wineserver -w
[ ! -f "$instdir/kelvarion-cli.exe" ] || decode_check "$instdir/kelvarion-cli.exe"
uninstall_silently chinese
[ ! -e "$instdir/Kelvarion.exe" ] || fail "uninstall left $instdir/Kelvarion.exe"
instdir=$home_instdir

finish
