# The editing commands of the main window with their dialogs, offscreen.
# Included from tests/CMakeLists.txt.
add_executable(test_editing ${CMAKE_CURRENT_LIST_DIR}/test_editing.cpp ${CMAKE_CURRENT_LIST_DIR}/formfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/fakedialoghost.h ${CMAKE_CURRENT_LIST_DIR}/testutil.h ${CMAKE_CURRENT_LIST_DIR}/typetext.h)
target_link_libraries(test_editing PRIVATE velmora_gui Qt6::Test)
add_test(NAME test_editing COMMAND test_editing)
set_tests_properties(test_editing PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_PLATFORM=null")
