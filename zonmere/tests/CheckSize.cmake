# ctest script: the library stays under a megabyte.
#   cmake -DLIBRARY=libZonmere.so -P CheckSize.cmake
file(SIZE ${LIBRARY} bytes)
if(bytes GREATER_EQUAL 1048576)
  message(FATAL_ERROR "${LIBRARY} is ${bytes} bytes, not under 1 MiB")
endif()
message(STATUS "${LIBRARY}: ${bytes} bytes")
