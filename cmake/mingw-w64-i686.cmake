# Cross build for 32-bit Windows with MinGW-w64 (Debian g++-mingw-w64-i686):
# quiltmark.dll and its Windows test program.
#
#   cmake -S . -B build-win -G Ninja --toolchain cmake/mingw-w64-i686.cmake \
#         -DQUILTMARK_BUILD_DESIGNER=OFF -DCMAKE_BUILD_TYPE=Release
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QUILTMARK_MINGW_TRIPLET i686-w64-mingw32)
# QUILTMARK_MINGW_SUFFIX picks one of Debian's thread models: none (the
# system's choice), -posix or -win32.
set(CMAKE_C_COMPILER ${QUILTMARK_MINGW_TRIPLET}-gcc${QUILTMARK_MINGW_SUFFIX})
set(CMAKE_CXX_COMPILER ${QUILTMARK_MINGW_TRIPLET}-g++${QUILTMARK_MINGW_SUFFIX})
set(CMAKE_RC_COMPILER ${QUILTMARK_MINGW_TRIPLET}-windres)

# Headers and libraries from the MinGW-w64 sysroot only; programs (the
# build's own tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILTMARK_MINGW_TRIPLET} ${QUILTMARK_MINGW_PREFIXES})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILTMARK_MINGW_PREFIXES)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
