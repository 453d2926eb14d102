# The camera's side of raw frame decoding: one raw layout per decoding
# operation, kept beside the decoders whose tables it shares.
vesto_library(vesto_sim_encoders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/raw_encoders.cpp
  LIBS vesto_decoders vesto_register)
