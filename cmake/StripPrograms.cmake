# Run by CPack on the staged files before it packs them: strips the programs as Debian's
# dh_strip does, the compiler's .comment and .note sections included.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CPACK_TAMVELA_STRIP} --remove-section=.comment --remove-section=.note ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
