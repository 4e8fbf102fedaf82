# Cross build for Windows with Debian's MinGW-w64 (posix threads flavour):
# 32-bit (i686, the shipped program, for XP SP3 and later) unless
# ZW_MINGW_ARCH says x86_64.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZW_LOGIC_ONLY=ON
#   cmake ... -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZW_MINGW_ARCH=x86_64
# Libraries built for MinGW elsewhere (FLTK, libzip, libpng, for example from
# MSYS2) are found through ZW_MINGW_PREFIX, a folder with include/, lib/ and bin/.
set(ZW_MINGW_ARCH i686 CACHE STRING "Windows architecture: i686 (32-bit) or x86_64")
set_property(CACHE ZW_MINGW_ARCH PROPERTY STRINGS i686 x86_64)
if(NOT ZW_MINGW_ARCH MATCHES "^(i686|x86_64)$")
  message(FATAL_ERROR "ZW_MINGW_ARCH is ${ZW_MINGW_ARCH}; give i686 or x86_64")
endif()
# The compiler checks' own projects read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZW_MINGW_ARCH)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ZW_MINGW_ARCH})

set(_zw_triplet ${ZW_MINGW_ARCH}-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_zw_triplet}-gcc-posix ${_zw_triplet}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_zw_triplet}-g++-posix ${_zw_triplet}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_zw_triplet}-windres REQUIRED)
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
