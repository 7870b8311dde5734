# Shared part of the Windows toolchain files here: Debian's MinGW-w64 cross
# compiler for ${crossTriplet} with POSIX threads (g++-mingw-w64-*-posix,
# which std::thread needs), its libraries in /usr/${crossTriplet}, and the
# target's programs run under Wine, both at build time (the table generator,
# test discovery) and by ctest.
#
# Wine gets a prefix of its own in the build folder (ZONMERE_WINEPREFIX) and
# no display. The C++ runtime DLLs (libstdc++, libgcc_s, libwinpthread) are
# found through WINEPATH, as a shipped program finds them beside itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${crossTriplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${crossTriplet}-g++-posix)
set(CMAKE_RC_COMPILER ${crossTriplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${crossTriplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Where the runtime DLLs of this compiler are: beside libstdc++-6.dll's
# import library, and the threads library's in the target's lib folder.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE crossRuntimeDll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(crossRuntimeDir "${crossRuntimeDll}" DIRECTORY)
set(ZONMERE_WINDOWS_RUNTIME_DIRS ${crossRuntimeDir} /usr/${crossTriplet}/lib)

if(NOT DEFINED ZONMERE_WINEPREFIX)
  set(ZONMERE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
endif()
string(REPLACE ";" ":" crossDllDirs "${ZONMERE_WINDOWS_RUNTIME_DIRS}")
# With wine64 and wine32 both installed, /usr/bin/wine cannot start a new
# 64-bit prefix; the loader of each width is started directly instead.
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
    ${crossWine} ${crossWineArch} ${ZONMERE_WINEPREFIX} ${crossDllDirs})
