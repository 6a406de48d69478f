# Removes what the last install put in place, as install_manifest.txt lists it (destination
# directories included), then our own data folders once they are empty. The manifest holds
# the paths without DESTDIR, so the same DESTDIR must be set as for the install.
#   [DESTDIR=...] cmake -DMANIFEST=build/install_manifest.txt -P cmake/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run the install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(root "$ENV{DESTDIR}")
set(own_dirs)
foreach(listed IN LISTS installed)
  set(path "${root}${listed}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed ${path}")
  endif()
  # Folders named for us (share/vxreader and below) go too; shared ones such as bin stay.
  get_filename_component(dir "${path}" DIRECTORY)
  while(dir MATCHES "/vxreader(/|$)")
    list(APPEND own_dirs "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES own_dirs)
# Deepest first, so a folder is empty when its turn comes.
list(SORT own_dirs)
list(REVERSE own_dirs)
foreach(dir IN LISTS own_dirs)
  file(GLOB left "${dir}/*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
    message(STATUS "Removed ${dir}")
  endif()
endforeach()
