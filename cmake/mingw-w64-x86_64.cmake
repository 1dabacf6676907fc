# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, so std::thread
# and Qt's threading work). Used for the Windows libraries in the cache and for the program.
#
# KELVARION_WIN64_PREFIXES: the cache's install prefixes (Qt, OpenSSL, SQLCipher), given by
# scripts/windows.sh; may also come from the environment of the same name (';' separated).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_kv_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_kv_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kv_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_kv_triple}-windres)
set(CMAKE_AR ${_kv_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_kv_triple}-ranlib CACHE FILEPATH "")

if(NOT KELVARION_WIN64_PREFIXES AND DEFINED ENV{KELVARION_WIN64_PREFIXES})
    set(KELVARION_WIN64_PREFIXES "$ENV{KELVARION_WIN64_PREFIXES}")
endif()
# try_compile projects see this file again; hand the prefixes on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVARION_WIN64_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${_kv_triple} ${KELVARION_WIN64_PREFIXES})
# Programs (moc, rcc, uic, pkg-config) come from the Debian host; everything else only from
# the MinGW sysroot and the cache, never from /usr.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's .pc files describe Linux libraries; only the cache's may answer.
set(_kv_pc_dirs "")
foreach(_kv_prefix IN LISTS KELVARION_WIN64_PREFIXES)
    list(APPEND _kv_pc_dirs "${_kv_prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" _kv_pc_dirs "${_kv_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_kv_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# CTest runs the Windows test executables through Wine; the wrapper gives them a private
# prefix, the cache's DLLs and the QT_* variables (see scripts/windows/wine-run.sh).
set(_kv_wine_run ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh)
if(EXISTS ${_kv_wine_run})
    get_filename_component(_kv_wine_run ${_kv_wine_run} ABSOLUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${_kv_wine_run})
endif()
