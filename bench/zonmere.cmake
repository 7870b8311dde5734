# NuGetLat per call, allocations per call and the cost of loading the library,
# beside the floor: an export that does nothing, in a library of its own.
add_library(zonmere_bench_floor MODULE ${CMAKE_CURRENT_LIST_DIR}/zonmere_floor.cpp)
target_include_directories(zonmere_bench_floor PRIVATE ${PROJECT_SOURCE_DIR}/zonmere/include)
set_target_properties(zonmere_bench_floor PROPERTIES CXX_VISIBILITY_PRESET hidden)

add_executable(bench_zonmere ${CMAKE_CURRENT_LIST_DIR}/zonmere_bench.cpp)
target_include_directories(bench_zonmere PRIVATE ${PROJECT_SOURCE_DIR}/zonmere/include)
target_compile_definitions(bench_zonmere PRIVATE ZONMERE_LIBRARY="$<TARGET_FILE:Zonmere>"
                                                 FLOOR_LIBRARY="$<TARGET_FILE:zonmere_bench_floor>")
target_link_libraries(bench_zonmere PRIVATE benchmark::benchmark_main ${CMAKE_DL_LIBS})
add_dependencies(bench_zonmere Zonmere zonmere_bench_floor)
