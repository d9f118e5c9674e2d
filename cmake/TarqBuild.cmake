# Builds one flavour of TARQ from the shared sources.
#
# Each subsystem folder under src/ becomes one static library per flavour;
# the links below run one way only, from the shell at the top down to the
# platform at the bottom. The numeric core links nothing.

include(CheckCXXCompilerFlag)

# The hardening of a distribution's package, for the flags this compiler
# takes: a stack protector, stack clash protection, CET branch protection
# and a read-only relocation table bound at start-up. FORTIFY needs an
# optimised build and adds nothing under the sanitizers, and it is left to
# the distribution's flags when they set it.
set(TARQ_HARDENING_COMPILE "")
set(TARQ_HARDENING_LINK "")
if(TARQ_HARDEN)
  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TARQ_HAS${flag}" has)
    check_cxx_compiler_flag(${flag} ${has})
    if(${has})
      list(APPEND TARQ_HARDENING_COMPILE ${flag})
    endif()
  endforeach()
  if(NOT TARQ_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    list(APPEND TARQ_HARDENING_COMPILE
         $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  list(APPEND TARQ_HARDENING_LINK LINKER:-z,relro LINKER:-z,now)
endif()

function(tarq_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wpedantic ${TARQ_HARDENING_COMPILE})
  target_link_options(${target} PRIVATE ${TARQ_HARDENING_LINK})
  target_compile_definitions(${target} PRIVATE TARQ_VERSION="${PROJECT_VERSION}")
  if(TARQ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TARQ_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The layers and what each may use, from the one table of src/layers.txt.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/layers.txt)
file(STRINGS ${PROJECT_SOURCE_DIR}/src/layers.txt TARQ_LAYER_ROWS REGEX "^[a-z]+:")
set(TARQ_SUBSYSTEMS "")
foreach(row IN LISTS TARQ_LAYER_ROWS)
  string(REGEX MATCH "^[a-z]+" sub "${row}")
  string(REGEX REPLACE "^[a-z]+:[ ]*" "" deps "${row}")
  separate_arguments(deps UNIX_COMMAND "${deps}")
  list(APPEND TARQ_SUBSYSTEMS ${sub})
  set(TARQ_DEPS_${sub} ${deps})
endforeach()

function(tarq_add_build name extended)
  foreach(sub IN LISTS TARQ_SUBSYSTEMS)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp)
    add_library(${name}_${sub} STATIC ${srcs})
    target_include_directories(${name}_${sub} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${name}_${sub} PUBLIC TARQ_EXTENDED=${extended})
    tarq_set_options(${name}_${sub})
    foreach(dep IN LISTS TARQ_DEPS_${sub})
      target_link_libraries(${name}_${sub} PUBLIC ${name}_${dep})
    endforeach()
  endforeach()
  target_link_libraries(${name}_platform PUBLIC PkgConfig::PNG)
  target_link_libraries(${name}_export PUBLIC Threads::Threads)
  # The report figure: cairo's surfaces, fontconfig for its font, libpng.
  # cairo and fontconfig are loaded with dlopen at the first figure: their
  # headers only.
  target_include_directories(${name}_figure SYSTEM PRIVATE ${CAIRO_INCLUDE_DIRS}
                             ${FONTCONFIG_INCLUDE_DIRS})
  target_link_libraries(${name}_figure PUBLIC PkgConfig::PNG ${CMAKE_DL_LIBS})
  target_link_libraries(${name}_analysis PUBLIC TarqArb Threads::Threads)
  # The root finder never reads errno; without it sqrt is one instruction.
  # The results are the same to the bit.
  target_compile_options(${name}_numeric PRIVATE -fno-math-errno)
  # Only src/platform/window/ reads this macro: it is a feature of the
  # machine, not of the float build.
  # SDL2 is loaded with dlopen when a window opens: its headers only.
  if(SDL2_FOUND)
    target_include_directories(${name}_platform PRIVATE ${SDL2_INCLUDE_DIRS})
    target_compile_definitions(${name}_platform PRIVATE TARQ_HAVE_SDL2=1)
    target_link_libraries(${name}_platform PRIVATE ${CMAKE_DL_LIBS})
  endif()

  add_executable(${name} ${PROJECT_SOURCE_DIR}/src/main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_shell)
  tarq_set_options(${name})

  if(TARQ_TESTS)
    file(GLOB support_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
    add_library(${name}_testsupport STATIC ${support_srcs})
    target_include_directories(${name}_testsupport PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name}_testsupport PUBLIC ${name}_shell GTest::gtest)
    target_compile_definitions(${name}_testsupport PUBLIC
      TARQ_BINARY="$<TARGET_FILE:${name}>"
      TARQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    tarq_set_options(${name}_testsupport)
    foreach(sub IN LISTS TARQ_SUBSYSTEMS)
      file(GLOB_RECURSE test_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${sub}/*.cpp)
      if(test_srcs)
        add_executable(${name}_test_${sub} ${test_srcs})
        set_target_properties(${name}_test_${sub} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
        target_link_libraries(${name}_test_${sub} PRIVATE ${name}_testsupport GTest::gtest_main)
        add_dependencies(${name}_test_${sub} ${name})
        tarq_set_options(${name}_test_${sub})
        gtest_discover_tests(${name}_test_${sub} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
          PROPERTIES ENVIRONMENT "TARQ_TEST=1")
      endif()
    endforeach()
  endif()

  if(TARQ_BENCH)
    file(GLOB bench_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
    foreach(src IN LISTS bench_srcs)
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${name}_bench_${stem} ${src})
      set_target_properties(${name}_bench_${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
      target_link_libraries(${name}_bench_${stem} PRIVATE ${name}_shell benchmark::benchmark)
      # The start-up benchmark runs the program itself.
      target_compile_definitions(${name}_bench_${stem} PRIVATE TARQ_BINARY="$<TARGET_FILE:${name}>"
        TARQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      target_link_libraries(${name}_bench_${stem} PRIVATE util)
      tarq_set_options(${name}_bench_${stem})
    endforeach()
  endif()
endfunction()
