# GNU ld's default script for Windows programs gives the C run-time's tables
# of initialisers (.CRT, 56 bytes here) and the template of thread-local data
# (.tls, 8 bytes) sections of their own, each padded to 512 bytes in the
# file. The programs on the framework link with that same default script, as
# this linker prints it, with both moved into .data, where Microsoft's
# linker puts such tables too: 1 KB less, and the same initialisers run in
# the same order. The unwind tables (.eh_frame, 19 KB in the 32-bit
# product), read-only like .rdata, go into .rdata, and .data, writable like
# the import tables, goes to the end of .idata: each saves the padding of a
# section. The unwinder finds its tables from the label at their start, and
# Windows finds the import directory at the start of .idata, wherever the
# rest lies.
#
# Sets GLYPHASSOC_DATA_SECTIONS_SCRIPT to the script made in the build tree,
# or leaves it empty where the linker is not GNU ld or its script is not as
# expected (the programs then link with the default one).
function(glyphassoc_make_data_sections_script)
    set(GLYPHASSOC_DATA_SECTIONS_SCRIPT "" PARENT_SCOPE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL GNU)
        return()
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld
                    OUTPUT_VARIABLE linker OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${linker} --verbose OUTPUT_VARIABLE verbose RESULT_VARIABLE failed)
    set(rule "==================================================\n")
    string(FIND "${verbose}" "${rule}" start)
    string(FIND "${verbose}" "${rule}" end REVERSE)
    if(failed OR start EQUAL -1 OR end LESS_EQUAL start)
        message(WARNING "The linker's default script cannot be read: the programs keep .CRT and .tls apart")
        return()
    endif()
    string(LENGTH "${rule}" ruleLength)
    math(EXPR start "${start} + ${ruleLength}")
    math(EXPR length "${end} - ${start}")
    string(SUBSTRING "${verbose}" ${start} ${length} script)

    # Where an output section's statement starts in the script (its opening
    # in opening), and where the line that closes it starts (close); gives
    # up when the script has none.
    macro(find_section name)
        set(opening "\n  ${name} BLOCK(__section_alignment__) :\n  {\n")
        string(FIND "${script}" "${opening}" at)
        if(at EQUAL -1)
            message(WARNING "The linker's default script has no ${name}: the programs link with the default script")
            return()
        endif()
        string(SUBSTRING "${script}" ${at} -1 rest)
        string(FIND "${rest}" "\n  }\n" close)
        math(EXPR close "${at} + ${close}")
    endmacro()

    # Takes the body of an output section's statement out of the script.
    macro(take_section name body)
        find_section(${name})
        string(LENGTH "${opening}" openingLength)
        math(EXPR bodyStart "${at} + ${openingLength}")
        math(EXPR bodyLength "${close} - ${bodyStart}")
        string(SUBSTRING "${script}" ${bodyStart} ${bodyLength} ${body})
        math(EXPR after "${close} + 5")
        string(SUBSTRING "${script}" ${after} -1 rest)
        string(SUBSTRING "${script}" 0 ${at} script)
        string(APPEND script "\n${rest}")
    endmacro()
    take_section(.CRT crt)
    take_section(.tls tls)

    # Both go to the start of .data, with the dynamic thread-local
    # initialisers (.CRT$XD*), which the default script leaves to a section
    # of their own name.
    find_section(.data)
    string(REPLACE "${opening}" "${opening}${tls}\n${crt}\n    KEEP (*(SORT(.CRT$XD*)))\n" script "${script}")
    # The unwind tables are read-only data too: they go into .rdata, ahead
    # of the run-time's list of pseudo-relocations, which must end it.
    take_section(.eh_frame frames)
    set(relocations "    . = ALIGN(4);\n    __rt_psrelocs_start = .;\n")
    string(FIND "${script}" "${relocations}" at)
    if(at EQUAL -1)
        message(WARNING "The linker's default script has no list of pseudo-relocations in .rdata: the programs link with the default script")
        return()
    endif()
    string(REPLACE "${relocations}" "${frames}\n${relocations}" script "${script}")
    # And .data, which the loader may write like the import tables, goes to
    # the end of .idata: one section less. The import directory stays at
    # the start of its section, where the linker points to it. The
    # thread-local template is then no longer at the start of a section, as
    # a thread-local variable's offsets would need: the programs have none,
    # only the run-time's markers of the template, and the check
    # tests/framework/ThreadLocalCheck.cmake fails when one comes.
    take_section(.data data)
    find_section(.idata)
    string(SUBSTRING "${script}" 0 ${close} head)
    string(SUBSTRING "${script}" ${close} -1 tail)
    set(script "${head}\n${data}${tail}")
    set(file ${CMAKE_BINARY_DIR}/data-sections.x)
    file(WRITE ${file} "${script}")
    set(GLYPHASSOC_DATA_SECTIONS_SCRIPT ${file} PARENT_SCOPE)
endfunction()
