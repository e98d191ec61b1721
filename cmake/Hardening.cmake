# The distribution's hardening flags for every program and library we build:
# stack protector, fortified libc calls, format checks, read-only relocations
# bound at start (relro, now) and position-independent executables. Where
# dpkg-buildflags exists they are exactly the flags it gives with every
# hardening feature on, less what it gives with them all off, so a Debian
# build carries what Debian asks of its packages and nothing of its other
# defaults (optimisation, debug information, file prefix maps) leaks into
# the build type's own. Elsewhere the usual set of the same flags.
option(ORVELLA_HARDENING "Build with the distribution's hardening flags" ON)

set(ORVELLA_HARDENING_COMPILE "")
set(ORVELLA_HARDENING_DEFINES "")
set(ORVELLA_HARDENING_LINK "")

function(orvella_hardening_flags kind out)
    set(flags "")
    foreach(features hardening=+all hardening=-all)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${features}
                    ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
        endif()
        separate_arguments(list UNIX_COMMAND "${text}")
        if(features STREQUAL "hardening=+all")
            set(flags ${list})
        elseif(list)
            list(REMOVE_ITEM flags ${list})
        endif()
    endforeach()
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(ORVELLA_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        orvella_hardening_flags(CXXFLAGS ORVELLA_HARDENING_COMPILE)
        orvella_hardening_flags(CPPFLAGS ORVELLA_HARDENING_DEFINES)
        orvella_hardening_flags(LDFLAGS ORVELLA_HARDENING_LINK)
    else()
        set(ORVELLA_HARDENING_COMPILE -fstack-protector-strong -Wformat -Werror=format-security)
        set(ORVELLA_HARDENING_DEFINES -D_FORTIFY_SOURCE=2)
        set(ORVELLA_HARDENING_LINK -Wl,-z,relro -Wl,-z,now)
    endif()
    # Fortified calls need the optimiser (glibc warns without it, and our
    # warnings are errors), and the sanitizers replace those calls anyway.
    if(ORVELLA_SANITIZE OR ORVELLA_TSAN)
        set(ORVELLA_HARDENING_DEFINES "")
    endif()
    add_compile_options(${ORVELLA_HARDENING_COMPILE})
    foreach(define IN LISTS ORVELLA_HARDENING_DEFINES)
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${define}>)
    endforeach()
    add_link_options(${ORVELLA_HARDENING_LINK})
    # Executables linked as PIE even where the compiler does not default to it.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    message(STATUS "Hardening: ${ORVELLA_HARDENING_COMPILE} ${ORVELLA_HARDENING_DEFINES} "
                   "${ORVELLA_HARDENING_LINK} PIE")
endif()
