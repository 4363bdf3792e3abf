# cmake -DINPUT=file -DOUTPUT=file.gz -DGZIP=gzip [-DSCDOC=scdoc] -P compress.cmake
# Writes INPUT compressed with gzip -9n (no name and no time stamp: the same bytes on every
# build). With SCDOC, INPUT is a scdoc page, converted to a roff man page first.
set(commands)
if(SCDOC)
  list(APPEND commands COMMAND ${SCDOC})
endif()
list(APPEND commands COMMAND ${GZIP} -9n)
execute_process(${commands}
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${OUTPUT}
  RESULTS_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "${INPUT}: ${results}")
  endif()
endforeach()
