# The Debian package, made by `cpack -G DEB` in a build directory (./package does it all).
# The dependencies come from the binaries themselves (dpkg-shlibdeps), never from a list here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamvela)
set(CPACK_PACKAGE_VENDOR "The Tamvela developers")
set(CPACK_PACKAGE_CONTACT "Tamvela developers <dev@tamvela.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coverage map of an RC model transmitter")
set(CPACK_PACKAGE_DESCRIPTION [[Tamvela draws, on a vertical plane through a radio-control model
transmitter, the voltage a receiver would see at every distance and height:
the direct ray plus the ray reflected by the ground, weighted by the tilted
antenna's pattern. The map shows where the link holds and where ground
reflections cancel it.

The package holds the window, tamvela, and the command-line tool
tamvela-map, which writes the same map as a picture or as a figure with
axes, legend and height profiles (PNG, SVG or PDF), the voltage grid as
CSV, the voltage at chosen points, or where the link holds at a height.
Licence: MIT.]])
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tamvela developers <dev@tamvela.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binaries cannot tell: the window's texts fit their controls only in a face of
# Arial's widths, which the window asks for by name (Nimbus Sans, Liberation Sans), so one of
# them is a dependency (CPack adds the libraries the binaries need), as are Qt's own German
# texts, without which Qt's dialogs in the German window speak English; the figures use DejaVu
# Sans; Qt's Wayland plug-in lets a Wayland desktop (Debian's default GNOME session) run the
# window natively, sharp at any scale, instead of through XWayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35 | fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_TAMVELA_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Directories as Debian has them, whatever the umask of whoever builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
