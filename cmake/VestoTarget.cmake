# Common compile options for every target of ours.
add_library(vesto_options INTERFACE)
target_compile_options(vesto_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(VESTO_WERROR)
  target_compile_options(vesto_options INTERFACE -Werror)
endif()
if(VESTO_SANITIZE)
  string(REPLACE ";" "," _vesto_san "${VESTO_SANITIZE}")
  target_compile_options(vesto_options INTERFACE -fsanitize=${_vesto_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vesto_options INTERFACE -fsanitize=${_vesto_san})
endif()
if(VESTO_BUILD_FUZZ)
  # Coverage for libFuzzer in every library; the harnesses add its main().
  target_compile_options(vesto_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_include_directories(vesto_options INTERFACE ${PROJECT_SOURCE_DIR})

# vesto_library(name SOURCES ... LIBS ...): one static library per subsystem folder.
function(vesto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC vesto_options ${ARG_LIBS})
endfunction()
