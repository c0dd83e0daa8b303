# Tests of the platform layer and the sending support. Included from
# tests/CMakeLists.txt.
set(VELMORA_PLATFORM_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})

# A QtTest executable `name` from name.cpp, run by CTest on the offscreen
# platform (so the null backend and Qt's in-process clipboard are used).
function(velmora_platform_test name)
  add_executable(${name} ${VELMORA_PLATFORM_TESTS_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${VELMORA_PLATFORM_TESTS_DIR})
  target_link_libraries(${name} PRIVATE velmora_platform Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

velmora_platform_test(test_pastesequencer)
velmora_platform_test(test_openable)
velmora_platform_test(test_clipboardwriter)
velmora_platform_test(test_pictureloader)
velmora_platform_test(test_platformbackend)

# The Win32 files of the Windows backend must compile (checked with the MinGW
# cross compiler, which the script installs when missing).
add_test(NAME win_backend_syntax COMMAND bash ${VELMORA_PLATFORM_TESTS_DIR}/../scripts/check-win.sh)
