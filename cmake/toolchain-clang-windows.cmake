# clang for the Windows environment of the class library's own compiler (the
# triple without an environment: not the gnu one), linked by lld-link, with
# no run-time library. ZD_CLANG_WINDOWS_ARCH is i686 or x86_64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ZD_CLANG_WINDOWS_ARCH})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${ZD_CLANG_WINDOWS_ARCH}-pc-windows)
set(CMAKE_CXX_COMPILER_TARGET ${ZD_CLANG_WINDOWS_ARCH}-pc-windows)
set(CMAKE_LINKER lld-link)
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_DLLTOOL llvm-dlltool)
# Nothing links without the suite's own import libraries, so the compiler
# checks stop at a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CXX_STANDARD_LIBRARIES "")
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZD_CLANG_WINDOWS_ARCH)
