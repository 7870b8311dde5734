# ctest script: libZonmere.so exports NuGetLat and no other function.
#   cmake -DNM=nm -DLIBRARY=libZonmere.so -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
# Function symbols are of type T (or W for weak and i for indirect ones).
string(REGEX MATCHALL "[0-9a-f]+ [TWi] [^\n]+" functions "${symbols}")
list(TRANSFORM functions REPLACE "^[0-9a-f]+ [TWi] " "")
if(NOT functions STREQUAL "NuGetLat")
  message(FATAL_ERROR "exported functions: '${functions}', expected only NuGetLat\n${symbols}")
endif()
message(STATUS "exports: ${functions}")
