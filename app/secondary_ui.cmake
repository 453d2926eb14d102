# The About box and the unused grid window, beside the main window.
if(VESTO_BUILD_GUI)
  vesto_library(vesto_app_secondary_ui
    SOURCES form_about.cpp form11.cpp
    LIBS vesto_appcore Qt6::Widgets)
endif()
