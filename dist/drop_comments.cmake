# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged files, before it packs them: as in Debian's own packages, the
# programs lose the compilers' .comment section, which nothing reads at run time.
file(GLOB programs
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_KRABLO_GAMESDIR}/*")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_KRABLO_OBJCOPY} --remove-section=.comment ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
