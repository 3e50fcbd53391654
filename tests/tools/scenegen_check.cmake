# Checks of the dataset generator as a program: it writes the same bytes on every run, and it
# refuses an issue whose charted year is too short for the stories the articles tell.
# Called by ctest with SCENEGEN, FACTS (the issue facts), BUILT (the build's dataset) and SCRATCH
# (a folder of its own).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/again ${SCRATCH}/short)

execute_process(COMMAND ${SCENEGEN} --facts ${FACTS} --out ${SCRATCH}/again RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenegen failed on the issue facts")
endif()
foreach(csv categories groups releases archive)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/again/${csv}.csv
                            ${BUILT}/${csv}.csv RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${csv}.csv came out different on a second run")
    endif()
endforeach()

file(WRITE ${SCRATCH}/short.txt "issue_number: 9\nrelease_date: 20-04-2009\n")
execute_process(COMMAND ${SCENEGEN} --facts ${SCRATCH}/short.txt --out ${SCRATCH}/short
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "^scenegen: .*September")
    message(FATAL_ERROR "a year charted to March was not refused with a reason: ${err}")
endif()
file(GLOB written ${SCRATCH}/short/*)
if(written)
    message(FATAL_ERROR "scenegen wrote files for a refused issue: ${written}")
endif()
