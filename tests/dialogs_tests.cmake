# Tests of the editing dialogs. Included from tests/CMakeLists.txt.
set(VELMORA_DIALOGS_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})

# A QtTest executable `name` from name.cpp, run by CTest on the offscreen
# platform with the null backend.
function(velmora_dialogs_test name)
  add_executable(${name} ${VELMORA_DIALOGS_TESTS_DIR}/${name}.cpp ${VELMORA_DIALOGS_TESTS_DIR}/fakedialoghost.h
    ${VELMORA_DIALOGS_TESTS_DIR}/typetext.h)
  target_include_directories(${name} PRIVATE ${VELMORA_DIALOGS_TESTS_DIR})
  target_link_libraries(${name} PRIVATE velmora_dialogs Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_PLATFORM=null")
endfunction()

velmora_dialogs_test(test_safetextedit)
velmora_dialogs_test(test_rundialog)
velmora_dialogs_test(test_form2)
velmora_dialogs_test(test_categorydialogs)
velmora_dialogs_test(test_form16)
