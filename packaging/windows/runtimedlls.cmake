# Installs every DLL that the files in ROOTS load, and those load in turn,
# that lies in one of DLL_DIRS, into DESTINATION: their imports read with
# OBJDUMP. Names compare without case, as Windows compares them (CMake's own
# file(GET_RUNTIME_DEPENDENCIES) lowercases them, which misses Qt6Core.dll
# on a build machine whose files have case). Names matching EXCLUDE are left
# out; the system's own DLLs are in none of DLL_DIRS and stay out too.
set(known)      # lower-case names of the DLLs found
set(todo ${ROOTS})
while(todo)
  list(POP_FRONT todo file)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" name "${line}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" lower)
    list(FIND known "${lower}" seen)
    if(seen GREATER -1 OR lower MATCHES "${EXCLUDE}")
      continue()
    endif()
    list(APPEND known ${lower})
    foreach(dir IN LISTS DLL_DIRS)
      file(GLOB candidates ${dir}/*.dll)
      foreach(candidate IN LISTS candidates)
        get_filename_component(candidateName ${candidate} NAME)
        string(TOLOWER "${candidateName}" candidateLower)
        if(candidateLower STREQUAL lower)
          file(INSTALL ${candidate} DESTINATION ${DESTINATION})
          list(APPEND todo ${candidate})
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endwhile()
