# Precompiled headers for the libraries: most of a source's compile time is
# spent parsing the standard library's and Qt's headers, which every source
# of a library includes alike.
#
# Only system headers go in, so that the generated header reads the same in
# every clone. The compiler cache hashes a precompiled header's checksum file
# instead of the header itself (which the compiler writes differently each
# time): it names what the header holds, and the compiler cache still hashes
# every header a source includes.
option(QUILLORY_PCH "Precompile the standard library's and Qt's headers for each library" ON)

set(QUILLORY_PCH_STD_HEADERS
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <functional> <map>
  <memory> <mutex> <optional> <set> <string> <string_view> <unordered_map> <unordered_set>
  <utility> <vector>)
set(QUILLORY_PCH_QT_HEADERS
  <QApplication> <QColor> <QFont> <QFontMetricsF> <QImage> <QKeyEvent> <QPainter>
  <QPainterPath> <QPointer> <QString> <QTimer> <QWidget>)

set(QUILLORY_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# quillory_precompile(<target> [QT] [TEST]): the standard headers, Qt's with
# QT, and the test framework's with TEST.
function(quillory_precompile target)
  if(NOT QUILLORY_PCH)
    return()
  endif()
  set(headers ${QUILLORY_PCH_STD_HEADERS})
  if("QT" IN_LIST ARGN)
    list(APPEND headers ${QUILLORY_PCH_QT_HEADERS})
  endif()
  if("TEST" IN_LIST ARGN)
    list(APPEND headers ${QUILLORY_PCH_TEST_HEADERS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  get_target_property(dir ${target} BINARY_DIR)
  string(SHA256 sum "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${headers}")
  file(CONFIGURE OUTPUT ${dir}/CMakeFiles/${target}.dir/cmake_pch.hxx.gch.sum CONTENT "${sum}\n")
endfunction()
