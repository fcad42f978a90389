# The Debian package, made by CPack from the install tree:
#   cpack -G DEB          (in a build folder, after building)
# It installs under /usr whatever CMAKE_INSTALL_PREFIX says. Depends comes
# from dpkg-shlibdeps, and names the chart's font; the Qt platform and image plugins the programs load
# come with libqt6gui6, which shlibdeps finds.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quiltmark)
set(CPACK_PACKAGE_VENDOR "The Quiltmark developers")
set(CPACK_PACKAGE_CONTACT ${QUILTMARK_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUILTMARK_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer for 32 x 32 cloth patterns")
set(CPACK_PACKAGE_DESCRIPTION
    "Quiltmark shows a cloth pattern of the game Hearthvale at true size and as
a zoomed grid, steps through its 16 palettes with the pattern recoloured at
once, opens pattern files, and turns BMP, JPEG, GIF and PNG pictures into
patterns.
.
The package also holds quiltmark-convert, which turns pictures into pattern
files and patterns into pictures, and draws the thumbnails of pattern files
in file managers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libqmgdi.so lives in the programs' own folder, not on the system's path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QUILTMARK_PROGRAM_DIR})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-comfortaa, fonts-liberation2")
# The chart's codes are drawn in DejaVu Sans: a chart must never lack them.
# shlibdeps adds its libraries to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)
