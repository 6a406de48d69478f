# Read by cpack for each generator. For the Debian package: Depends from the libraries the
# programs link, and the window object's own libraries (SDL and what it needs beyond the
# programs) as Recommends, since the viewer runs without a window.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# dpkg-shlibdeps wants a source tree's debian/control; a stub in a scratch directory does.
function(vx_shlibs_depends out)
  set(work ${CPACK_PACKAGE_DIRECTORY}/_vx_shlibdeps)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/debian)
  file(WRITE ${work}/debian/control "Source: vxreader\n\nPackage: vxreader\nArchitecture: any\n")
  execute_process(COMMAND dpkg-shlibdeps -O ${ARGN}
    WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE found ERROR_VARIABLE error RESULT_VARIABLE status)
  file(REMOVE_RECURSE ${work})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${error}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
  string(STRIP "${found}" found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

vx_shlibs_depends(program_depends ${CPACK_VX_PROGRAM_FILES})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${program_depends}, ${CPACK_VX_EXTRA_DEPENDS}")

if(CPACK_VX_WINDOW_FILE)
  vx_shlibs_depends(window_depends ${CPACK_VX_WINDOW_FILE})
  # What the programs need already is a dependency; the rest is the window's to recommend.
  string(REPLACE ", " ";" window_list "${window_depends}")
  string(REPLACE ", " ";" program_list "${program_depends}")
  set(recommends)
  foreach(entry IN LISTS window_list)
    string(REGEX MATCH "^[^ ]+" name "${entry}")
    set(shared FALSE)
    foreach(have IN LISTS program_list)
      string(REGEX MATCH "^[^ ]+" have_name "${have}")
      if(have_name STREQUAL name)
        set(shared TRUE)
      endif()
    endforeach()
    if(NOT shared)
      list(APPEND recommends "${entry}")
    endif()
  endforeach()
  list(JOIN recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
endif()
