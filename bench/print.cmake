# "Print form": from the click to the job in the printer's queue, and to the
# text file saved, with the dialogs answered as soon as they are up.
if(TARGET orderwindow)
  add_executable(bench_print ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp)
  target_link_libraries(bench_print PRIVATE orderwindow benchmark::benchmark)
endif()
