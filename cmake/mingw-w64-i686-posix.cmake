# Cross build for 32-bit Windows with the posix-thread MinGW-w64 compilers
# (Debian g++-mingw-w64-i686-posix): what Qt for Windows and the designer are
# built with, so that one libstdc++-6.dll serves both.
#
# QUILTMARK_MINGW_PREFIXES: further install prefixes to find packages in
# (the cross-built Qt, libjpeg-turbo and libspng).
set(QUILTMARK_MINGW_SUFFIX -posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686.cmake)
