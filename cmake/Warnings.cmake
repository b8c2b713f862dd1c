# Warnings apply to the project's own targets only; generated protobuf code is built without them.
function(gym_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
