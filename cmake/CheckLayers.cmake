# The layer check: fails the build when an #include crosses the layer rules.
#
#  - A core file includes only QtCore, the standard library, the C libraries
#    named in _core_c_headers below and other core folders.
#  - Inside core and inside ui a folder includes only itself and folders listed
#    before it (CORE_FOLDERS, UI_FOLDERS, in layer order); ui may include any
#    core folder; core never includes ui.
#  - No two folders include each other.
#  - Nothing outside app/, cli/ and datapurge/ includes them; they do not
#    include each other, except that app includes cli (the running calendar
#    runs the commands tellaro-cli hands to it).
#
# Every .h and .cpp under src/core and src/ui is read (headers too), plus the
# leaves for the last rule. Run with
#   -DSOURCE_ROOT=<src> -DQTCORE_DIR=<QtCore include dir>
#   -DCORE_FOLDERS=a;b -DUI_FOLDERS=c;d

cmake_policy(VERSION 3.25)

# C and system headers a core file may use (emmintrin.h: the compiler's own
# SSE2 intrinsics).
set(_core_c_headers
    "^sodium\\.h$" "^curl/curl\\.h$" "^libical/ical\\.h$" "^qt6keychain/keychain\\.h$" "^sys/[a-z]+\\.h$" "^(unistd|fcntl|errno|signal|pwd)\\.h$"
    "^emmintrin\\.h$")

foreach(v SOURCE_ROOT QTCORE_DIR CORE_FOLDERS UI_FOLDERS)
    if(NOT ${v})
        message(FATAL_ERROR "CheckLayers.cmake: ${v} not set")
    endif()
endforeach()

set(_leaves app cli datapurge)
set(_bad "")
set(_edges "")

# Position of a folder ("core/store") in its side's order, or -1.
function(_layer_rank folder out)
    string(REGEX MATCH "^(core|ui)/([^/]+)$" _m "${folder}")
    set(_r -1)
    if(CMAKE_MATCH_1 STREQUAL "core")
        list(FIND CORE_FOLDERS "${CMAKE_MATCH_2}" _r)
    elseif(CMAKE_MATCH_1 STREQUAL "ui")
        list(FIND UI_FOLDERS "${CMAKE_MATCH_2}" _r)
    endif()
    set(${out} ${_r} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${SOURCE_ROOT}"
     "${SOURCE_ROOT}/core/*.h" "${SOURCE_ROOT}/core/*.cpp"
     "${SOURCE_ROOT}/ui/*.h" "${SOURCE_ROOT}/ui/*.cpp"
     "${SOURCE_ROOT}/app/*.h" "${SOURCE_ROOT}/app/*.cpp"
     "${SOURCE_ROOT}/cli/*.h" "${SOURCE_ROOT}/cli/*.cpp"
     "${SOURCE_ROOT}/datapurge/*.h" "${SOURCE_ROOT}/datapurge/*.cpp")

foreach(f ${_files})
    string(REGEX MATCH "^([^/]+)/([^/]+)" _fm "${f}")
    set(_side "${CMAKE_MATCH_1}")
    if(_side STREQUAL "core" OR _side STREQUAL "ui")
        set(_from "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        _layer_rank("${_from}" _from_rank)
        if(_from_rank LESS 0)
            list(APPEND _bad "${f}: folder ${_from} is not in the layer order of src/CMakeLists.txt")
            continue()
        endif()
    else()
        set(_from "${_side}")
    endif()

    file(STRINGS "${SOURCE_ROOT}/${f}" _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${_lines})
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
            set(hdr "${CMAKE_MATCH_1}")
            if(NOT _side STREQUAL "core")
                continue()
            endif()
            set(_ok FALSE)
            if(hdr MATCHES "^QtCore/" OR (hdr MATCHES "^Q" AND NOT hdr MATCHES "/"
                                          AND EXISTS "${QTCORE_DIR}/${hdr}"))
                set(_ok TRUE)
            elseif(hdr MATCHES "^[a-z_]+$") # the C++ standard library
                set(_ok TRUE)
            else()
                foreach(re ${_core_c_headers})
                    if(hdr MATCHES "${re}")
                        set(_ok TRUE)
                    endif()
                endforeach()
            endif()
            if(NOT _ok)
                list(APPEND _bad "${f}: <${hdr}> is not QtCore, the standard library or an allowed C library")
            endif()
            continue()
        endif()
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            continue()
        endif()
        set(hdr "${CMAKE_MATCH_1}")
        if(NOT hdr MATCHES "^([^/]+)/([^/]+)/")
            if(hdr MATCHES "^(app|cli|datapurge)/" )
                set(_to "${CMAKE_MATCH_1}")
            else()
                list(APPEND _bad "${f}: \"${hdr}\" is not written from src/ (folder/file.h)")
                continue()
            endif()
        else()
            set(_to "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
            if(CMAKE_MATCH_1 MATCHES "^(app|cli|datapurge)$")
                set(_to "${CMAKE_MATCH_1}")
            endif()
        endif()
        if(_to STREQUAL _from)
            continue()
        endif()
        list(APPEND _edges "${_from}>${_to}")
        if(_to IN_LIST _leaves AND NOT (_from STREQUAL "app" AND _to STREQUAL "cli"))
            list(APPEND _bad "${f}: includes \"${hdr}\": nothing may include ${_to}/")
        elseif(_side STREQUAL "core" AND NOT _to MATCHES "^core/")
            list(APPEND _bad "${f}: includes \"${hdr}\": core includes only core")
        elseif(_from MATCHES "^(core|ui)/" AND _to MATCHES "^(core|ui)/")
            _layer_rank("${_to}" _to_rank)
            string(REGEX MATCH "^[^/]+" _to_side "${_to}")
            if(_to_rank LESS 0)
                list(APPEND _bad "${f}: includes \"${hdr}\" from unknown folder ${_to}")
            elseif(_to_side STREQUAL _side AND _to_rank GREATER _from_rank)
                list(APPEND _bad "${f}: includes \"${hdr}\": ${_from} may include only folders before it, not ${_to}")
            endif()
        endif()
    endforeach()
endforeach()

# Two folders that include each other.
list(REMOVE_DUPLICATES _edges)
foreach(e ${_edges})
    string(REPLACE ">" ";" _pair "${e}")
    list(GET _pair 0 _a)
    list(GET _pair 1 _b)
    if("${_b}>${_a}" IN_LIST _edges AND _a STRLESS _b)
        list(APPEND _bad "${_a} and ${_b} include each other")
    endif()
endforeach()

if(_bad)
    list(JOIN _bad "\n  " _msg)
    message(FATAL_ERROR "Includes that cross the layer rules:\n  ${_msg}")
endif()
