# A library's headers are named by their room, "model/scenario.h", "window/widgets/label.h".
# tamvela_room gives a library exactly its own room as its public include folder, so that a file
# names only the headers of the libraries it links (itself, what it links, what they link
# PUBLIC) and the link graph says which room uses which. Exporting src/ instead would let any
# file include any room, linked or not.
#
#   tamvela_room(<target> <room>)
#       The room is the whole source folder of the calling CMakeLists.txt.
#   tamvela_room(<target> <room> LISTED_HEADERS)
#       The room holds only the headers <target> lists among its sources, with their
#       subfolders: for a folder that other libraries share (a header of their own in it, or a
#       subfolder that is a library of its own), whose headers must not come with <target>.
#       Called after the target's sources are all listed: a header listed later is not linked.
#
# The room is made of symbolic links in the build tree, beside the target, remade at every
# configure so that a header dropped from a library is gone from its room too.
function(tamvela_room target room)
    cmake_parse_arguments(PARSE_ARGV 2 arg "LISTED_HEADERS" "" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tamvela_room: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    set(root ${CMAKE_CURRENT_BINARY_DIR}/${target}_room)
    file(REMOVE_RECURSE ${root})
    if(arg_LISTED_HEADERS)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.h$")
        foreach(header IN LISTS sources)
            cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                OUTPUT_VARIABLE source)
            cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                OUTPUT_VARIABLE name)
            set(link ${root}/${room}/${name})
            cmake_path(GET link PARENT_PATH folder)
            file(MAKE_DIRECTORY ${folder})
            file(CREATE_LINK ${source} ${link} SYMBOLIC)
        endforeach()
    else()
        set(link ${root}/${room})
        cmake_path(GET link PARENT_PATH folder)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
