# Runs the conformance runner on one fixture case and checks its exit code
# and that its output matches SAYS (a regular expression).
execute_process(COMMAND ${RUNNER} ${DRIVER} ${CASE} ${WORK}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "the runner exited with ${code}, expected ${EXIT}")
endif()
if(NOT "${out}${err}" MATCHES "${SAYS}")
  message(FATAL_ERROR "the runner did not say: ${SAYS}")
endif()
