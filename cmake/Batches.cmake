# Sources compile in batches of sixteen files of one folder, so that the
# headers and templates they share are compiled once a batch: names at file
# scope, anonymous namespaces included, must be unique within a folder. A
# source with compile definitions of its own compiles alone. A batch of
# sixteen compiles a tenth to a fifth faster than two of eight, library and
# test sources alike.
option(QUILLORY_UNITY_TESTS "Compile each test folder's sources in batches" ON)
option(QUILLORY_UNITY_LIBS "Compile each library folder's sources in batches" ON)

# quillory_batches(<target> <base> <sources> <size> <out>): writes the batches
# of `sources` (per folder, in their sorted order, `size` to a batch) into the
# build folder and answers them in `out`; the batched sources become headers.
# Each batch names its sources relative to `base`, an include folder of the
# target, so that the compiler cache finds a batch compiled in another clone.
function(quillory_batches target base sources size out)
  list(SORT sources)
  set(folders)
  foreach(source ${sources})
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(definitions)
      continue()
    endif()
    file(RELATIVE_PATH relative ${base} ${source})
    get_filename_component(folder ${relative} DIRECTORY)
    string(REPLACE "/" "_" tag "_${folder}")
    list(APPEND folders ${tag})
    list(APPEND "files${tag}" ${relative})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(batches)
  foreach(tag ${folders})
    set(text "")
    set(count 0)
    set(index 0)
    # A last, empty name closes the last batch.
    foreach(relative ${files${tag}} "")
      if(relative)
        string(APPEND text "#include \"${relative}\"\n")
        math(EXPR count "${count} + 1")
      endif()
      if(count EQUAL size OR (NOT relative AND count GREATER 0))
        set(batch ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}${tag}_${index}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
        list(APPEND batches ${batch})
        set(text "")
        set(count 0)
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
    list(TRANSFORM files${tag} PREPEND ${base}/)
    set_source_files_properties(${files${tag}} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# quillory_batch_library(<target> [ALONE <source>...]): batches a library's
# sources (under src/) when QUILLORY_UNITY_LIBS is on; the ALONE sources
# (paths under src/; a path ending in "/" names a folder's) clash with a
# neighbour in a batch or change too often to be batched and compile alone, and
# so does each source with a type alias at file scope (`using C = ...`,
# which sources name alike).
function(quillory_batch_library target)
  if(NOT QUILLORY_UNITY_LIBS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" ALONE)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  foreach(alone ${arg_ALONE})
    if(alone MATCHES "/$")
      list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${alone}")
    else()
      list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${alone})
    endif()
  endforeach()
  foreach(source ${sources})
    file(STRINGS ${source} alias REGEX "^using [A-Za-z_][A-Za-z_0-9]* = " LIMIT_COUNT 1)
    if(alias)
      list(REMOVE_ITEM sources ${source})
    endif()
  endforeach()
  quillory_batches(${target} ${PROJECT_SOURCE_DIR}/src "${sources}" 16 batches)
  # The batched sources leave the library rather than become headers, so
  # that another target compiling one of them still does.
  set(batched)
  foreach(source ${sources})
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(NOT definitions)
      list(APPEND batched ${source})
    endif()
  endforeach()
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY OFF)
  get_target_property(all ${target} SOURCES)
  list(REMOVE_ITEM all ${batched})
  set_property(TARGET ${target} PROPERTY SOURCES ${all} ${batches})
endfunction()
