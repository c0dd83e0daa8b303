# The reorder modes and the menu commands on the main window, offscreen.
# Included from tests/CMakeLists.txt.
add_executable(test_reorder ${CMAKE_CURRENT_LIST_DIR}/test_reorder.cpp ${CMAKE_CURRENT_LIST_DIR}/formfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/testutil.h)
target_link_libraries(test_reorder PRIVATE velmora_gui Qt6::Test)
add_test(NAME test_reorder COMMAND test_reorder)
set_tests_properties(test_reorder PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_PLATFORM=null")
