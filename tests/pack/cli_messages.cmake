# The packer's messages as a user sees them: "tavrin-pack: FILE: message"
# with the system's reason, the check's warnings while packing, --strict,
# --verbose, and the progress line (on a terminal only).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(expect_run expected_rc expected_err)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "${ARGN}: exit ${rc}, not ${expected_rc}: ${err}")
  endif()
  if(NOT err STREQUAL expected_err)
    message(FATAL_ERROR "${ARGN}: standard error was\n'${err}'\nnot\n'${expected_err}'")
  endif()
  set(OUT "${out}" PARENT_SCOPE)
endfunction()

file(WRITE ${WORK}/src/RUNTIME.PUB "Title=T\n")
file(WRITE ${WORK}/src/.hidden "h")
file(WRITE ${WORK}/src/a.txt~ "backup")
file(MAKE_DIRECTORY ${WORK}/quiz)

expect_run(1 "tavrin-pack: ${WORK}/nonexistent/x.pkg: cannot create: No such file or directory\n"
  ${PACK} ${WORK}/src -o ${WORK}/nonexistent/x.pkg)
expect_run(1 "tavrin-pack: ${WORK}/quiz: cannot write: Is a directory\n"
  ${PACK} ${WORK}/src -o ${WORK}/quiz)
expect_run(1 "tavrin-pack: ${WORK}/nope.pkg: cannot read: No such file or directory\n"
  ${PACK} --list ${WORK}/nope.pkg)
expect_run(1 "tavrin-pack: ${WORK}/nope: cannot read: No such file or directory\n"
  ${PACK} ${WORK}/nope -o ${WORK}/x.pkg)

# The check's findings while packing: warnings, the container written...
file(WRITE ${WORK}/src/RUNTIME.PUB "Title=T\nStartupAction=Bogus\n")
set(warning "tavrin-pack: ${WORK}/src/RUNTIME.PUB:2: StartupAction=, script line 1: unknown action \"Bogus\"\n")
expect_run(0 "${warning}tavrin-pack: ${WORK}/src/RUNTIME.PUB: 1 problem found by the check; packed all the same (--strict refuses)\n"
  ${PACK} ${WORK}/src -o ${WORK}/out.pkg --verbose)
if(NOT EXISTS ${WORK}/out.pkg)
  message(FATAL_ERROR "no container written")
endif()
if(NOT OUT STREQUAL "left out: .hidden (a hidden file)\nleft out: a.txt~ (an editor's backup)\n")
  message(FATAL_ERROR "--verbose listed:\n'${OUT}'")
endif()
# ... and with --strict an error, nothing written.
file(REMOVE ${WORK}/out.pkg)
expect_run(1 "${warning}tavrin-pack: ${WORK}/src/RUNTIME.PUB: 1 problem found by the check; nothing written (--strict)\n"
  ${PACK} ${WORK}/src -o ${WORK}/out.pkg --strict)
if(EXISTS ${WORK}/out.pkg)
  message(FATAL_ERROR "--strict wrote a container")
endif()

# No progress line in a log; one on a terminal.
file(WRITE ${WORK}/src/RUNTIME.PUB "Title=T\n")
file(WRITE ${WORK}/src/big.txt "${WORK}${WORK}${WORK}${WORK}")
expect_run(0 "" ${PACK} ${WORK}/src -o ${WORK}/out.pkg)
find_program(SCRIPT script)
if(SCRIPT)
  execute_process(COMMAND ${SCRIPT} -qec "${PACK} ${WORK}/src -o ${WORK}/tty.pkg" /dev/null
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "\rpacking +[0-9]+% ")
    message(FATAL_ERROR "no progress on a terminal (${rc}): '${out}' '${err}'")
  endif()
endif()
