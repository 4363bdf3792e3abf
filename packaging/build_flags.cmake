# The Debian package's binaries are built with the flags Debian builds its own packages with:
# dpkg-buildflags with every hardening feature (fortified functions, stack protector, read-only
# relocations, immediate binding, PIE). They go onto our own targets through
# boardpanel_package_flags(), and stay out of every other build.
option(BOARDPANEL_DEB_PACKAGE "Build for the Debian package: Debian's hardening flags, man pages required" OFF)

if(BOARDPANEL_DEB_PACKAGE)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

  # One flag set of dpkg-buildflags, as a list. Run from the source tree, so that its
  # -ffile-prefix-map maps our own paths.
  function(boardpanel_dpkg_flags name out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${name}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()

  boardpanel_dpkg_flags(CPPFLAGS deb_cppflags)
  boardpanel_dpkg_flags(CXXFLAGS deb_cxxflags)
  boardpanel_dpkg_flags(LDFLAGS deb_ldflags)

  add_library(boardpanel_deb_flags INTERFACE)
  # CMake has no place for CPPFLAGS (_FORTIFY_SOURCE among them): they go with the compile flags.
  target_compile_options(boardpanel_deb_flags INTERFACE ${deb_cppflags} ${deb_cxxflags})
  target_link_options(boardpanel_deb_flags INTERFACE ${deb_ldflags})
  message(STATUS "Debian build flags: ${deb_cppflags} ${deb_cxxflags}; linker: ${deb_ldflags}")
endif()

function(boardpanel_package_flags target)
  if(BOARDPANEL_DEB_PACKAGE)
    target_link_libraries(${target} PRIVATE boardpanel_deb_flags)
  endif()
endfunction()
