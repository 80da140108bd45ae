if(MF_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(MF_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(MF_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MF_FUZZ needs clang")
  endif()
  # Undefined behaviour halts a target, as in the ASan build; the ignore list
  # names the one report that lies inside a system header. The list is named
  # relative to the build folder, where the compiles run, and by the option's
  # older name, whose file the compiler cache hashes: a clone in another
  # folder hits the cache, and an edit of the list compiles again.
  file(RELATIVE_PATH mf_ignorelist ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/tests/fuzz/ubsan_ignorelist.txt)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -fsanitize-blacklist=${mf_ignorelist})
  add_link_options(-fsanitize=address,undefined)
endif()
