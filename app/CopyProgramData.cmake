# cmake -DSOURCE=<data folder> -DDESTINATION=<program folder> -P CopyProgramData.cmake
# Copies what changed; placeholders that only keep empty folders in git stay behind.
file(MAKE_DIRECTORY ${DESTINATION}/Charts)
if(EXISTS ${SOURCE})
  file(COPY ${SOURCE}/ DESTINATION ${DESTINATION} PATTERN .gitkeep EXCLUDE)
endif()
