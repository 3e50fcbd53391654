# Checks of the song writer as a program: it writes the same bytes on every run, and it turns
# a faulty song source away with one line naming the place, and a non-zero exit.
# Called by ctest with XMWRITE, FACTS, SOURCE_DIR (the song sources), BUILT (the build's songs)
# and SCRATCH (a folder of its own).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

set(sources)
foreach(n 1 2 3 4)
    list(APPEND sources ${SOURCE_DIR}/song${n}.song)
endforeach()
execute_process(COMMAND ${XMWRITE} ${FACTS} ${SCRATCH} ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "xmwrite failed on the song sources")
endif()
foreach(n 1 2 3 4)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/song${n}.xm
                            ${BUILT}/song${n}.xm RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "song ${n} came out different on a second run")
    endif()
endforeach()

# Each faulty source: its text (lines joined by |) and the line xmwrite must name.
set(cases
    "track t|00 C-4 1 v40 ZZZ@2"
    "track t|00 H-4 1@2"
    "track t|64 C-4 1@2"
    "track t|00 C-4 1|pattern p|1 nothing@4"
    "track t|00 C-4 1|pattern p|9 t@4"
    "instrument 1|  sample kick|  volenv 10:64 5:0@3"
    "instrument 1|  sample whistle@2"
    "track t|00 C-4 2|pattern p|1 t|order p@0"
    "track t|00 C-4 1|pattern p|1 t +90@4"
    "channels 4|order nowhere@2"
    "speed@1")
set(index 0)
foreach(case IN LISTS cases)
    math(EXPR index "${index} + 1")
    string(REPLACE "@" ";" parts "${case}")
    list(GET parts 0 text)
    list(GET parts 1 line)
    string(REPLACE "|" "\n" text "${text}")
    set(file ${SCRATCH}/faulty${index}.song)
    file(WRITE ${file} "channels 4\ninstruments 1\n${text}\n")
    math(EXPR line "${line} + 2")
    execute_process(COMMAND ${XMWRITE} ${FACTS} ${SCRATCH} ${file}
                    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    string(STRIP "${err}" err)
    string(FIND "${err}" "\n" newline)
    if(NOT rc EQUAL 1 OR NOT newline EQUAL -1)
        message(FATAL_ERROR "faulty source ${index}: exit ${rc}, message '${err}'")
    endif()
    if(line GREATER 2)
        string(FIND "${err}" "faulty${index}.song:${line}:" named)
    else()
        string(FIND "${err}" "faulty${index}.song:" named)
    endif()
    if(named EQUAL -1)
        message(FATAL_ERROR "faulty source ${index} does not name its line ${line}: '${err}'")
    endif()
endforeach()
