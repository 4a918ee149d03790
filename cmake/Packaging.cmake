# The Debian package (cmake --build build --target package): the program folder under /opt/sortilo, a
# menu entry with the icon, AppStream metainfo, the manual page and the Debian documents.
# Every destination is relative to the package root ("/").

# The Maintainer field names whoever builds and hands out the package, with a mail address (Debian
# requires one): -DSORTILO_PACKAGE_MAINTAINER="Name <address>", or DEBFULLNAME and DEBEMAIL as dch reads
# them. The project itself takes problems through its issue tracker and has no mail address of its own;
# without either setting the field says so with an address that cannot be delivered (RFC 2606).
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    set(default_maintainer "sortilo developers <nobody@sortilo.invalid>")
endif()
set(SORTILO_PACKAGE_MAINTAINER "${default_maintainer}" CACHE STRING "Maintainer field of the Debian package")
set(SORTILO_MAINTAINER "${SORTILO_PACKAGE_MAINTAINER}")
string(TIMESTAMP SORTILO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SORTILO_RELEASE_DATE_RFC2822 "%a, %d %b %Y 00:00:00 +0000" UTC)
set(pkg_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.sortilo.Sortilo.metainfo.xml.in
               ${pkg_dir}/org.sortilo.Sortilo.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${pkg_dir}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/sortilo.1.in ${pkg_dir}/sortilo.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/sortilo-verify.1.in ${pkg_dir}/sortilo-verify.1 @ONLY)

# Debian wants these compressed at the strongest level, without a time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(gz_outputs)
foreach(doc changelog sortilo.1 sortilo-verify.1)
    add_custom_command(OUTPUT ${pkg_dir}/${doc}.gz
        COMMAND ${GZIP_PROGRAM} -9nkf ${pkg_dir}/${doc}
        DEPENDS ${pkg_dir}/${doc})
    list(APPEND gz_outputs ${pkg_dir}/${doc}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${gz_outputs})

# The program folder, as build/app holds it after a full build.
install(CODE "set(SORTILO_APP_DIR \"${SORTILO_APP_DIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallProgramFolder.cmake)

set(share usr/share)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sortilo.desktop DESTINATION ${share}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sortilo.svg DESTINATION ${share}/icons/hicolor/scalable/apps)
foreach(size IN LISTS SORTILO_ICON_SIZES)
    install(FILES ${SORTILO_ICON_DIR}/${size}x${size}/apps/sortilo.png
            DESTINATION ${share}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${pkg_dir}/org.sortilo.Sortilo.metainfo.xml DESTINATION ${share}/metainfo)
install(FILES ${pkg_dir}/sortilo.1.gz ${pkg_dir}/sortilo-verify.1.gz DESTINATION ${share}/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${pkg_dir}/changelog.gz DESTINATION ${share}/doc/sortilo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sortilo.lintian-overrides
        DESTINATION ${share}/lintian/overrides RENAME sortilo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sortilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SORTILO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "random drawing tool for classrooms")
set(CPACK_PACKAGE_DESCRIPTION
    "Draws numbers, names and questions at random for classes, meetings,
examinations and prize draws: number ranges, name lists, question banks and
combined data.
Candidates flash in a big result box; a confirmed result can be excluded,
blocked, read aloud, recorded, printed and counted.
.
The program is installed under /opt/sortilo; each user's settings, history
and files live in ~/.local/share/sortilo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SORTILO_MAINTAINER}")
# The libraries the programs link (Qt 6, libdeflate, pugixml, espeak-ng, libsodium, the C and C++ runtime)
# come from dpkg-shlibdeps; what is loaded at run time by name is listed here (libzip: opened when an office
# file or an update package is first read).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The voice data of the speech engine; the Chinese texts of Qt's own dialogs (file, colour, font and input
# dialogs: "查找范围", "文件名", "打开", "取消"); a font with Chinese characters; xdg-open, through which
# the help text (F1), "编辑文件" and the history folder are opened.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libzip4, espeak-ng-data, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei, xdg-utils")
# Office files are converted and printed through LibreOffice and CUPS; the program runs without them.
# Pictures of names in .webp are read through Qt's extra image format plug-ins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer | libreoffice-writer-nogui, libreoffice-calc | libreoffice-calc-nogui, cups, qt6-image-formats-plugins")
include(CPack)
