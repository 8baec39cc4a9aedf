# The Debian package (scripts/package): what `cmake --install` puts under /usr, with its library
# dependencies read by dpkg-shlibdeps and the run-time pieces no linker sees named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixovera)
set(CPACK_PACKAGE_VENDOR "The Pixovera developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a short prompt and a style into a picture")
set(CPACK_PACKAGE_DESCRIPTION "Pixovera makes a picture from a few words and one of eighteen styles
through hosted image services, and keeps every picture in a global feed that
everyone using Pixovera can browse and run again. A command line drives the
same engine from scripts.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pixovera)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PIXOVERA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no linker names them: the welcome sheet's Qt Quick modules, the SQLite
# driver, the X11 platform plugin, and the fonts the screens are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins, qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-layouts, qml6-module-qtqml-workerscript, fonts-dancingscript, fonts-inter, fonts-noto-color-emoji, fonts-hosny-amiri")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PIXOVERA_HOMEPAGE_URL}")
# Folders the package does not own (/usr, /usr/share, …) stay out of its file list.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only the program's own files: nothing of the tests or tools.
set(CPACK_COMPONENTS_ALL Unspecified)
include(CPack)
