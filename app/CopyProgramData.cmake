# cmake -DSOURCE=<data folder> -DDESTINATION=<program folder> -P CopyProgramData.cmake
# Copies what changed; placeholders that only keep empty folders in git stay behind.
file(MAKE_DIRECTORY ${DESTINATION}/Charts)
if(EXISTS ${SOURCE})
  file(COPY ${SOURCE}/ DESTINATION ${DESTINATION} PATTERN .gitkeep EXCLUDE)
endif()

# As an installer would: an empty settings file, which reads as every default, so that the
# program keeps its settings from the first run on. One that is there already (also a link,
# even a broken one) holds the user's settings and is never replaced.
set(settings ${DESTINATION}/Morvalith.ini)
if(NOT EXISTS ${settings} AND NOT IS_SYMLINK ${settings})
  file(TOUCH ${settings})
endif()
