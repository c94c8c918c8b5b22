# Helpers shared by every folder's CMakeLists.txt.

# nf_folder_library(target folder deps...): one static library from the .cpp
# files of a folder (an interface library while the folder has none yet).
function(nf_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# nf_fuzz_target(name source deps...): a libFuzzer target over one parser.
# Its seed corpus is tests/fuzz/corpus/<name>/ (every crash found, once
# fixed, is added there too). In the ordinary build the same entry point is
# linked with a replay driver and every corpus file runs as a CTest case; in
# the fuzz build (NIGHTFOLD_FUZZ, clang) it becomes a libFuzzer program.
function(nf_fuzz_target name source)
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(NIGHTFOLD_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE nf_fuzz_support ${ARGN})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_replay_${name} ${source} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE nf_fuzz_support ${ARGN})
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay_${name} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()
