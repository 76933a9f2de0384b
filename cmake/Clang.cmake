# Shared part of the clang toolchain files: Debian's clang for the mingw-w64
# target, with the headers and libraries of Debian's mingw-w64 (the posix
# variant of GCC's C++ library and run-time). Clang looks for GCC's folder
# under a version number; Debian names it 12-posix, so the folders are given
# here. MINGW_TRIPLET names the target before this file is included.
include(${CMAKE_CURRENT_LIST_DIR}/MinGWTarget.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${MINGW_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_TRIPLET})
# The archiver that knows the objects' format.
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_SYSROOT /usr/${MINGW_TRIPLET})

mingw_runtime_dir(posix MINGW_RUNTIME_DIR "clang uses the C++ library of")

set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${MINGW_RUNTIME_DIR}/include/c++ \
-stdlib++-isystem ${MINGW_RUNTIME_DIR}/include/c++/${MINGW_TRIPLET} \
-stdlib++-isystem ${MINGW_RUNTIME_DIR}/include/c++/backward")
# -B finds GCC's crtbegin.o, whose frame registration the 32-bit unwinder
# needs, and -L its libraries. The posix library calls winpthread, which
# GCC's posix driver adds at the end of the line and clang does not: lld,
# unlike GNU ld, takes it from anywhere on the line.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -B${MINGW_RUNTIME_DIR}/ -L${MINGW_RUNTIME_DIR} -lpthread")
