# The sale sounds are synthesised at build time; the WAV files are never committed. Included where the
# resources that embed them are made, so the generated files are known there.
add_executable(pennyloft_soundgenerator "${CMAKE_CURRENT_LIST_DIR}/soundgenerator.cpp")
set(PENNYLOFT_SOUND_NAMES chaching coin glass deep marimba sparkle register pop harp)
set(PENNYLOFT_SOUND_DIR "${CMAKE_CURRENT_BINARY_DIR}/sounds")
list(TRANSFORM PENNYLOFT_SOUND_NAMES PREPEND "${PENNYLOFT_SOUND_DIR}/" OUTPUT_VARIABLE PENNYLOFT_SOUND_FILES)
list(TRANSFORM PENNYLOFT_SOUND_FILES APPEND ".wav")
add_custom_command(
  OUTPUT ${PENNYLOFT_SOUND_FILES}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${PENNYLOFT_SOUND_DIR}"
  COMMAND pennyloft_soundgenerator "${PENNYLOFT_SOUND_DIR}"
  DEPENDS pennyloft_soundgenerator
  COMMENT "Synthesising the sale sounds")
