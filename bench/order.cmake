# The order window: the running total per event, and start to window shown
# (the latter needs an X display, e.g. Xvfb).
if(TARGET orderwindow)
  add_executable(bench_order order_bench.cpp)
  target_link_libraries(bench_order PRIVATE orderwindow benchmark::benchmark)

  add_executable(bench_order_start order_start_bench.cpp)
  target_link_libraries(bench_order_start PRIVATE benchmark::benchmark xcb)
  target_compile_definitions(bench_order_start PRIVATE ORDER_BINARY="$<TARGET_FILE:order>")
  add_dependencies(bench_order_start order)
endif()
