# Warning flags for the project's own targets.
function(mf_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false -Wrestrict / -Warray-bounds / -Wstringop-* hits inside inlined
    # libstdc++ string and vector code at -O2 and above (GCC bug 105329 and kin).
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
  if(MF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
