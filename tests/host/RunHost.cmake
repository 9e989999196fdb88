# Runs qev-host on one script and checks the outcome the script states in
# its own comment lines:
#   # fails with: <text>   the host must report a failure (exit status 1, not
#                          a crash) whose report holds <text>, plus what the
#                          screen holds; one line per text wanted
#   # prints: <text>       standard output must hold <text>
#   # from stdin           the script is fed on standard input instead of
#                          being named on the command line
# Without "fails with" the host must succeed.
# cmake -DHOST=<qev-host> -DSCRIPT=<file> -P RunHost.cmake
if(NOT HOST OR NOT SCRIPT)
  message(FATAL_ERROR "usage: cmake -DHOST=<qev-host> -DSCRIPT=<file> -P RunHost.cmake")
endif()

file(STRINGS ${SCRIPT} fails REGEX "^# fails with: ")
file(STRINGS ${SCRIPT} prints REGEX "^# prints: ")
file(STRINGS ${SCRIPT} stdin REGEX "^# from stdin")

if(stdin)
  execute_process(COMMAND ${HOST} INPUT_FILE ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  execute_process(COMMAND ${HOST} ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()

set(report "exit status ${status}\n--- stdout\n${out}--- stderr\n${err}")
if(fails)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "wanted a reported failure (exit status 1); got ${report}")
  endif()
  foreach(line ${fails})
    string(REGEX REPLACE "^# fails with: " "" wanted "${line}")
    string(FIND "${err}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the report lacks \"${wanted}\"; got ${report}")
    endif()
  endforeach()
  string(FIND "${err}" "the screen holds: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report does not say what the screen holds; got ${report}")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "wanted success; got ${report}")
endif()

foreach(line ${prints})
  string(REGEX REPLACE "^# prints: " "" wanted "${line}")
  string(FIND "${out}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard output lacks \"${wanted}\"; got ${report}")
  endif()
endforeach()
