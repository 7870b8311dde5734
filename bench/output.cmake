# The order output: a 60-line document to a file, and to the printer's queue.
if(TARGET orderoutput)
  add_executable(bench_output ${CMAKE_CURRENT_LIST_DIR}/output_bench.cpp)
  target_link_libraries(bench_output PRIVATE orderoutput benchmark::benchmark)
endif()
