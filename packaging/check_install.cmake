# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a scratch prefix and checks that every file a desktop needs is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file
    bin/setezor
    bin/setezor-gateway
    lib/systemd/system/setezor-gateway.socket
    lib/systemd/system/setezor-gateway.service
    share/applications/org.example.setezor.desktop
    share/metainfo/org.example.setezor.metainfo.xml
    share/icons/hicolor/scalable/apps/setezor.svg
    share/icons/hicolor/16x16/apps/setezor.png
    share/icons/hicolor/48x48/apps/setezor.png
    share/icons/hicolor/256x256/apps/setezor.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
file(READ ${PREFIX}/lib/systemd/system/setezor-gateway.service service)
if(NOT service MATCHES "ExecStart=${PREFIX}/bin/setezor-gateway\n")
  message(FATAL_ERROR "the gateway's service does not start the installed binary")
endif()
