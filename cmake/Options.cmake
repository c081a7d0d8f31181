# Compiler flags shared by every target of the project.
set(PSEUDO_FLAGS_AVERTISSEMENTS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough
    # Designated initialisers that rely on default member initialisers are intended.
    -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 at -O3 reports false -Wrestrict overlaps inside std::string's
  # operator+ (GCC bug 105329); the warning never concerns our own code.
  list(APPEND PSEUDO_FLAGS_AVERTISSEMENTS -Wno-restrict)
endif()
if(PSEUDO_AVERTISSEMENTS_ERREURS)
  list(APPEND PSEUDO_FLAGS_AVERTISSEMENTS -Werror)
endif()

if(PSEUDO_SANITISEURS AND PSEUDO_TSAN)
  message(FATAL_ERROR "PSEUDO_SANITISEURS and PSEUDO_TSAN cannot be combined")
endif()
if(PSEUDO_SANITISEURS)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(PSEUDO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(PSEUDO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PSEUDO_FUZZ needs clang")
  endif()
  if(NOT PSEUDO_SANITISEURS)
    message(FATAL_ERROR "PSEUDO_FUZZ goes with PSEUDO_SANITISEURS, whose runtime the tests need")
  endif()
  # The code under test is compiled with libFuzzer's coverage, so that its
  # mutations follow the branches of the readers and not only those of the
  # harnesses; only the harnesses link libFuzzer itself (fuzz/CMakeLists.txt).
  # The tests of such a build run over the same objects, the sanitizers'
  # runtime answering the coverage calls: one compile serves both.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Applies the project's warnings to one of our own targets (never to third-party code).
function(pseudo_avertissements cible)
  target_compile_options(${cible} PRIVATE ${PSEUDO_FLAGS_AVERTISSEMENTS})
endfunction()
