# Runs qev-host on one script and checks the outcome the script states in
# its own comment lines:
#   # fails with: <text>   the host must report a failure (exit status 1, not
#                          a crash) whose report holds <text>, plus what the
#                          screen holds; one line per text wanted
#   # prints: <text>       standard output must hold <text>
#   # prints-not: <text>   standard output must not hold <text>
#   # from stdin           the script is fed on standard input instead of
#                          being named on the command line
#   # with: <option>       the host is started with <option> ({{scripts}}: the
#                          script's folder)
#   # exit status: <n>     the failure is not a reported command but <n>
#                          (2: bad arguments); "fails with" texts still apply
#   # audit-each: off       the script runs without the audit after every
#                          command (its point is a screen the audit faults)
# Without "fails with" or "exit status" the host must succeed.
#
# With -DAUDIT_EACH=ON the host audits the screen once it settles after
# every command that can change it (--audit-each), with the allow-list ALLOW
# (and the script's own, when it names one): a finding they do not name
# fails the script like a failed line.
# cmake -DHOST=<qev-host> -DSCRIPT=<file> [-DAUDIT_EACH=ON -DALLOW=<file>] -P RunHost.cmake
if(NOT HOST OR NOT SCRIPT)
  message(FATAL_ERROR "usage: cmake -DHOST=<qev-host> -DSCRIPT=<file> -P RunHost.cmake")
endif()

file(STRINGS ${SCRIPT} fails REGEX "^# fails with: ")
file(STRINGS ${SCRIPT} prints REGEX "^# prints: ")
file(STRINGS ${SCRIPT} printsNot REGEX "^# prints-not: ")
file(STRINGS ${SCRIPT} stdin REGEX "^# from stdin")
file(STRINGS ${SCRIPT} withLines REGEX "^# with: ")
file(STRINGS ${SCRIPT} statusLine REGEX "^# exit status: " LIMIT_COUNT 1)
file(STRINGS ${SCRIPT} eachOff REGEX "^# audit-each: off")
set(wantedStatus 0)
if(fails)
  set(wantedStatus 1)
endif()
if(statusLine)
  string(REGEX REPLACE "^# exit status: " "" wantedStatus "${statusLine}")
endif()
get_filename_component(scriptDir ${SCRIPT} DIRECTORY)
set(options)
foreach(line ${withLines})
  string(REGEX REPLACE "^# with: " "" option "${line}")
  string(REPLACE "{{scripts}}" "${scriptDir}" option "${option}")
  list(APPEND options ${option})
endforeach()
if(AUDIT_EACH AND NOT eachOff)
  if(ALLOW)
    list(PREPEND options --allowed ${ALLOW})
  endif()
  list(PREPEND options --audit-each)
endif()

if(stdin)
  execute_process(COMMAND ${HOST} ${options} INPUT_FILE ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  execute_process(COMMAND ${HOST} ${options} ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()

set(report "exit status ${status}\n--- stdout\n${out}--- stderr\n${err}")
if(NOT status STREQUAL wantedStatus)
  message(FATAL_ERROR "wanted exit status ${wantedStatus}; got ${report}")
endif()
foreach(line ${fails})
  string(REGEX REPLACE "^# fails with: " "" wanted "${line}")
  string(FIND "${err}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report lacks \"${wanted}\"; got ${report}")
  endif()
endforeach()
# A failed command says what the screen held.
if(wantedStatus EQUAL 1)
  string(FIND "${err}" "the screen holds: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report does not say what the screen holds; got ${report}")
  endif()
endif()

foreach(line ${prints})
  string(REGEX REPLACE "^# prints: " "" wanted "${line}")
  string(FIND "${out}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard output lacks \"${wanted}\"; got ${report}")
  endif()
endforeach()

foreach(line ${printsNot})
  string(REGEX REPLACE "^# prints-not: " "" unwanted "${line}")
  string(FIND "${out}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "standard output holds \"${unwanted}\"; got ${report}")
  endif()
endforeach()
