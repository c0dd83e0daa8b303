# The platform layer (topmost windows, synthesised keys, opening files) and the
# sending support (paste keystroke, clipboard). Included from src/CMakeLists.txt.
set(VELMORA_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(velmora_platform STATIC
  ${VELMORA_PLATFORM_DIR}/platform/keysender.cpp
  ${VELMORA_PLATFORM_DIR}/platform/openable.cpp
  ${VELMORA_PLATFORM_DIR}/platform/windowflags.cpp
  ${VELMORA_PLATFORM_DIR}/platform/desktopshellopener.cpp
  ${VELMORA_PLATFORM_DIR}/platform/platform.cpp
  ${VELMORA_PLATFORM_DIR}/platform/displaycheck.cpp
  ${VELMORA_PLATFORM_DIR}/platform/null/nullrecording.cpp
  ${VELMORA_PLATFORM_DIR}/platform/null/nullplatform.cpp
  ${VELMORA_PLATFORM_DIR}/send/pastesequencer.cpp
  ${VELMORA_PLATFORM_DIR}/send/clipboardwriter.cpp
  ${VELMORA_PLATFORM_DIR}/send/pictureloader.cpp
)
# Includes are written from src/: "platform/keysender.h", "send/pastesequencer.h".
target_include_directories(velmora_platform PUBLIC ${VELMORA_PLATFORM_DIR})
target_link_libraries(velmora_platform PUBLIC Qt6::Widgets)

if(WIN32)
  target_sources(velmora_platform PRIVATE
    ${VELMORA_PLATFORM_DIR}/platform/win/win32calls.cpp
    ${VELMORA_PLATFORM_DIR}/platform/win/winplatform.cpp
  )
  target_link_libraries(velmora_platform PRIVATE user32)
elseif(UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  if(NOT X11_XTest_FOUND)
    message(FATAL_ERROR "The XTest library is missing (Debian: libxtst-dev)")
  endif()
  target_sources(velmora_platform PRIVATE
    ${VELMORA_PLATFORM_DIR}/platform/x11/x11connection.cpp
    ${VELMORA_PLATFORM_DIR}/platform/x11/x11keysender.cpp
    ${VELMORA_PLATFORM_DIR}/platform/x11/x11windowplatform.cpp
    ${VELMORA_PLATFORM_DIR}/platform/x11/x11platform.cpp
  )
  target_link_libraries(velmora_platform PRIVATE X11::X11 X11::Xtst)
  target_compile_definitions(velmora_platform PRIVATE VELMORA_HAVE_X11)
endif()
