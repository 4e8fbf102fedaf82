# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads flavour).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZW_LOGIC_ONLY=ON
# Libraries built for MinGW elsewhere (FLTK, libzip, libpng, for example from
# MSYS2) are found through ZW_MINGW_PREFIX, a folder with include/, lib/ and bin/.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_zw_triplet x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_zw_triplet}-gcc-posix ${_zw_triplet}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_zw_triplet}-g++-posix ${_zw_triplet}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_zw_triplet}-windres windres REQUIRED)
set(CMAKE_ASM_COMPILER ${CMAKE_C_COMPILER})

set(ZW_MINGW_PREFIX "" CACHE PATH "Folder holding FLTK, libzip and libpng built for MinGW-w64")
# The prefix comes first: its libraries were built against its own headers
# (zlib above all, which Debian's MinGW packages carry in another version).
set(CMAKE_FIND_ROOT_PATH ${ZW_MINGW_PREFIX} /usr/${_zw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(ZW_MINGW_PREFIX)
  # fltk-config and pkg-config of the MinGW libraries
  list(PREPEND CMAKE_PROGRAM_PATH ${ZW_MINGW_PREFIX}/bin)
  set(ENV{PKG_CONFIG_LIBDIR} ${ZW_MINGW_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# Static C and C++ runtimes: the test programs run under Wine with no DLL of
# the compiler beside them. zlib is linked statically for the same reason.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)
