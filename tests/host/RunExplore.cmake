# Runs the explorer (qev-host --explore) and checks its outcome.
#
# Planted fault (-DPLANTED=<text>): a screen showing <text> is a finding. The
# run must end with status 1 and that one finding, reported with a shortest
# path of ACTIONS actions; the script written for it, run by the host with
# the audit after every command, must reach a screen showing <text>.
#   cmake -DHOST=<qev-host> -DOUT=<folder> -DALLOW=<list> -DPLANTED=<text> -DACTIONS=<n>
#         -DARGS=<explorer options, |-separated> -P RunExplore.cmake
#
# Bounded exploration (no PLANTED): the run must end with status 0: no
# finding the allow-list does not name (a path that lost its way is printed
# in the report, not a failure).
#   cmake -DHOST=<qev-host> -DOUT=<folder> -DALLOW=<list> -DARGS=<options> -P RunExplore.cmake
if(NOT HOST OR NOT OUT OR NOT ALLOW)
  message(FATAL_ERROR "usage: cmake -DHOST=<qev-host> -DOUT=<folder> -DALLOW=<list> [-DPLANTED=<text> -DACTIONS=<n>] -DARGS=<options> -P RunExplore.cmake")
endif()

string(REPLACE "|" ";" ARGS "${ARGS}")
file(REMOVE_RECURSE ${OUT})
set(options --explore --allowed ${ALLOW} --out ${OUT} ${ARGS})
if(DEFINED PLANTED)
  list(APPEND options --fail-on-text ${PLANTED})
endif()
# AddressSanitizer records no allocation stacks here: every allocation's
# stack written into the forked copies' memory is a quarter of the run. A
# memory fault is still caught and reported where it happens, and the
# finding's script, run by the host, shows it with the stacks.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:malloc_context_size=0")
execute_process(COMMAND ${HOST} ${options} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "exit status ${status}\n--- stdout\n${out}--- stderr\n${err}")
# The report, for ctest -V.
message("${out}")

if(NOT DEFINED PLANTED)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wanted an exploration with no finding the allow-list does not name; got ${report}")
  endif()
  return()
endif()

if(NOT status EQUAL 1)
  message(FATAL_ERROR "wanted exit status 1 (the planted finding); got ${report}")
endif()
# Every path of this small run finds its way again when replayed.
string(FIND "${out}" " 0 path(s) lost" at)
if(at EQUAL -1)
  message(FATAL_ERROR "a path lost its way (the replay differed from the run that listed its action); got ${report}")
endif()
file(GLOB scripts ${OUT}/findings/*-planted.txt)
list(LENGTH scripts count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "wanted one script for the planted finding, got ${count}: ${scripts}; ${report}")
endif()
file(STRINGS ${scripts} header REGEX "^# on .*, after [0-9]+ action\\(s\\)")
string(REGEX MATCH "after ([0-9]+) action" _ "${header}")
if(NOT CMAKE_MATCH_1 EQUAL ACTIONS)
  message(FATAL_ERROR "wanted the shortest path, ${ACTIONS} action(s); the script says \"${header}\"")
endif()

# The script reproduces it: the planted text is on screen at its end.
file(READ ${scripts} script)
file(WRITE ${OUT}/reproduce.txt "${script}expect \"${PLANTED}\"\n")
execute_process(COMMAND ${HOST} --audit-each --allowed ${ALLOW} ${OUT}/reproduce.txt
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the finding's script does not reach \"${PLANTED}\":\n${script}\nexit status ${status}\n--- stdout\n${out}--- stderr\n${err}")
endif()
