# Sky frames: the sensor's picture sent in each camera's raw layout, the
# frame source the driver's cameras use.
vesto_library(vesto_sim_frames
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sky_frame_source.cpp
  LIBS vesto_sim vesto_sim_sky vesto_sim_encoders vesto_models vesto_register vesto_platform)
