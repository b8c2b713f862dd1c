# Warnings apply to the project's own targets only; generated protobuf code is built without them.
function(gym_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # g++ 12 reports a string built as "literal" + std::string as an overlapping memcpy inside
  # libstdc++ (a false positive of its -Wrestrict, fixed in g++ 13); the code is correct.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
