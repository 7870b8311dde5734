# NuGetLat per call, allocations per call and the cost of loading the library.
add_executable(bench_zonmere ${CMAKE_CURRENT_LIST_DIR}/zonmere_bench.cpp)
target_include_directories(bench_zonmere PRIVATE ${PROJECT_SOURCE_DIR}/zonmere/include)
target_compile_definitions(bench_zonmere PRIVATE ZONMERE_LIBRARY="$<TARGET_FILE:Zonmere>")
target_link_libraries(bench_zonmere PRIVATE benchmark::benchmark_main ${CMAKE_DL_LIBS})
add_dependencies(bench_zonmere Zonmere)
