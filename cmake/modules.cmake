# Helpers that keep the per-layer libraries and their link group in one place.

set(RW_LAYERS rw_app rw_operations rw_datafile rw_bios rw_screens rw_forms rw_terminal)

# rw_module(NAME DIR [EXCLUDE file...]): a static library of every .cpp in DIR.
function(rw_module name dir)
    cmake_parse_arguments(RW "" "" "EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    foreach(ex IN LISTS RW_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "/${ex}$")
    endforeach()
    if(NOT srcs)
        set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

# rw_link_layers(TARGET): link every layer as one group.
function(rw_link_layers target)
    list(JOIN RW_LAYERS "," joined)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>" PkgConfig::TOMLPP)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()

function(rw_link_program target)
    rw_link_layers(${target})
endfunction()
