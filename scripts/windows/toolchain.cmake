# Cross-compiling for 64-bit Windows with MinGW-w64 (posix threads) against
# the libraries that scripts/windows/sdk.sh built.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=scripts/windows/toolchain.cmake
#
# The SDK's prefix comes from ORVELLA_WIN_SDK (cache or environment), else
# ~/.cache/orvella-win-sdk, as in sdk.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(NOT ORVELLA_WIN_SDK)
    if(DEFINED ENV{ORVELLA_WIN_SDK})
        set(ORVELLA_WIN_SDK "$ENV{ORVELLA_WIN_SDK}")
    else()
        set(ORVELLA_WIN_SDK "$ENV{HOME}/.cache/orvella-win-sdk")
    endif()
endif()
set(ORVELLA_WIN_SDK "${ORVELLA_WIN_SDK}" CACHE PATH "Prefix of the Windows SDK (scripts/windows/sdk.sh)")
# try_compile projects read the toolchain file again: they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVELLA_WIN_SDK)

set(triple x86_64-w64-mingw32)
# The posix flavour: std::thread and std::mutex need it.
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH ${ORVELLA_WIN_SDK} /usr/${triple})
set(CMAKE_PREFIX_PATH ${ORVELLA_WIN_SDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the SDK's .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${ORVELLA_WIN_SDK}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(OPENSSL_ROOT_DIR ${ORVELLA_WIN_SDK})

# lrelease is a host tool: the host's Qt provides it (qttools is not
# cross-built).
if(NOT Qt5LinguistTools_DIR AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/Qt5LinguistTools)
    set(Qt5LinguistTools_DIR /usr/lib/x86_64-linux-gnu/cmake/Qt5LinguistTools CACHE PATH "")
endif()

# Tests and other built programs run under Wine.
find_program(ORVELLA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ORVELLA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVELLA_WINE})
endif()
