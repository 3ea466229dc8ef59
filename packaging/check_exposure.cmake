# SPDX-License-Identifier: GPL-3.0-or-later
# The service unit's exposure as systemd rates it offline: at most MOST.
execute_process(COMMAND ${SYSTEMD_ANALYZE} security --offline=true --no-pager ${UNIT}
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
string(REGEX MATCH "Overall exposure level for [^:]+: ([0-9]+\\.[0-9]+)" found "${report}")
if(NOT found)
  message(FATAL_ERROR "systemd-analyze gave no exposure level (status ${status}):\n${report}")
endif()
if(CMAKE_MATCH_1 GREATER MOST)
  message(FATAL_ERROR "exposure ${CMAKE_MATCH_1} is above ${MOST}:\n${report}")
endif()
message(STATUS "exposure ${CMAKE_MATCH_1} (at most ${MOST})")
