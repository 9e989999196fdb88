# Walks one journey's screens (tests/host/walk/<journey>.txt) in one
# language and style, auditing each, and reports every finding by screen.
#
# The walk script is language-neutral: it taps identifiers, and a word in
# double braces, {{key}}, is the module's text for that key in the language
# walked (from the bundle's Localizable.strings; a key the language does not
# translate stays as it is, as the module shows it). {{walk}} is the walk
# folder. The runner puts "language <code>" and "style <style>" first, runs
# the host with --keep-going in its own folder, so each "shot <name>.png"
# lands there and names the screen whose "audit" lines follow it.
#
# With AUDIT_EACH on, the host also audits the screen once it settles after
# every command that can change it (--audit-each): typing in each field with
# the keyboard up, the screens between the shots.
#
# The walk fails when a line other than an audit fails (the walk lost its
# way), when the host printed a typed text or the request trace line (as
# the journeys' own scripts check), and, with EXPECT_CLEAN on, when an audit finds a fault that the
# allow-list does not name. The host reads the list (--allowed) and counts
# the findings it names, one line per screen; with VERBOSE on (--verbose) it
# prints each with its reason instead. Each allow-list line is
#   <screen, or its start and *>|<language or *>|<style or *>|<part of the finding>|<reason>
# where the part may hold pieces separated by " * " that the finding holds in
# that order (ui::testing::AuditAllowList, which the module tests use too).
# cmake -DHOST=<qev-host> -DSCRIPT=<walk.txt> -DLANGUAGE=<code> -DSTYLE=<light|dark>
#       -DSTRINGS=<bundle folder> -DOUT=<folder> -DALLOW=<file> -DEXPECT_CLEAN=<ON|OFF>
#       [-DAUDIT_EACH=ON] [-DVERBOSE=ON] -P RunWalk.cmake
cmake_policy(SET CMP0007 NEW)
foreach(var HOST SCRIPT LANGUAGE STYLE STRINGS OUT ALLOW)
  if(NOT ${var})
    message(FATAL_ERROR "RunWalk.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(journey ${SCRIPT} NAME_WE)
get_filename_component(walkDir ${SCRIPT} DIRECTORY)
set(runDir ${OUT}/${LANGUAGE}-${STYLE})
file(MAKE_DIRECTORY ${runDir})

file(READ ${SCRIPT} text)
file(READ ${STRINGS}/${LANGUAGE}.lproj/Localizable.strings table)
string(REPLACE "{{walk}}" "${walkDir}" text "${text}")
string(REGEX MATCHALL "{{[^}]+}}" keys "${text}")
if(keys)
  list(REMOVE_DUPLICATES keys)
endif()
foreach(marker ${keys})
  string(REGEX REPLACE "^{{(.*)}}$" "\\1" key "${marker}")
  # The key as a literal inside a regular expression.
  string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" pattern "${key}")
  set(value "${key}")
  if(table MATCHES "\n\"${pattern}\" = \"([^\n]*)\";")
    set(value "${CMAKE_MATCH_1}")
  endif()
  string(REPLACE "${marker}" "${value}" text "${text}")
endforeach()
set(generated ${runDir}/${journey}.txt)
file(WRITE ${generated} "language ${LANGUAGE}\nstyle ${STYLE}\n${text}")

set(eachOption)
if(AUDIT_EACH)
  set(eachOption --audit-each)
endif()
if(VERBOSE)
  list(APPEND eachOption --verbose)
endif()
execute_process(COMMAND ${HOST} --keep-going ${eachOption} --allowed ${ALLOW} ${generated}
  WORKING_DIRECTORY ${runDir}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

# Findings by screen: each "audit" line belongs to the last shot before it.
# The host counts the findings the allow-list accepts, for the screen of the
# shot that pictures it, the language and the style, on one line per screen
# ("allowed (...): 3 findings on <screen>"), or names each ("allowed
# (<reason>): <finding>") with VERBOSE.
# A semicolon would split the lines as a list: it is kept aside meanwhile.
string(REPLACE ";" "<semicolon>" out "${out}")
string(REPLACE "\n" ";" outLines "${out}")
set(screen "(before the first shot)")
set(faults 0)
set(report "")
set(counted "")
foreach(line IN LISTS outLines)
  if(line MATCHES "^shot: .*/([^/]+)\\.png$")
    set(screen "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^audit")
    string(REPLACE "<semicolon>" ";" finding "${line}")
    string(REGEX REPLACE "^audit: " "" finding "${finding}")
    if(finding MATCHES "^allowed \\([^)]*--verbose[^)]*\\): ([0-9]+) (more )?findings? on (.*)$")
      # One line per screen: findings the host counted later ("more") are
      # added; a screen's count given again by another `audit` holds the
      # earlier findings it saw too.
      set(counted "${CMAKE_MATCH_3}")
      set(number ${CMAKE_MATCH_1})
      set(more "${CMAKE_MATCH_2}")
      if(NOT DEFINED allowed_${counted})
        set(allowed_${counted} 0)
        string(APPEND report "  ${counted}: <allowed ${counted}>\n")
      endif()
      if(more)
        math(EXPR allowed_${counted} "${allowed_${counted}} + ${number}")
      elseif(number GREATER allowed_${counted})
        set(allowed_${counted} ${number})
      endif()
    elseif(finding MATCHES ": allowed \\(" OR finding MATCHES "^allowed \\(")
      string(APPEND report "  ${screen}: ${finding}\n")
    elseif(NOT finding MATCHES "^note: " AND NOT finding MATCHES "\\): note: ")
      math(EXPR faults "${faults} + 1")
      string(APPEND report "  ${screen}: ${finding}\n")
    endif()
  endif()
endforeach()

# A failed line that is not an audit: the walk did not reach its screens.
# An audit's failure (an `audit` line, or a line after which audit-each
# found faults) says "the audit finds" on the line under it.
string(REPLACE ";" "<semicolon>" errText "${err}")
string(REPLACE "\n" ";" errLines "${errText}")
set(lost "")
list(LENGTH errLines errCount)
set(index 0)
foreach(line IN LISTS errLines)
  math(EXPR index "${index} + 1")
  if(line MATCHES "^qev-host: [^:]+:[0-9]+: (.*)$")
    set(problem "")
    if(index LESS errCount)
      list(GET errLines ${index} problem)
    endif()
    if(NOT problem MATCHES "the audit finds")
      string(REPLACE "<semicolon>" ";" line "${line}")
      string(REPLACE "<semicolon>" ";" problem "${problem}")
      string(APPEND lost "  ${line}\n${problem}\n")
    endif()
  endif()
endforeach()
if(status STREQUAL "2" OR (NOT status STREQUAL "0" AND NOT status STREQUAL "1"))
  message(FATAL_ERROR "walk ${journey} ${LANGUAGE} ${STYLE}: the host did not run (status ${status})\n${err}")
endif()
if(lost)
  message(FATAL_ERROR "walk ${journey} ${LANGUAGE} ${STYLE}: lost its way\n${lost}--- stderr\n${err}")
endif()

# What the journeys' own scripts assert too: no request went out (the request
# pipeline writes this trace line for every request), and nothing typed is
# printed, on either stream. Typed texts of three bytes and fewer are
# not looked for: they cannot be told from a number in a frame or a count.
# Numbers are also looked for as the module groups them ("010 9999 8888").
set(leaks "")
string(FIND "${out}" "Manager/CommunicationManager" at)
if(NOT at EQUAL -1)
  string(APPEND leaks "  the request trace line \"Manager/CommunicationManager\"\n")
endif()
string(REGEX MATCHALL "(^|\n)[ \t]*(type|paste)[ \t]+\"[^\"\n]+\"" typedLines "${text}")
foreach(typedLine IN LISTS typedLines)
  string(REGEX REPLACE ".*\"([^\"]+)\"$" "\\1" typed "${typedLine}")
  string(LENGTH "${typed}" length)
  if(length LESS 4)
    continue()
  endif()
  string(FIND "${out}${err}" "${typed}" at)
  set(grouped FALSE)
  if(typed MATCHES "^[0-9]+$" AND length GREATER 7)
    string(REGEX REPLACE "([0-9])" "\\1[ -]?" pattern "${typed}")
    if(out MATCHES "${pattern}" OR err MATCHES "${pattern}")
      set(grouped TRUE)
    endif()
  endif()
  if(NOT at EQUAL -1 OR grouped)
    string(APPEND leaks "  a typed text (${length} bytes)\n")
  endif()
endforeach()
if(leaks)
  message(FATAL_ERROR "walk ${journey} ${LANGUAGE} ${STYLE}: the host printed what it must not\n${leaks}")
endif()

if(counted)
  string(REGEX MATCHALL "<allowed [^>\n]+>" marks "${report}")
  foreach(mark IN LISTS marks)
    string(REGEX REPLACE "^<allowed (.*)>$" "\\1" name "${mark}")
    set(count ${allowed_${name}})
    set(noun findings)
    if(count EQUAL 1)
      set(noun finding)
    endif()
    string(REPLACE "${mark}" "${count} ${noun} allowed" report "${report}")
  endforeach()
  string(APPEND report "  (allowed: named by ${ALLOW}; -DQEV_AUDIT_VERBOSE=ON prints each with its reason)\n")
endif()
message("walk ${journey} ${LANGUAGE} ${STYLE}: ${faults} finding(s); shots in ${runDir}\n${report}")
if(EXPECT_CLEAN AND faults GREATER 0)
  message(FATAL_ERROR "walk ${journey} ${LANGUAGE} ${STYLE}: the audit finds ${faults} fault(s)")
endif()
