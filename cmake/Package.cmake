# The installed layout: programs in bin/, read-only data in share/kiv/ (the
# skin, installed beside the skin generator's rules, and the icon the program
# itself shows), the desktop entry and the themed icons where desktops look.
# `make deb` packs the same layout as a Debian package.
include(GNUInstallDirs)
install(FILES ${CMAKE_SOURCE_DIR}/res/kiv.png DESTINATION ${CMAKE_INSTALL_DATADIR}/kiv)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kiv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "kiv developers <kiv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen, finger-driven music player")
set(CPACK_PACKAGE_DESCRIPTION
    "kiv plays the music of a folder tree on a touch screen, a phone or a desktop window,\n with album art, MPRIS control and a kivctl command-line client.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_STRIP_FILES ON)
# The shared libraries' packages, from what the programs really link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What is loaded at run time, not linked: GStreamer's decoders and sinks
# and the fonts the text is drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-dejavu-core")
# The window decorations of a Wayland desktop that draws none itself (GNOME).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-plugins-ugly, gstreamer1.0-libav, fonts-wine, libdecor-0-plugin-1-cairo")
# kiv-demo-library makes its tracks with outside encoders: lame, twolame and
# gst-launch-1.0 for every library, the others only for their own albums
# (it leaves those out and says which package would add them).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "lame, twolame, gstreamer1.0-tools, flac, vorbis-tools, opus-tools, ffmpeg")
include(CPack)
