# Configures the checkout again as seen from a folder named "profile": the
# source globs must not match the folders above the checkout.
# -DSOURCE=<checkout> -DWORK=<scratch folder> -DGENERATOR=<generator>
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/profile")
file(CREATE_LINK "${SOURCE}" "${WORK}/profile/checkout" SYMBOLIC RESULT linked)
if(NOT linked EQUAL 0)
  message(FATAL_ERROR "could not link the checkout: ${linked}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${WORK}/profile/checkout" -B "${WORK}/build" -G "${GENERATOR}"
          -DCMAKE_BUILD_TYPE=Release
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring under a folder named profile failed:\n${errors}")
endif()
file(REMOVE_RECURSE "${WORK}")
