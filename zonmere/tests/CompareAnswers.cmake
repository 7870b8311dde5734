# ctest script: this build's answer for every code is the reference's.
#   cmake -DDUMP=zonmere_answer_dump [-DEMULATOR=command] -DREFERENCE=file -DOUT=file
#         -P CompareAnswers.cmake
execute_process(COMMAND ${EMULATOR} ${DUMP} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${DUMP} failed: ${status}")
endif()
execute_process(COMMAND diff ${REFERENCE} ${OUT} OUTPUT_VARIABLE differences RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  string(SUBSTRING "${differences}" 0 2000 shown)
  message(FATAL_ERROR "answers differ from ${REFERENCE} (< there, > here):\n${shown}")
endif()
file(STRINGS ${OUT} lines)
list(LENGTH lines count)
message(STATUS "${count} answers as in ${REFERENCE}")
