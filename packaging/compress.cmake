# cmake -DINPUT=page.scd -DOUTPUT=page.gz -DGZIP=gzip -DSCDOC=scdoc -P compress.cmake
# Writes the scdoc page INPUT as a roff man page compressed with gzip -9n (no name and no time
# stamp: the same bytes on every build).
execute_process(COMMAND ${SCDOC} COMMAND ${GZIP} -9n
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${OUTPUT}
  RESULTS_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "${INPUT}: ${results}")
  endif()
endforeach()
