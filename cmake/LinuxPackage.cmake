# The Linux install's desktop integration and the Debian package made from it by CPack:
#   cmake -S . -B B -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVELMORA_INSTALL_FONTS=OFF
#   cmake --build B && (cd B && cpack -G DEB)
# The package leaves the fonts to Debian's font packages, on which it depends.
set(linux_dir ${PROJECT_SOURCE_DIR}/packaging/linux)
install(FILES ${linux_dir}/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux_dir}/velmora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size 16 32 48 64 128 256 512)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/velmora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmora.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants the manual and the changelog compressed, without a time stamp in them.
set(packed ${CMAKE_BINARY_DIR}/packed)
add_custom_command(OUTPUT ${packed}/velmora-cli.1.gz ${packed}/velmora.1.gz ${packed}/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${packed}
                   COMMAND gzip -9n -c ${linux_dir}/velmora-cli.1 > ${packed}/velmora-cli.1.gz
                   COMMAND gzip -9n -c ${linux_dir}/velmora.1 > ${packed}/velmora.1.gz
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${packed}/changelog.gz
                   DEPENDS ${linux_dir}/velmora-cli.1 ${linux_dir}/velmora.1
                           ${PROJECT_SOURCE_DIR}/CHANGELOG.md VERBATIM)
add_custom_target(velmora-packed-docs ALL DEPENDS ${packed}/velmora-cli.1.gz ${packed}/velmora.1.gz
                                                  ${packed}/changelog.gz)
install(FILES ${packed}/velmora-cli.1.gz ${packed}/velmora.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/velmora)
install(FILES ${packed}/changelog.gz ${linux_dir}/copyright ${PROJECT_SOURCE_DIR}/README.ja.md
        DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(VELMORA_PACKAGE_CONTACT "Velmora developers <velmora@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${VELMORA_PACKAGE_CONTACT})
# CPack puts the summary on the first line and indents the rest itself.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of Jw_cad drawings to COLLADA and glTF")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora converts drawings and symbols of the Japanese 2D CAD program Jw_cad
(.jww .jws .jwc .jwk) into COLLADA 1.4.1 scenes and binary glTF 2.0 files that
3D programs import: lines, arcs, points, dimensions, solids and, on request,
texts become flat geometry grouped by layer and coloured by pen.

The package holds the window velmora (Qt 6) and the command line velmora-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
