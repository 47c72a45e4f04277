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

add_library(quillory_ui STATIC ${ui_sources})
target_include_directories(quillory_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quillory_ui PUBLIC quillory_kit PkgConfig::GRAPHVIZ ${GRAPHVIZ_DOT_LAYOUT})
