# ctest script: the example prints answers on stdout, failures on stderr, and
# reports a failure in its exit status.
execute_process(COMMAND ${PROGRAM} 00401 00606 99951 ABCDE 12 45
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(expectedOut "00401\t41.138068999978714\n00606\tlisted without a position\n99951\tnot listed\n")
set(expectedErr "ABCDE: 'CDE' is not a valid integer value\n12: '' is not a valid integer value\n45: '' is not a valid integer value\n")
if(NOT out STREQUAL expectedOut OR NOT err STREQUAL expectedErr OR NOT status EQUAL 1)
  message(FATAL_ERROR "status ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
