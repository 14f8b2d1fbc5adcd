# The Debian package of the program (scripts/orvex.sh package): what
# `cmake --install` installs, with the dependencies dpkg-shlibdeps finds in
# the binaries and the data packages the program uses at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Orvex developers <orvex@orvex.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "thermoluminescence data analysis (释光数据分析软件)")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads the glow curves and TL spectra of thermoluminescence readers and spectrometers,\n\
cleans and transforms them, draws them and deconvolves glow curves into kinetic peaks;\n\
orvex-tool fits many curves without the window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but needed: the Chinese and Western faces of the dialog
# templates, the error sound, Qt's own dialogs in Chinese, the X11 platform
# plugin and the sound output.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, fonts-liberation2, sound-theme-freedesktop, qt6-translations-l10n, qt6-qpa-plugins, libcanberra-pulse")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
