# `cmake --install` rules beside the program itself (installed by the top CMakeLists): the
# program's own files under share/landwright, where the program looks for them whatever its
# working directory, and the .mpr file type for the desktop (an entry, its icon and a MIME
# type). The program itself never writes desktop or MIME files.
include(GNUInstallDirs)

set(lw_share ${CMAKE_INSTALL_DATADIR}/landwright)
# The button bitmaps ("res\camera.bmp" as res/camera.bmp) and the default texture page
# ("Textures\ubertexture.dds" as res/Textures/ubertexture.dds), where the program's lookup of its
# own files finds them from bin/.
# The dialog templates are compiled into the program: their folder is not installed.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/ DESTINATION ${lw_share}/res
        FILES_MATCHING PATTERN "*.bmp" PATTERN "*.BMP" PATTERN "*.dds" PATTERN "dialogs" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/res/landwright.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/res/landwright-mpr.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The program's icon under the name the desktop entry gives ("Icon=landwright").
install(FILES ${CMAKE_SOURCE_DIR}/res/icon128.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME landwright.png)
install(FILES ${CMAKE_SOURCE_DIR}/res/icon128-16.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps RENAME landwright.png)
