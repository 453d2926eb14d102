# Third-party libraries, all from Debian's packages. Their include folders are
# SYSTEM so that their warnings stay out of ours.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Debian's small OpenCV packages (core, imgproc, imgcodecs) ship no CMake
# config file, so the headers and libraries are found directly.
find_path(VESTO_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(vesto_opencv INTERFACE)
target_include_directories(vesto_opencv SYSTEM INTERFACE ${VESTO_OPENCV_INCLUDE_DIR})
foreach(module core imgproc imgcodecs)
  find_library(VESTO_OPENCV_${module} NAMES opencv_${module} REQUIRED)
  target_link_libraries(vesto_opencv INTERFACE ${VESTO_OPENCV_${module}})
endforeach()
add_library(vesto::opencv ALIAS vesto_opencv)

pkg_check_modules(CFITSIO REQUIRED IMPORTED_TARGET cfitsio)
add_library(vesto::cfitsio ALIAS PkgConfig::CFITSIO)

if(VESTO_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
  set(CMAKE_AUTOMOC ON)
endif()

if(VESTO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VESTO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
