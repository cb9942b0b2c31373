# The layer check: every #include "..." of a source file under SRC must name a
# file of its own layer or of a layer below it. The program's layers, top to
# bottom: app, screens, operations, datafile, bios, records. The toolkit sits
# under the screens (and so under app): forms, then terminal; the terminal
# layer includes nothing of the program. Each refused include is listed by file
# and line, and any refusal fails the check.
#
# Usage: cmake -DSRC=<source folder> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# What each layer may include besides itself.
set(BELOW_app screens operations datafile bios records forms terminal)
set(BELOW_screens operations datafile bios records forms terminal)
set(BELOW_operations datafile bios records)
set(BELOW_datafile bios records)
set(BELOW_bios records)
set(BELOW_records "")
set(BELOW_forms terminal)
set(BELOW_terminal "")
set(LAYERS app screens operations datafile bios records forms terminal)

# The layer a path below SRC belongs to (its folder, or the toolkit's folder
# under toolkit/), or "" when it belongs to none.
function(layer_of path out)
    string(REPLACE "/" ";" parts "${path}")
    list(LENGTH parts count)
    set(layer "")
    if(count GREATER 1)
        list(GET parts 0 layer)
        if(layer STREQUAL "toolkit" AND count GREATER 2)
            list(GET parts 1 layer)
        endif()
    endif()
    if(NOT layer IN_LIST LAYERS)
        set(layer "")
    endif()
    set(${out} "${layer}" PARENT_SCOPE)
endfunction()

if(NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "no source folder: ${SRC}")
endif()
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(refused "")
set(checked 0)
foreach(file IN LISTS files)
    layer_of("${file}" from)
    if(from STREQUAL "")
        string(APPEND refused "${file}: in no layer\n")
        continue()
    endif()
    file(STRINGS "${SRC}/${file}" lines)
    set(line_no 0)
    foreach(line IN LISTS lines)
        math(EXPR line_no "${line_no} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            continue()
        endif()
        set(target "${CMAKE_MATCH_1}")
        math(EXPR checked "${checked} + 1")
        if(NOT target MATCHES "/")
            continue()   # a file beside the includer: its own layer
        endif()
        layer_of("${target}" to)
        if(to STREQUAL "")
            string(APPEND refused "${file}:${line_no}: \"${target}\" is in no layer\n")
        elseif(NOT to STREQUAL from AND NOT to IN_LIST BELOW_${from})
            string(APPEND refused "${file}:${line_no}: ${from} includes ${to} (\"${target}\")\n")
        endif()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no include found under ${SRC}")
endif()
if(NOT refused STREQUAL "")
    message(FATAL_ERROR "includes against the layer order:\n${refused}")
endif()
message(STATUS "${checked} includes follow the layer order")
