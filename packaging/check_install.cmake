# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a staging directory (DESTDIR), as a package build does, and
# checks that every file a desktop needs is there.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file
    ${PREFIX}/bin/setezor
    ${PREFIX}/bin/setezor-gateway
    ${UNIT_DIR}/setezor-gateway.socket
    ${UNIT_DIR}/setezor-gateway.service
    ${PREFIX}/share/applications/org.example.setezor.desktop
    ${PREFIX}/share/metainfo/org.example.setezor.metainfo.xml
    ${PREFIX}/share/setezor/screenshots/page-1.png
    ${PREFIX}/share/icons/hicolor/scalable/apps/setezor.svg
    ${PREFIX}/share/icons/hicolor/16x16/apps/setezor.png
    ${PREFIX}/share/icons/hicolor/48x48/apps/setezor.png
    ${PREFIX}/share/icons/hicolor/256x256/apps/setezor.png)
  if(NOT EXISTS ${STAGE}${file})
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
file(READ ${STAGE}${UNIT_DIR}/setezor-gateway.service service)
if(NOT service MATCHES "ExecStart=${PREFIX}/bin/setezor-gateway\n")
  message(FATAL_ERROR "the gateway's service does not start the installed binary")
endif()
