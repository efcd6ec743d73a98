# Packaging with CPack. On Debian and its derivatives `cpack -G DEB` in the
# build directory makes velmora_<version>_<arch>.deb, installed under /usr.
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora <velmora@velmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Random eigenvalues for parallel analysis")
set(CPACK_PACKAGE_DESCRIPTION [[
Velmora Analysis tells how many factors to retain in a factor analysis.
For a study's numbers of variables (5 to 100) and subjects (100 to 2,500)
it lists the random eigenvalues and their standard errors, interpolated
from reference tables made by Monte Carlo simulation, against which the
actual eigenvalues are compared.

Velmora Study (velmora-study) runs the whole parallel analysis on a data
file in a window: SPSS, Stata, SAS, CSV or spreadsheet files, with the
scree plot, the tables, notes and a methods paragraph, printed or exported.

The package holds the desktop programs velmora and velmora-study and the
command-line program velmora-cli.]])
set(CPACK_STRIP_FILES ON)

# cpack builds the `preinstall` target before it installs, and that target
# depends on `all` (the test programs and the benchmarks among it) unless
# this is set. Instead cpack builds just the shipped programs, through the
# project configuration file it reads first. (`make install` then does not
# build either: build first, as the README says.)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(VELMORA_SHIPPED_TARGETS velmora_cli)
foreach(program velmora velmora_study)
  if(TARGET ${program})
    list(APPEND VELMORA_SHIPPED_TARGETS ${program})
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/VelmoraPackageBuild.cmake.in
               ${PROJECT_BINARY_DIR}/VelmoraPackageBuild.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/VelmoraPackageBuild.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The shared libraries (Qt among them, Qt SVG for Velmora Study's plot) come
# from dpkg-shlibdeps; the report's Courier-compatible font and Qt's platform
# plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, qt6-qpa-plugins")

include(CPack)
