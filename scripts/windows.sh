#!/usr/bin/env bash
# Builds the Windows x64 installer on Debian 12:
#   dist/Kelvarion-<version>-win64-setup.exe
#
#   bash scripts/windows.sh           toolchain (cached), cross build, deploy, installer
#   bash scripts/windows.sh --test    also runs the test suite under Wine first
#
# The sample database comes from the native Debian build (build/bin, made with
# scripts/setup.sh when missing; KELVARION_NATIVE_BIN names another folder): the cross build
# cannot run the builder that makes it.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
cache=${KELVARION_WIN64_CACHE:-$HOME/.cache/kelvarion-win64}
build=$repo/build-win64
deploy=$build/deploy/Kelvarion
run_tests=
for a in "$@"; do
    case $a in
        --test) run_tests=1 ;;
        *) echo "usage: $0 [--test]" >&2; exit 2 ;;
    esac
done

say() { printf '== %s\n' "$*" >&2; }
die() { printf 'windows: %s\n' "$*" >&2; exit 1; }

bash "$repo/scripts/windows-toolchain.sh"
# shellcheck disable=SC1091
. "$cache/toolchain.env"
prefixes="$KELVARION_QT_PREFIX;$KELVARION_OPENSSL_PREFIX;$KELVARION_SQLCIPHER_PREFIX"

version=$(sed -nE 's/^project\([A-Za-z0-9_]+ +VERSION +([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' CMakeLists.txt | head -n1)
[ -n "$version" ] || die "no VERSION in the project() line of CMakeLists.txt"

# --- the sample database from the native build ---------------------------------------------
native_bin=${KELVARION_NATIVE_BIN:-$repo/build/bin}
if [ ! -f "$native_bin/Kelvarion.db" ] || [ ! -f "$native_bin/deployment.ini" ]; then
    [ -z "${KELVARION_NATIVE_BIN:-}" ] || die "no Kelvarion.db and deployment.ini in $native_bin"
    say "native build for the sample database"
    bash "$repo/scripts/setup.sh"
fi
[ -d "$native_bin/images" ] || die "no images/ in $native_bin"

# --- the program's icon, from its own artwork ------------------------------------------------
mkdir -p "$build/packaging"
icon=$build/packaging/kelvarion.ico
if [ ! -f "$icon" ] || [ "$repo/src/resources/app.png" -nt "$icon" ]; then
    sizes=()
    for s in 16 32 48 256; do
        convert "$repo/src/resources/app.png" -background none -filter Lanczos -resize "${s}x${s}" \
            "PNG32:$build/packaging/app-$s.png"
        sizes+=("$build/packaging/app-$s.png")
    done
    # 256 is stored as PNG inside the .ico, the small ones as bitmaps (older shells need them)
    icotool -c -o "$icon" "${sizes[@]:0:3}" -r "${sizes[3]}"
fi

# --- cross build -----------------------------------------------------------------------------
# ccache, where installed, keeps a second build of the same sources (another clone too) short
launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR=$repo
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
say "configuring $build"
cmake -S "$repo" -B "$build" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DKELVARION_WIN64_PREFIXES="$prefixes" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DOPENSSL_ROOT_DIR="$KELVARION_OPENSSL_PREFIX" -DOPENSSL_USE_STATIC_LIBS=OFF \
    -DKELVARION_SAMPLE_DB_FROM="$native_bin" \
    -DKELVARION_WINDOWS_ICON="$icon" \
    -DBUILD_TESTING="$([ -n "$run_tests" ] && echo ON || echo OFF)" >"$build/configure.log" \
    || { tail -n 40 "$build/configure.log" >&2; die "configure failed, see $build/configure.log"; }
say "building"
cmake --build "$build" --parallel "${KELVARION_WIN64_JOBS:-2}"

if [ -n "$run_tests" ]; then
    say "tests under Wine"
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
fi

# --- the program folder as installed ---------------------------------------------------------
say "deploying to $deploy"
rm -rf "$deploy"
mkdir -p "$deploy/platforms" "$deploy/styles" "$deploy/translations" "$deploy/images"
cp "$build/bin/Kelvarion.exe" "$deploy/"
[ ! -f "$build/bin/kelvarion-cli.exe" ] || cp "$build/bin/kelvarion-cli.exe" "$deploy/"
for m in Core Concurrent Gui Widgets PrintSupport; do
    cp "$KELVARION_QT_PREFIX/bin/Qt6$m.dll" "$deploy/"
done
# qminimal: --decode opens no window and asks for the minimal platform
cp "$KELVARION_QT_PREFIX/plugins/platforms/qwindows.dll" "$KELVARION_QT_PREFIX/plugins/platforms/qminimal.dll" \
    "$deploy/platforms/"
cp "$KELVARION_QT_PREFIX"/plugins/styles/*.dll "$deploy/styles/" 2>/dev/null || true
cp "$KELVARION_OPENSSL_PREFIX"/bin/libcrypto-*.dll "$deploy/"
cp "$KELVARION_SQLCIPHER_PREFIX"/bin/*.dll "$deploy/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$deploy/"
done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$deploy/"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$deploy/translations/"
cp "$native_bin/Kelvarion.db" "$native_bin/deployment.ini" "$deploy/"
cp -r "$native_bin/images/." "$deploy/images/"

# Debian's MinGW runtime DLLs carry debug information (libstdc++-6.dll is 23 MB of it).
for f in "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll; do
    x86_64-w64-mingw32-strip --strip-unneeded "$f"
done

# Every DLL the program and its plugins import must be in the folder or be Windows' own.
missing=$(
    for f in "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll; do
        x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p'
    done | sort -u | while read -r dll; do
        [ -e "$deploy/$dll" ] && continue
        # Windows' own: anything in MinGW's import libraries that is not a MinGW runtime DLL
        lower=$(printf '%s' "${dll%.*}" | tr 'A-Z' 'a-z')
        [ -e "/usr/x86_64-w64-mingw32/lib/lib$lower.a" ] || [[ $lower == api-ms-* ]] && continue
        echo "$dll"
    done
)
[ -z "$missing" ] || die "DLLs missing from the program folder: $(echo $missing)"

# --- installer -------------------------------------------------------------------------------
mkdir -p "$repo/dist"
out=$repo/dist/Kelvarion-$version-win64-setup.exe
db_md5=$(md5sum "$deploy/Kelvarion.db" | cut -d' ' -f1)
say "makensis -> $out"
makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DSTAGE="$deploy" -DICON="$icon" -DDB_MD5="$db_md5" -DOUTFILE="$out" \
    "$repo/packaging/windows/kelvarion.nsi"
say "done: $out ($(du -h "$out" | cut -f1))"
