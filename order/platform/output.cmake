# The order output (a text file or the printer) and the printer object.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
# Print jobs go to the queue through libcups, which reports a refusal.
find_package(Cups REQUIRED)

add_library(orderoutput STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TextOutput.cpp ${CMAKE_CURRENT_LIST_DIR}/TextOutput.h
  ${CMAKE_CURRENT_LIST_DIR}/InOutError.cpp ${CMAKE_CURRENT_LIST_DIR}/InOutError.h
  ${CMAKE_CURRENT_LIST_DIR}/OutputSink.h
  ${CMAKE_CURRENT_LIST_DIR}/FileSink.cpp ${CMAKE_CURRENT_LIST_DIR}/FileSink.h
  ${CMAKE_CURRENT_LIST_DIR}/PrinterSink.cpp ${CMAKE_CURRENT_LIST_DIR}/PrinterSink.h
  ${CMAKE_CURRENT_LIST_DIR}/Printer.cpp ${CMAKE_CURRENT_LIST_DIR}/Printer.h)
target_include_directories(orderoutput PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orderoutput PUBLIC common orderlocale Qt6::Widgets Qt6::PrintSupport
                                  PRIVATE Cups::Cups)

# Reading back the jobs of the private PDF queue, for printing tests.
# Write failures on demand, for a full disk without filling one.
add_library(orderoutput_testing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/testing/CupsPdf.cpp ${CMAKE_CURRENT_LIST_DIR}/testing/CupsPdf.h
  ${CMAKE_CURRENT_LIST_DIR}/testing/FailingWrites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testing/FailingWrites.h)
target_link_libraries(orderoutput_testing PUBLIC orderoutput GTest::gtest)

add_executable(orderoutput_tests
  ${CMAKE_CURRENT_LIST_DIR}/TextOutput_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Printer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_test_main.cpp)
target_link_libraries(orderoutput_tests PRIVATE orderoutput_testing Cups::Cups)
# LC_ALL=C: Windows-1252 unless a test picks other regional settings.
gtest_discover_tests(orderoutput_tests TEST_FILTER "-TextOutputOnASmallDisk.*"
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" TIMEOUT 120)

# The full-disk test on a real, small file system of its own.
add_test(NAME orderoutput_full_disk
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../tests/small_fs.sh $<TARGET_FILE:orderoutput_tests>
          --gtest_filter=TextOutputOnASmallDisk.*)
set_tests_properties(orderoutput_full_disk PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" SKIP_RETURN_CODE 77 TIMEOUT 60)

# Against the scheduler without printers, from the first use of libcups on.
add_executable(orderoutput_noprinter_tests
  ${CMAKE_CURRENT_LIST_DIR}/Printer_noprinter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_test_main.cpp)
target_compile_definitions(orderoutput_noprinter_tests PRIVATE ORDER_TEST_WITHOUT_PRINTER)
target_link_libraries(orderoutput_noprinter_tests PRIVATE orderoutput GTest::gtest)
gtest_discover_tests(orderoutput_noprinter_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
