# Cross build for 32-bit Windows (see mingw.cmake). Test programs run under wine's 32-bit loader,
# in a prefix made by wine64 (tools/test-windows.sh).
set(MINGW_TARGET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# SSE2, which every x86-64 has, is asked for: the pixel converters and the mixer use it, and the
# floating-point sums must round as they do in 64 bits (the x87 unit keeps more precision).
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
