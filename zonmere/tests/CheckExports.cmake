# ctest script: the library exports NuGetLat and no other function; a DLL
# exports it by name with ordinal 1 and nothing else, not even by ordinal.
#   cmake -DNM=nm -DLIBRARY=libZonmere.so -P CheckExports.cmake
#   cmake -DFORMAT=PE -DOBJDUMP=x86_64-w64-mingw32-objdump -DLIBRARY=Zonmere.dll -P CheckExports.cmake
if(FORMAT STREQUAL "PE")
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
  endif()
  string(REGEX MATCH "Ordinal Base[ \t]+([0-9]+)" base "${table}")
  set(base "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Export Address Table[ \t]+([0-9a-fA-F]+)" count "${table}")
  set(count "${CMAKE_MATCH_1}")
  # The names follow this heading, one "[ index] name" line each.
  string(FIND "${table}" "[Ordinal/Name Pointer] Table" at)
  if(at LESS 0)
    message(FATAL_ERROR "${LIBRARY} has no export names\n${table}")
  endif()
  string(SUBSTRING "${table}" ${at} -1 names)
  string(REGEX REPLACE "\n[ \t]*\n.*" "" names "${names}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" functions "${names}")
  list(TRANSFORM functions REPLACE "^\\[ *[0-9]+\\] " "")
  if(NOT functions STREQUAL "NuGetLat" OR NOT base STREQUAL "1" OR NOT count EQUAL 1)
    message(FATAL_ERROR "exported names: '${functions}', ordinal base '${base}', "
                        "'${count}' exports; expected NuGetLat alone as ordinal 1\n${table}")
  endif()
  message(STATUS "exports: ${functions} (ordinal ${base})")
  return()
endif()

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
