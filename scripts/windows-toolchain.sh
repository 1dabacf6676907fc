#!/usr/bin/env bash
# Prepares everything the Windows x64 build needs on Debian 12: the MinGW-w64 cross compiler,
# Wine, NSIS, and the program's libraries (Qt, libcrypto, SQLCipher) cross-built from Debian's
# own source packages of the versions Debian ships natively.
#
# The libraries are cached in ~/.cache/kelvarion-win64 (KELVARION_WIN64_CACHE overrides), one
# folder per piece named after its versions; each piece writes a marker when it is complete, so
# an interrupted run resumes and a finished one does nothing. At the end it writes
# $cache/toolchain.env, which scripts/windows.sh reads.
#
#   bash scripts/windows-toolchain.sh              all pieces
#   bash scripts/windows-toolchain.sh qt openssl   only those (sqlcipher needs openssl)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${KELVARION_WIN64_CACHE:-$HOME/.cache/kelvarion-win64}
jobs=${KELVARION_WIN64_JOBS:-2}
triple=x86_64-w64-mingw32
toolchain_file=$repo/cmake/mingw-w64-x86_64.cmake

say() { printf '== %s\n' "$*" >&2; }
die() { printf 'windows-toolchain: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    # Native Qt (host tools), the native libraries' -dev packages (their versions pick the
    # sources below) and the cross tools.
    local packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 fonts-wine nsis icoutils
                    imagemagick qt6-translations-l10n dpkg-dev cmake ninja-build pkg-config make perl
                    tcl qt6-base-dev qt6-base-dev-tools libssl-dev libsqlcipher-dev)
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    say "installing ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get/apt-cache with a private list of deb-src entries for the same Debian archive the
# system uses: the system's sources and lists stay untouched.
apt_private_dir() {
    local dir=$cache/apt
    mkdir -p "$dir/lists/partial" "$dir/archives/partial" "$dir/sources.list.d"
    : >"$dir/sources.list"
    local src=$dir/sources.list.d/debian-src.sources
    if [ ! -s "$src" ]; then
        {
            # deb822 stanzas of Debian's archive (kept as they are, Types turned into deb-src)
            local f
            for f in /etc/apt/sources.list.d/*.sources; do
                [ -e "$f" ] || continue
                awk 'BEGIN { RS = ""; ORS = "\n\n" }
                     /URIs:[^\n]*debian(-security)?\/?([ \t\n]|$)/ && /Types:[^\n]*deb/ {
                         sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
            done
            # one-line entries in sources.list
            if [ -f /etc/apt/sources.list ]; then
                awk '$1 == "deb" && $0 ~ /debian(-security)?\/? / {
                         uri = ""; rest = ""
                         for (i = 2; i <= NF; i++) { if ($i ~ /^\[/) continue; if (uri == "") uri = $i; else rest = rest " " $i }
                         split(rest, w, " "); comps = ""
                         for (i = 2; i in w; i++) comps = comps " " w[i]
                         printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n", uri, w[1], comps
                     }' /etc/apt/sources.list
            fi
        } >"$src"
        [ -s "$src" ] || die "no Debian archive found in the system's apt sources"
    fi
    apt_opts=(-o Dir::Etc::sourcelist="$dir/sources.list"
              -o Dir::Etc::sourceparts="$dir/sources.list.d"
              -o Dir::State::Lists="$dir/lists"
              -o Dir::Cache::archives="$dir/archives"
              -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
              -o APT::Sandbox::User=root)
}
apt_private() { apt_private_dir; apt-get "${apt_opts[@]}" "$@"; }
apt_private_cache() { apt_private_dir; apt-cache "${apt_opts[@]}" "$@"; }

apt_private_updated=
apt_private_lists() {  # [refresh]
    if [ -z "$apt_private_updated" ] || [ -n "${1:-}" ]; then
        if [ -n "${1:-}" ] || ! compgen -G "$cache/apt/lists/*_Sources*" >/dev/null; then
            apt_private update -qq >&2 || die "apt-get update (deb-src) failed"
        fi
        apt_private_updated=1
    fi
}

# Which source version to build. Qt must be exactly the installed one (the native Qt is the
# host tools). For the others the installed one is preferred, then the archive's versions
# newest first: a security update may have replaced the installed one, and a mirror may not
# serve every pool. The choice is remembered, so later runs neither ask the archive nor
# rebuild; delete $cache/src/<package>.version to choose again.
source_version() {  # binary-package source-package [exact]
    local bin=$1 src=$2 exact=${3:-} remembered=$cache/src/$2.version
    local installed
    installed=$(dpkg-query -W -f='${source:Version}' "$bin")
    if [ -n "$exact" ]; then
        printf '%s\n' "$installed"; return
    fi
    if [ -s "$remembered" ]; then
        cat "$remembered"; return
    fi
    apt_private_lists
    local versions v
    versions=$( { echo "$installed"
                  apt_private_cache showsrc "$src" 2>/dev/null | awk '/^Version:/ { print $2 }' \
                      | sort -u | sort -r -V; } | awk '!seen[$0]++')
    for v in $versions; do
        if (fetch_source "$src" "$v" >/dev/null 2>&1); then
            printf '%s\n' "$v" >"$remembered"
            printf '%s\n' "$v"; return
        fi
    done
    die "no source of $src could be fetched (tried: $(echo $versions))"
}

fetch_source() {  # package version -> prints the unpacked source dir
    local package=$1 version=$2
    local dest=$cache/src/$package-$version
    if [ ! -f "$dest/.unpacked" ]; then
        apt_private_lists
        rm -rf "$dest"; mkdir -p "$dest"
        if ! (cd "$dest" && apt_private source -qq "$package=$version" >&2); then
            rm -rf "$dest"
            return 1
        fi
        touch "$dest/.unpacked"
    fi
    local tree
    tree=$(find "$dest" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n1)
    [ -n "$tree" ] || die "no source tree in $dest"
    printf '%s\n' "$tree"
}

# One lock per piece: two runs may build different pieces at once; the second run of the same
# piece waits and then finds the marker.
lock_piece() {
    local fd
    exec {fd}>"$cache/.lock-$1"
    flock "$fd"
}

# Runs a function with its output in a log; a failing step stops it (set -e holds inside,
# which it would not in a "|| die" context).
logged() {  # log function args...
    local log=$1 rc; shift
    set +e
    ( set -e; "$@" ) >"$log" 2>&1
    rc=$?
    set -e
    ((rc == 0)) || die "$1 failed (exit $rc), see $log"
}

gcc_tag() {
    "$triple-gcc-posix" -dumpfullversion | tr -d '\n'
}

# --- Qt (qtbase) -----------------------------------------------------------------------------
build_qt() {
    local version; version=$(source_version qt6-base-dev qt6-base exact)
    local prefix=$cache/qtbase-$version-gcc$(gcc_tag)
    qt_prefix=$prefix
    [ -f "$prefix/.complete" ] && return 0
    lock_piece qt
    [ -f "$prefix/.complete" ] && return 0
    local tree; tree=$(fetch_source qt6-base "$version") || die "apt-get source qt6-base=$version failed"
    local build=$cache/build/qtbase-$version
    say "Qt $version for Windows -> $prefix (40 minutes or more on 2 cores)"
    local start=$SECONDS
    mkdir -p "$build"
    # Only what the program uses. INPUT_opengl=no: turning FEATURE_opengl off alone still
    # leaves dynamic OpenGL on. direct2d and directwrite3 go together (qwindows.dll fails to
    # link with only one of them). Debian's source drops 3rdparty/wintab, which the tablet
    # support of qwindows.dll needs. pkg-config is off so no host .pc file can leak in.
    cmake -S "$tree" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF \
        -DFEATURE_concurrent=ON -DFEATURE_xml=OFF -DFEATURE_pkg_config=OFF \
        -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_testlib=ON \
        -DFEATURE_png=ON -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF -DFEATURE_openssl=OFF \
        >"$cache/logs/qtbase-configure.log" 2>&1 \
        || die "Qt configure failed, see $cache/logs/qtbase-configure.log"
    cmake --build "$build" --parallel "$jobs" >"$cache/logs/qtbase-build.log" 2>&1 \
        || die "Qt build failed, see $cache/logs/qtbase-build.log"
    cmake --install "$build" >"$cache/logs/qtbase-install.log" 2>&1 \
        || die "Qt install failed, see $cache/logs/qtbase-install.log"
    [ -f "$prefix/bin/Qt6Widgets.dll" ] && [ -f "$prefix/plugins/platforms/qwindows.dll" ] \
        || die "Qt installed without Qt6Widgets.dll or qwindows.dll"
    echo "qtbase $version: $((SECONDS - start)) s" >>"$cache/logs/times.txt"
    rm -rf "$build" "$(dirname "$tree")"
    touch "$prefix/.complete"
}

# --- OpenSSL (libcrypto only) ----------------------------------------------------------------
openssl_steps() {  # build-dir prefix
    cd "$1"
    # CC is appended to the prefix: the posix-threads compiler, as for everything else
    CC=gcc-posix CXX=g++-posix ./Configure mingw64 --cross-compile-prefix=$triple- no-tests shared \
        --prefix="$2" --libdir=lib
    make -j"$jobs" build_libs
    mkdir -p "$2/bin" "$2/lib/pkgconfig" "$2/include"
    cp libcrypto-3-x64.dll "$2/bin/"
    cp libcrypto.dll.a "$2/lib/"
    cp -r include/openssl "$2/include/"
    cp libcrypto.pc "$2/lib/pkgconfig/"
}

build_openssl() {
    local version; version=$(source_version libssl-dev openssl)
    local prefix=$cache/openssl-$version-gcc$(gcc_tag)
    openssl_prefix=$prefix
    [ -f "$prefix/.complete" ] && return 0
    lock_piece openssl
    [ -f "$prefix/.complete" ] && return 0
    local tree; tree=$(fetch_source openssl "$version") || die "apt-get source openssl=$version failed"
    local build=$cache/build/openssl-$version
    say "OpenSSL $version (libcrypto) for Windows -> $prefix"
    local start=$SECONDS
    rm -rf "$build"; cp -a "$tree" "$build"
    logged "$cache/logs/openssl.log" openssl_steps "$build" "$prefix"
    echo "openssl $version: $((SECONDS - start)) s" >>"$cache/logs/times.txt"
    rm -rf "$build" "$(dirname "$tree")"
    touch "$prefix/.complete"
}

# --- SQLCipher -------------------------------------------------------------------------------
sqlcipher_steps() {  # build-dir prefix
    # Debian's flags from its debian/rules and configure options (threadsafe, tempstore,
    # load-extension), with the codec on OpenSSL's libcrypto.
    local flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
                 -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
                 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
                 -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_MAX_SCHEMA_RETRY=25
                 -DSQLITE_HAS_CODEC -DSQLCIPHER_CRYPTO_OPENSSL
                 -DSQLITE_THREADSAFE=1 -DSQLITE_TEMP_STORE=2)
    cd "$1"
    # The amalgamation is generated natively (the generator runs host tools and tclsh).
    ./configure --disable-tcl --enable-tempstore=yes --enable-threadsafe
    make sqlite3.c
    mkdir -p "$2/bin" "$2/lib/pkgconfig" "$2/include/sqlcipher"
    "$triple-gcc-posix" -shared "${flags[@]}" -I"$openssl_prefix/include" sqlite3.c \
        -o "$2/bin/libsqlcipher-0.dll" -Wl,--out-implib,"$2/lib/libsqlcipher.dll.a" \
        -L"$openssl_prefix/lib" -lcrypto -static-libgcc
    cp sqlite3.h sqlite3ext.h "$2/include/sqlcipher/"
}

build_sqlcipher() {
    local version; version=$(source_version libsqlcipher-dev sqlcipher)
    [ -n "${openssl_prefix:-}" ] || build_openssl
    local prefix=$cache/sqlcipher-$version-$(basename "$openssl_prefix")
    sqlcipher_prefix=$prefix
    [ -f "$prefix/.complete" ] && return 0
    lock_piece sqlcipher
    [ -f "$prefix/.complete" ] && return 0
    local tree; tree=$(fetch_source sqlcipher "$version") || die "apt-get source sqlcipher=$version failed"
    local build=$cache/build/sqlcipher-$version
    say "SQLCipher $version for Windows -> $prefix"
    local start=$SECONDS
    rm -rf "$build"; cp -a "$tree" "$build"
    logged "$cache/logs/sqlcipher.log" sqlcipher_steps "$build" "$prefix"
    # Same layout as Debian's sqlcipher.pc: the header is found as <sqlite3.h> under include/sqlcipher.
    cat >"$prefix/lib/pkgconfig/sqlcipher.pc" <<EOF
prefix=$prefix
exec_prefix=\${prefix}
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLCipher
Description: SQL database engine (Windows x64 build)
Version: ${version%-*}
Requires.private: libcrypto
Libs: -L\${libdir} -lsqlcipher
Cflags: -I\${includedir}/sqlcipher
EOF
    echo "sqlcipher $version: $((SECONDS - start)) s" >>"$cache/logs/times.txt"
    rm -rf "$build" "$(dirname "$tree")"
    touch "$prefix/.complete"
}

main() {
    local pieces=("$@")
    ((${#pieces[@]})) || pieces=(qt openssl sqlcipher)
    install_packages
    mkdir -p "$cache/logs" "$cache/src" "$cache/build"
    qt_prefix= openssl_prefix= sqlcipher_prefix=
    local p
    for p in "${pieces[@]}"; do
        case $p in
            qt) build_qt ;;
            openssl) build_openssl ;;
            sqlcipher) build_sqlcipher ;;
            *) die "unknown piece: $p (qt, openssl, sqlcipher)" ;;
        esac
    done
    if [ -n "$qt_prefix" ] && [ -n "$openssl_prefix" ] && [ -n "$sqlcipher_prefix" ]; then
        cat >"$cache/toolchain.env" <<EOF
KELVARION_QT_PREFIX=$qt_prefix
KELVARION_OPENSSL_PREFIX=$openssl_prefix
KELVARION_SQLCIPHER_PREFIX=$sqlcipher_prefix
EOF
        say "Windows toolchain ready: $cache/toolchain.env"
    fi
}

main "$@"
