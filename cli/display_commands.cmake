# vesto-cli's commands on the display logic: debug lut, stats, render.
target_sources(vesto-cli PRIVATE ${CMAKE_CURRENT_LIST_DIR}/display_commands.cpp)
target_link_libraries(vesto-cli PRIVATE vesto_display vesto_files_read)
