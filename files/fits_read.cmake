# Reading saved FITS frames back (the command-line tools measure and render them).
vesto_library(vesto_files_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/fits_reader.cpp LIBS vesto::cfitsio)
