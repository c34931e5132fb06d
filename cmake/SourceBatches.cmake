# Compiles each listed target's sources in batches with CMake's unity build: a generated file
# includes a few of them, so the heavy headers (the test framework, the physics library) are read
# once a batch rather than once a file, and a full build, as every test run makes, takes far less
# time. BEASTWAY_BATCH_SIZE sets how many files a batch holds: 1 compiles file by file, 0 puts a
# whole target in one batch, which shows any two files whose own names clash. A file with its own
# compile definitions or options compiles on its own (the unity build leaves such files out).
set(BEASTWAY_BATCH_SIZE 16 CACHE STRING "Source files compiled together in one batch (1: each alone, 0: all)")

function(beastway_batch_sources)
  if(BEASTWAY_BATCH_SIZE EQUAL 1)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      # The unique id names each file of a batch apart, for code that needs it.
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${BEASTWAY_BATCH_SIZE} UNITY_BUILD_UNIQUE_ID BEASTWAY_UNITY_ID)
    endif()
  endforeach()
endfunction()
