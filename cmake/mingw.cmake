# What both Windows cross builds share; mingw64.cmake and mingw32.cmake set MINGW_TARGET (the
# compiler's target triple) and CMAKE_SYSTEM_PROCESSOR, then include this. Debian's mingw-w64 with
# the posix thread model (the other one has no std::thread). Every program is one self-contained
# file: the compiler's own runtime is linked in, so only Windows' DLLs are imported.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
