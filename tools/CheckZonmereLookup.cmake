# ctest script: zonmere-lookup answers on stdout, reports bad codes on
# stderr, and tells both apart in its exit status.
#   cmake -DPROGRAM=zonmere-lookup -DWORK=dir [-DEMULATOR=command] [-DWINDOWS=ON]
#         -P CheckZonmereLookup.cmake
file(MAKE_DIRECTORY ${WORK})
set(failures "")

# check(NAME [ARGS a...] [INPUT text | INPUT_FILE f] [OUTPUT_FILE f] OUT text ERR regex STATUS n)
# OUT is compared exactly, ERR as a regular expression over all of stderr.
function(check name)
  cmake_parse_arguments(c "" "INPUT;INPUT_FILE;OUTPUT_FILE;OUT;ERR;STATUS" "ARGS" ${ARGN})
  set(io "")
  if(DEFINED c_INPUT)
    file(WRITE ${WORK}/${name}.in "${c_INPUT}")
    list(APPEND io INPUT_FILE ${WORK}/${name}.in)
  elseif(DEFINED c_INPUT_FILE)
    list(APPEND io INPUT_FILE ${c_INPUT_FILE})
  endif()
  if(DEFINED c_OUTPUT_FILE)
    list(APPEND io OUTPUT_FILE ${c_OUTPUT_FILE})
  else()
    list(APPEND io OUTPUT_VARIABLE out)
  endif()
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${c_ARGS} ${io}
                  ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT "${status}" STREQUAL "${c_STATUS}" OR NOT err MATCHES "^${c_ERR}$"
     OR (NOT DEFINED c_OUTPUT_FILE AND NOT "${out}" STREQUAL "${c_OUT}"))
    set(failures "${failures}\n[${name}] status ${status} (want ${c_STATUS})\nstdout:\n${out}\nstderr:\n${err}" PARENT_SCOPE)
  endif()
endfunction()

# Codes as arguments: the three kinds of answer, each latitude the shortest
# decimal of its six-byte value, then texts that fail; the good ones are
# still answered.
check(arguments ARGS 00401 00606 99951 12345 ABCDE 12 45
  OUT "00401\t41.138069\n00606\tlisted without a position\n99951\tnot listed\n12345\t42.8142\n"
  ERR "ABCDE: 'CDE' is not a valid integer value\n12: '' is not a valid integer value\n45: '' is not a valid integer value\n"
  STATUS 1)
# From standard input: CR LF line ends, a blank line and a last line without
# a newline.
check(stdin INPUT "00401\r\n\n99950\n00606"
  OUT "00401\t41.138069\n99950\t56.003664\n00606\tlisted without a position\n"
  ERR "" STATUS 0)
# A long line is quoted by its first 64 characters and "...". The second line
# has 64 characters and its CR ends the first 64 KiB block, its newline
# starts the next: it is quoted whole.
string(REPEAT "7" 65465 sevens)
string(REPEAT "7" 59 quoted)
string(REPEAT "1" 59 ones)
check(block_end INPUT "00401${sevens}\n99950${ones}\r\n"
  OUT "00401${quoted}...\t41.138069\n99950${ones}\t56.003664\n" ERR "" STATUS 0)
check(stdin_bad_code INPUT "20\n99951\n"
  OUT "99951\tnot listed\n" ERR "20: '' is not a valid integer value\n" STATUS 1)
# "--" lets a code look like an option.
check(double_dash ARGS -- --help
  OUT "" ERR "--help: 'hel' is not a valid integer value\n" STATUS 1)
check(unknown_option ARGS --latitude 00401 OUT "" ERR "zonmere-lookup: unknown option '--latitude'\nUsage: .*" STATUS 2)
# Answers that cannot be written, or input that cannot be read, are a
# failure, not a success.
check(full_disk ARGS 00401 OUTPUT_FILE /dev/full
  ERR "zonmere-lookup: cannot write the answers: No space left on device\n" STATUS 2)
check(full_disk_stdin INPUT "00401\n99950\n" OUTPUT_FILE /dev/full
  ERR "zonmere-lookup: cannot write the answers: No space left on device\n" STATUS 2)
# A directory as standard input: Windows has no such thing, and Wine's C
# runtime names the error its own way.
set(readError "Is a directory")
if(WINDOWS)
  set(readError "[^\n]+")
endif()
check(read_error INPUT_FILE ${WORK}
  OUT "" ERR "zonmere-lookup: cannot read standard input: ${readError}\n" STATUS 2)

execute_process(COMMAND ${EMULATOR} ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT help MATCHES "^Usage: zonmere-lookup \\[ZIP\\]\\.\\.\\..*Exit status: 0 if .*1 if .*2 on ")
  set(failures "${failures}\n[help] text:\n${help}")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
