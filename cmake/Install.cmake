# Installing the game into a prefix (cmake --install) and packaging it for Debian (cpack).
# The layout is the one desktops look in: the executable on PATH, the data files under
# share/soulstreet, the launcher, icons and the AppStream description where menus and software
# centres find them.
include(GNUInstallDirs)

set(SOULSTREET_INSTALL_ASSET_DIR "${CMAKE_INSTALL_FULL_DATADIR}/soulstreet/assets")
target_compile_definitions(engine PRIVATE
  SOULSTREET_INSTALL_ASSET_DIR="${SOULSTREET_INSTALL_ASSET_DIR}")

install(TARGETS soulstreet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/soulstreet/assets COMPONENT game)

set(SOULSTREET_APP_ID org.soulstreet.SoulStreet)
install(FILES packaging/${SOULSTREET_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES packaging/${SOULSTREET_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES packaging/soulstreet.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)

# Fixed-size icons for menus that do not scale SVG, drawn by our own rasteriser at build time.
set(SOULSTREET_ICON_SIZES 32 48 64 128 256)
set(icon_pngs)
foreach(size ${SOULSTREET_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/soulstreet.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      $<TARGET_FILE:icon_export> ${CMAKE_CURRENT_SOURCE_DIR}/packaging/soulstreet.svg ${size} ${png}
    DEPENDS icon_export ${CMAKE_CURRENT_SOURCE_DIR}/packaging/soulstreet.svg
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    COMPONENT game)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${icon_pngs})

set(CPACK_PACKAGE_NAME soulstreet)
set(CPACK_PACKAGE_VENDOR "Soul Street")
set(CPACK_PACKAGE_CONTACT "Soul Street developers <soulstreet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Side-view street brawler with equipment, packs and leaderboards")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the executable links are found by dpkg-shlibdeps; the fonts are looked up at
# run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-bebas-neue, fonts-lato, fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
