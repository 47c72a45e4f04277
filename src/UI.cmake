# quillory_ui: the controls and every subsystem that draws or lays out, over the Kit.
pkg_check_modules(GRAPHVIZ REQUIRED IMPORTED_TARGET libgvc libcgraph)
# The dot layout plug-in, added to each Graphviz context by hand.
find_library(GRAPHVIZ_DOT_LAYOUT gvplugin_dot_layout PATHS ${GRAPHVIZ_LIBRARY_DIRS} PATH_SUFFIXES graphviz REQUIRED)

set(ui_sources)
foreach(dir Controls Common Layout Actions Components Sync Debug)
  if(EXISTS ${PROJECT_SOURCE_DIR}/src/${dir})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND ui_sources ${dir_sources})
  endif()
endforeach()

# The dot helper is a program of its own (below).
list(FILTER ui_sources EXCLUDE REGEX "/Layout/DotHelper/")

add_library(quillory_ui STATIC ${ui_sources})
# The Kit's precompiled header holds the same headers, built with the same
# flags: one is built for both.
if(QUILLORY_PCH)
  target_precompile_headers(quillory_ui REUSE_FROM quillory_kit)
endif()
# These share a file-scope name with a neighbour.
quillory_batch_library(quillory_ui ALONE Components/GraphView/GraphVertexViewController.cpp
  Components/MainWindow/MainWindowController.cpp Components/MainWindow/Preferences.cpp)
target_include_directories(quillory_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quillory_ui PUBLIC quillory_kit PkgConfig::GRAPHVIZ ${GRAPHVIZ_DOT_LAYOUT})

# quillory-dot: a dot layout in a process of its own, so that one nobody
# waits for can be killed (Layout/DotLayoutProcess.h). Built with the
# program and found beside it.
add_executable(quillory-dot ${PROJECT_SOURCE_DIR}/src/Layout/DotHelper/main.cpp
  ${PROJECT_SOURCE_DIR}/src/Layout/DotLayout.cpp ${PROJECT_SOURCE_DIR}/src/Layout/DotLayoutWire.cpp)
target_include_directories(quillory-dot PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quillory-dot PRIVATE PkgConfig::GRAPHVIZ ${GRAPHVIZ_DOT_LAYOUT})
add_dependencies(quillory_ui quillory-dot)
