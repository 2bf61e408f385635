# The Debian package: `cmake --build build --target package` writes build/orbqz_<version>_<arch>.deb.
include(GNUInstallDirs)

install(TARGETS orbqz orbqz-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orbqz.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/Zepho.ini.exemplo
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The icon in the theme's sizes, rendered from the program's own artwork while building.
add_executable(render-icons ${CMAKE_CURRENT_LIST_DIR}/render-icons.cpp)
target_link_libraries(render-icons PRIVATE orbqz_ui)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${ICON_DIR}/256x256/apps/orbqz.png
  COMMAND render-icons ${ICON_DIR}
  DEPENDS render-icons
  COMMENT "Rendering the program's icon")
add_custom_target(icons ALL DEPENDS ${ICON_DIR}/256x256/apps/orbqz.png)
install(DIRECTORY ${ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages: troff sources here, compressed as Debian keeps them.
set(MAN_OUTPUTS)
foreach(page orbqz.1 orbqz-cli.1)
  set(source ${CMAKE_CURRENT_LIST_DIR}/man/${page})
  set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND MAN_OUTPUTS ${output})
endforeach()
add_custom_target(manpages ALL DEPENDS ${MAN_OUTPUTS})
install(FILES ${MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbqz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zepho")
set(CPACK_PACKAGE_CONTACT "Zepho <suporte@zepho.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Módulo ORB/QZ XML: classificação e geração do XML de responsabilidade fiscal")
# The summary above is the first line of the package's description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Lê a base de dados contábil do município (Firebird), classifica receitas,
despesas e restos a pagar com os códigos do ORB/QZ, guarda os lançamentos
manuais e gera o arquivo balanxacontas.xml do bimestre.

orbqz é o programa de janelas; orbqz-cli faz o mesmo trabalho na linha de
comando e monta instalações de demonstração.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.zepho.example")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Libraries the programs link, found by dpkg-shlibdeps; plus what they load at run time and no
# linker sees: Qt's Firebird driver and the embedded engine of local mode.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-ibase, firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)

# Builds the package into a scratch directory, unpacks it into a scratch root and runs it from there.
# Not for a sanitizer build: its programs are not what is shipped.
find_program(DPKG_DEB dpkg-deb)
if(DPKG_DEB AND NOT ORBQZ_SANITIZE)
  add_test(NAME packaging_deb
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-package ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging_deb PROPERTIES TIMEOUT 600)
endif()
