# The generators the build runs (the pinyin reading table, the GBK tables)
# must run on the build machine. A cross build builds them once more for it:
# this same project, configured with VELMORA_HOST_TOOLS_ONLY by the build
# machine's compiler in host-tools/, built before anything that needs them.
# Each then stands under its own name as an imported program, so that the
# folders run it as in a native build (`COMMAND readingtablegen`).
include(ExternalProject)

set(VELMORA_HOST_TOOLS readingtablegen gbktablegen)
set(VELMORA_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)

set(host_tool_files)
foreach(tool IN LISTS VELMORA_HOST_TOOLS)
  list(APPEND host_tool_files ${VELMORA_HOST_TOOLS_DIR}/${tool})
endforeach()

ExternalProject_Add(velmora_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VELMORA_HOST_TOOLS_DIR}
  CMAKE_ARGS -DVELMORA_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
  # The generators' sources may have changed: their own build decides.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${host_tool_files})

foreach(tool IN LISTS VELMORA_HOST_TOOLS)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${VELMORA_HOST_TOOLS_DIR}/${tool})
  add_dependencies(${tool} velmora_host_tools)
endforeach()
