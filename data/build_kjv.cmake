# Builds the King James Version data set when its SWORD module is installed; without it
# the build goes on with the French default alone.
execute_process(COMMAND ${QUORINMK} -q --module KJV -o ${OUT} --data ${DATA}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(STRIP "${err}" err)
  message(STATUS "King James Version not built (${err})")
endif()
