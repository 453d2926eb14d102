# Raw frame decoding, one shared library in the bin folder: the eight channel
# decoders and the two resampling operations are exported by name with C
# linkage (decoders_c.h); everything else exported carries VESTO_DECODERS_API.
add_library(vesto_decoders SHARED
  ${CMAKE_CURRENT_LIST_DIR}/decoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decoders_c.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nvx42_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nvx42l_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nvx34pro_decoder.cpp)
target_link_libraries(vesto_decoders PUBLIC vesto_options vesto::opencv)
set_target_properties(vesto_decoders PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
# The sample loops are written for the vectoriser, which -O2 keeps to trivial loops.
target_compile_options(vesto_decoders PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
