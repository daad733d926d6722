# Builds the console run-time and the programs as WebAssembly modules for the
# web page, with clang for wasm32-wasi over wasi-libc and libc++:
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
# Each program becomes programs/NAME.wasm (the suffix is set in CMakeLists.txt),
# which the page's worker runs.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(WASM TRUE)

find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# No exceptions: nothing throws, and the run-time never catches.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# The machine stack first, so that running past its end traps instead of
# overwriting data; a megabyte holds the deepest recursion the stack budget
# lets through. No debugging sections or names: the page loads the module.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--stack-first -Wl,-z,stack-size=1048576 -Wl,--strip-all")
