# vx_own_cxx_runtime(TARGET): the program carries its own copy of the C++ runtime. A run over
# one small file is mostly start-up, and most of that is the loader binding the shared
# runtime's symbols. Sanitizer and fuzzer builds keep the shared one their runtimes expect,
# and so does the viewer: its window object, opened at run time, brings the shared runtime,
# and two copies in one process do not end it cleanly.
function(vx_own_cxx_runtime target)
  if(NOT VX_SANITIZE AND NOT VX_FUZZ AND NOT EMSCRIPTEN)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
