# vesto-cli debug decode: the raw frame decoders on a file.
target_sources(vesto-cli PRIVATE ${CMAKE_CURRENT_LIST_DIR}/debug_decode.cpp)
target_link_libraries(vesto-cli PRIVATE vesto_decoders vesto_register)
