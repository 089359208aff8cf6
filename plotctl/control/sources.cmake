# The plot control class. Built as a static library so that its tests can link it
# directly; the vistel4 module links it and serves the class through controlCreator.
add_library(vistel4_control STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CVistel4Ctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vistel4Properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vistel4Methods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vistel4Members.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotPersistence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotPainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyBag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OleColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotWidget.cpp)
target_include_directories(vistel4_control PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vistel4_control PUBLIC vistel4_objects comlite vistel4_canvas vistel4_draw
                                             Qt6::Widgets)
target_link_libraries(vistel4_control PRIVATE vorn_fileio)
set_target_properties(vistel4_control PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)

target_sources(vistel4 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ControlClass.cpp)
target_link_libraries(vistel4 PRIVATE vistel4_control)

# What a host needs to talk to the control: its identifiers and extra interfaces.
add_library(vistel4_control_interfaces INTERFACE)
target_include_directories(vistel4_control_interfaces INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vistel4_control_interfaces INTERFACE comlite)
