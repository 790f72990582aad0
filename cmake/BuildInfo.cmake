# Writes the program's version and the commit it is built from into OUT, run at every build
# (`cmake -DSOURCE_DIR=... -DVERSION=... -DOUT=... -P BuildInfo.cmake`). The file is rewritten
# only when its text changes, so a build on the same commit recompiles nothing.
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND head)
    set(commit "${head}")
    # tracked files changed since that commit: the build is not quite the commit
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" diff-index --quiet HEAD --
                    RESULT_VARIABLE dirty ERROR_QUIET)
    if(NOT dirty EQUAL 0)
      string(APPEND commit "-dirty")
    endif()
  endif()
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.\n#include \"cli/BuildInfo.h\"\n\nnamespace hunt {\nconst char* buildVersion() { return \"${VERSION}\"; }\nconst char* buildCommit() { return \"${commit}\"; }\n}  // namespace hunt\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
