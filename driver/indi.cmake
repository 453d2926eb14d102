# The INDI client: cameras, coolers and filter wheels behind an INDI server.
# Debian's libindi.pc names no libraries, so the client library is linked by
# name (its shared form needs nothing else).
find_library(VESTO_INDICLIENT NAMES indiclient REQUIRED)
find_path(VESTO_INDI_INCLUDE_DIR libindi/baseclient.h REQUIRED)
vesto_library(vesto_indi SOURCES ${CMAKE_CURRENT_LIST_DIR}/indi_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/indi_fits.cpp ${CMAKE_CURRENT_LIST_DIR}/indi_camera.cpp LIBS vesto_platform vesto::cfitsio Threads::Threads)
target_include_directories(vesto_indi SYSTEM PRIVATE ${VESTO_INDI_INCLUDE_DIR}
  ${VESTO_INDI_INCLUDE_DIR}/libindi)
target_link_libraries(vesto_indi PRIVATE ${VESTO_INDICLIENT})
