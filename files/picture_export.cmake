# The shown picture as BMP or JPEG (OpenCV's encoders), without Qt.
vesto_library(vesto_picture_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_export.cpp
  LIBS vesto::opencv vesto_platform)
