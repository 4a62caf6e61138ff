# Helpers that keep each folder's build to one line, so that adding a source file
# never means editing a shared list.

# lw_library(<target> <folder> DEPS <libs...> [EXCLUDE <files...>])
# A static library of every .cpp under <folder>; an interface library while it has none.
function(lw_library target dir)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  foreach(x ${A_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${x})
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs} ${hdrs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_DEPS})
  endif()
endfunction()

# lw_test(<target> <folder> DEPS <libs...> [GUI])
# One GoogleTest program per tested folder; every test is registered with CTest on its own,
# so `ctest -j` runs them in parallel. GUI programs get a QApplication on the offscreen platform.
function(lw_test target dir)
  cmake_parse_arguments(A "GUI" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  if(A_GUI)
    target_link_libraries(${target} PRIVATE lw_test_support_gui)
  else()
    target_link_libraries(${target} PRIVATE lw_test_support)
  endif()
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  target_compile_definitions(${target} PRIVATE LW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               LW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Parameterised cases keep the names their generator gives; their values (raw bytes for a
  # struct) would otherwise be spliced into the test names and change from build to build.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
