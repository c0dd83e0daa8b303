# Run by the target windows_packages (cmake -P): lays the installed files out
# in BUILD_DIR/package/Velmora, packs them as BUILD_DIR/PACKAGE.zip and
# builds the installer BUILD_DIR/PACKAGE-setup.exe with makensis.
set(root ${BUILD_DIR}/package)
set(stage ${root}/Velmora)
file(REMOVE_RECURSE ${root})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)

# The portable zip: one folder, Velmora, with everything in it.
file(REMOVE ${BUILD_DIR}/${PACKAGE}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${BUILD_DIR}/${PACKAGE}.zip --format=zip Velmora
                WORKING_DIRECTORY ${root} COMMAND_ERROR_IS_FATAL ANY)

# The installer removes exactly the files it put there (a library kept
# beside velmora.exe stays), then the folders it made if they are empty.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
file(GLOB_RECURSE dirs LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
list(REMOVE_ITEM dirs ${files})
list(SORT files)
list(SORT dirs ORDER DESCENDING) # a folder's subfolders first
set(lines "; The files and folders the installer lays out, for the uninstaller.\n")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND lines "Delete \"$INSTDIR\\${file}\"\n")
endforeach()
foreach(dir IN LISTS dirs)
  string(REPLACE "/" "\\" dir "${dir}")
  string(APPEND lines "RMDir \"$INSTDIR\\${dir}\"\n")
endforeach()
file(WRITE ${root}/uninstall-files.nsh "${lines}")

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis is missing (Debian: nsis; scripts/deps.sh windows installs it)")
endif()
execute_process(COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DPUBLISHER=${PUBLISHER} -DSTAGE=${stage} -DICON=${ICON}
                        -DUNINSTALL_FILES=${root}/uninstall-files.nsh -DOUTFILE=${BUILD_DIR}/${PACKAGE}-setup.exe
                        ${NSIS_SCRIPT}
                COMMAND_ERROR_IS_FATAL ANY)
