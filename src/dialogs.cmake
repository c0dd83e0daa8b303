# The editing dialogs: item editor, category dialog, delete confirmation and
# About box, with the helper that opens them. Included from src/CMakeLists.txt.
set(VELMORA_DIALOGS_DIR ${CMAKE_CURRENT_LIST_DIR})

# How to reach the maker, shown in the About box. Placeholders until the
# release build sets them (cmake -DVELMORA_MAKER_URL=... and so on).
set(VELMORA_MAKER_URL "https://velmora.example.com/" CACHE STRING "The maker's web address (About box)")
set(VELMORA_MAKER_EMAIL "someone@example.com" CACHE STRING "The maker's e-mail address (About box)")
set(VELMORA_MAKER_QQ "10000" CACHE STRING "The maker's QQ number (About box)")
set(VELMORA_MAKER_WECHAT "velmora-example" CACHE STRING "The maker's WeChat ID (About box)")
set(VELMORA_MAKER_NICK "Velmora" CACHE STRING "The maker's nickname (About box)")

add_library(velmora_dialogs STATIC
  ${VELMORA_DIALOGS_DIR}/dialogs/clicklabel.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/dialoggeometry.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/rundialog.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/focustimer.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/picturepicker.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/snippeteditorlayout.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/snippeteditor.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/categorydialog.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/deleteconfirmation.cpp
  ${VELMORA_DIALOGS_DIR}/dialogs/aboutdialog.cpp
)
# Includes are written as "dialogs/snippeteditor.h", "platform/...", "send/..." and
# "safetextedit.h", "gradientbutton.h".
target_include_directories(velmora_dialogs PUBLIC ${VELMORA_DIALOGS_DIR} ${VELMORA_DIALOGS_DIR}/widgets)
# The owner-drawn button and the picture box come from velmora_widgets, the
# fonts and the twips arithmetic from velmora_ui.
target_link_libraries(velmora_dialogs PUBLIC velmora_platform velmora_ui velmora_widgets Qt6::Widgets)
target_compile_definitions(velmora_dialogs PRIVATE
  VELMORA_VERSION="${PROJECT_VERSION}"
  VELMORA_MAKER_URL="${VELMORA_MAKER_URL}"
  VELMORA_MAKER_EMAIL="${VELMORA_MAKER_EMAIL}"
  VELMORA_MAKER_QQ="${VELMORA_MAKER_QQ}"
  VELMORA_MAKER_WECHAT="${VELMORA_MAKER_WECHAT}"
  VELMORA_MAKER_NICK="${VELMORA_MAKER_NICK}"
)
