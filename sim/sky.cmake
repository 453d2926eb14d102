# The simulated sensor's picture, on its own so it can be tested and timed alone.
vesto_library(vesto_sim_sky SOURCES ${CMAKE_CURRENT_LIST_DIR}/sky_renderer.cpp)
