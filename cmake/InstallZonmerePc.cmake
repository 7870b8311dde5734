# Runs at install time (install(SCRIPT)): writes zonmere.pc for the prefix
# being installed into and installs it. The variables zonmerePc* are set by
# the install(CODE) just before.
set(prefix "${CMAKE_INSTALL_PREFIX}")
foreach(kind IN ITEMS LibDir IncludeDir)
  if(IS_ABSOLUTE "${zonmerePc${kind}}")
    set(dir${kind} "${zonmerePc${kind}}")
  else()
    set(dir${kind} "\${prefix}/${zonmerePc${kind}}")
  endif()
endforeach()
set(libdir "${dirLibDir}")
set(includedir "${dirIncludeDir}")
configure_file("${zonmerePcTemplate}" "${zonmerePcFile}" @ONLY)
string(REPLACE "\${prefix}" "${prefix}" pcDir "${libdir}/pkgconfig")
file(INSTALL "${zonmerePcFile}" DESTINATION "${pcDir}")
