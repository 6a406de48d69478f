# vx_include_root(TARGET VISIBILITY PATH...): the target's own include root, a folder of the
# build tree holding, at its place below the repository root, a link to each PATH (a source
# folder, or one header where a folder holds more than one library). Every include keeps its
# full path ("platform/gfx/graphics.h"), and a target reaches a library's headers only by
# linking it.
function(vx_include_root target visibility)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  foreach(path IN LISTS ARGN)
    set(source ${PROJECT_SOURCE_DIR}/${path})
    file(GLOB found LIST_DIRECTORIES true ${source})
    if(NOT found)
      message(FATAL_ERROR "${target}: the include path ${path} is not in the source tree")
    endif()
    set(link ${root}/${path})
    # A link an older layout left for a folder above this one would lead into the source tree.
    set(above ${root})
    string(REPLACE "/" ";" parts ${path})
    foreach(part IN LISTS parts)
      set(above ${above}/${part})
      if(IS_SYMLINK ${above} AND NOT above STREQUAL link)
        file(REMOVE ${above})
      endif()
    endforeach()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${visibility} $<BUILD_INTERFACE:${root}>)
endfunction()
