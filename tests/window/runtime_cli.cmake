cmake_policy(SET CMP0054 NEW)
# The runtime as a program without a display: --help and --version print to
# standard output, a missing or damaged publication is named with its reason
# on standard error, and nothing aborts.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{DISPLAY} "")
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

function(expect_run expected_rc stream pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc STREQUAL "${expected_rc}")
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expected_rc}\nstdout: ${out}\nstderr: ${err}")
  endif()
  if(stream STREQUAL "out")
    set(text "${out}")
  else()
    set(text "${err}")
  endif()
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${ARGN}: std${stream} lacks '${pattern}'\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()

expect_run(0 out "Usage: tavrin " ${TAVRIN} --help)
expect_run(0 out "^tavrin [0-9]+\\.[0-9]+\\.[0-9]+\n$" ${TAVRIN} --version)
expect_run(2 err "no publication is appended" ${TAVRIN})
expect_run(1 err "nope\\.pkg: cannot play: .*No such file or directory" ${TAVRIN} ${WORK}/nope.pkg)
file(WRITE ${WORK}/broken.pkg "not a container at all")
expect_run(1 err "broken\\.pkg: cannot play: .*Disk read error" ${TAVRIN} ${WORK}/broken.pkg)
expect_run(1 err "broken\\.pkg: cannot play:" ${TAVRIN} /R ${WORK}/broken.pkg)
# A readable publication without a display says so instead of aborting.
execute_process(COMMAND ${PACK} ${SRC} -o ${WORK}/tour.pkg RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing the tour failed")
endif()
expect_run(1 err "no display" ${TAVRIN} ${WORK}/tour.pkg)

# Every program answers --help and --version (one line, the project's
# version) without a display.
foreach(program IN ITEMS ${PACK} ${DRIVE})
  get_filename_component(name ${program} NAME)
  expect_run(0 out "usage: ${name} " ${program} --help)
  expect_run(0 out "^${name} [0-9]+\\.[0-9]+\\.[0-9]+\n$" ${program} --version)
endforeach()

# --exe appends to the stripped runtime beside the packer and says so.
expect_run(0 out "tour-exe: made with the runtime .*/tavrin-runtime \\([0-9]+ bytes\\)" ${PACK} ${SRC} --exe -o ${WORK}/tour-exe)
file(SIZE ${TAVRIN} full_size)
file(SIZE ${WORK}/tour-exe exe_size)
if(NOT exe_size LESS full_size)
  message(FATAL_ERROR "the self-contained program (${exe_size} bytes) is not smaller than the runtime with its debug information (${full_size} bytes)")
endif()
execute_process(COMMAND readelf -S ${WORK}/tour-exe OUTPUT_VARIABLE sections RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR sections MATCHES "\\.debug_info|\\.symtab")
  message(FATAL_ERROR "the self-contained program is not stripped (readelf -S: exit ${rc})\n${sections}")
endif()
