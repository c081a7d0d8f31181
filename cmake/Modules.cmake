# Helpers that embed a data file into a target, and turn one test folder into
# one test executable. Sources are globbed so that adding a file needs no edit here.

# pseudo_donnees(<cible> <fichier> <symbole>)
# Embeds a data file (a word list) into <cible> as `extern const std::string_view <symbole>`.
function(pseudo_donnees cible fichier symbole)
  set(sortie ${CMAKE_CURRENT_BINARY_DIR}/donnees/${symbole}.cpp)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${CMAKE_COMMAND} -DENTREE=${fichier} -DSORTIE=${sortie} -DSYMBOLE=${symbole}
            -P ${PROJECT_SOURCE_DIR}/cmake/Embarquer.cmake
    DEPENDS ${fichier} ${PROJECT_SOURCE_DIR}/cmake/Embarquer.cmake
    VERBATIM)
  target_sources(${cible} PRIVATE ${sortie})
endfunction()

# pseudo_tests(<dossier> <cibles liées>...)
# One GoogleTest executable per test folder, named test_<folder>; an
# application folder named like an engine one (tests/src/envoi, which runs the
# engine's pipeline over the real store) is test_appli_<folder>.
function(pseudo_tests dossier)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dossier}/*.cpp)
  if(NOT sources)
    return()
  endif()
  get_filename_component(nom ${dossier} NAME)
  set(cible test_${nom})
  if(TARGET ${cible})
    set(cible test_appli_${nom})
  endif()
  add_executable(${cible} ${sources})
  target_link_libraries(${cible} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${cible} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${cible} PRIVATE PSEUDO_DOSSIER_TESTS="${PROJECT_SOURCE_DIR}/tests")
  pseudo_avertissements(${cible})
  # Labelled with their program, so that one program's tests can be run alone.
  gtest_discover_tests(${cible} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${cible})
endfunction()
