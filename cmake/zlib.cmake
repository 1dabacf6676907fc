# zlib for the workbook reader. Qt built with its own copy (the Windows toolchain: no system zlib
# there) exports it from Qt6Core as Qt6::ZlibPrivate, so no further DLL ships; Debian's Qt uses the
# system's zlib, which is then linked directly.
function(kelvarion_link_zlib target)
    find_package(Qt6 QUIET COMPONENTS ZlibPrivate)
    if(TARGET Qt6::ZlibPrivate)
        target_link_libraries(${target} PRIVATE Qt6::ZlibPrivate)
    else()
        find_package(ZLIB REQUIRED)
        target_link_libraries(${target} PRIVATE ZLIB::ZLIB)
    endif()
endfunction()
