# Warning flags for the project's own targets.
function(mf_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
