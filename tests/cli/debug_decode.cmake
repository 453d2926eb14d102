# vesto-cli debug decode, run as a user would.
vesto_test(cli_debug_decode_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/debug_decode_test.cpp
  LIBS vesto_sim_encoders vesto_decoders)
target_compile_definitions(cli_debug_decode_test PRIVATE VESTO_CLI_PATH="$<TARGET_FILE:vesto-cli>")
add_dependencies(cli_debug_decode_test vesto-cli)
