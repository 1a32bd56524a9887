# The browser's command line as a user meets it, run as a process (see CMakeLists.txt): VEK is the
# program, WORK_DIR a scratch folder. Help, version and the refusals come without a display and
# never abort.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/notes.vek "not a datafile\n")

set(no_display --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
set(failures "")

# check(<name> <status> <stdout regex> <stderr regex> <env args...> -- <arguments...>)
function(check name status out_regex err_regex)
  set(env_args "")
  set(args "")
  set(target env_args)
  foreach(a IN LISTS ARGN)
    if(a STREQUAL "--")
      set(target args)
    else()
      list(APPEND ${target} "${a}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env_args} ${VEK} ${args}
    RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  set(problem "")
  if(NOT got STREQUAL status)
    string(APPEND problem " exit status ${got}, not ${status};")
  endif()
  if(NOT out MATCHES "${out_regex}")
    string(APPEND problem " stdout does not match '${out_regex}';")
  endif()
  if(NOT err MATCHES "${err_regex}")
    string(APPEND problem " stderr does not match '${err_regex}';")
  endif()
  if(NOT problem STREQUAL "")
    set(failures "${failures}${name}:${problem}\n  stdout: ${out}\n  stderr: ${err}\n" PARENT_SCOPE)
  endif()
endfunction()

check(help 0 "^Usage: vek \\[OPTION\\]... \\[FILE\\]\n.*--version.*-style" "^$" ${no_display} -- --help)
# The toolkit's options are taken, and refused only without their value.
check(toolkit-options 0 "^Usage: vek" "^$" ${no_display} -- -style Fusion -reverse --help)
check(toolkit-option-without-value 2 "^$" "^vek: option '-display' needs a value\nTry 'vek --help'.\n$" ${no_display} -- -display)
check(toolkit-options-and-a-file 1 "^$" "notes.vek" ${no_display} -- -platform offscreen -style Windows ${WORK_DIR}/notes.vek)
check(version 0 "^vek \\(The Off-line VEK\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$" "^$" ${no_display} -- --version)
check(unknown-option 2 "^$" "^vek: unknown option '--colour'\nTry 'vek --help'.\n$" ${no_display} -- --colour)
check(two-files 2 "^$" "only one datafile" ${no_display} -- a.vek b.vek)
check(not-a-datafile 1 "^$" "^vek: ${WORK_DIR}/notes.vek is not a datafile: it holds something else [^\n]*\n$" ${no_display} -- ${WORK_DIR}/notes.vek)
check(no-such-file 1 "^$" "^vek: ${WORK_DIR}/none.vek cannot be read: there is no such file\n$" ${no_display} -- ${WORK_DIR}/none.vek)
check(no-display 1 "^$" "^vek: cannot open a window: no display[^\n]*\n$" ${no_display})
# A display that is named but cannot be reached: the toolkit's own failure, in one line.
check(unreachable-display 1 "^$" "^vek: cannot open a window: the display could not be reached[^\n]*\n$"
  --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM DISPLAY=:31999)

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
