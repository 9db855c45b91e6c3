# tavoro_layer(<library> <folder>)
# The library of one folder of the source tree. Its files include by folder
# ("platform/Cp932.h"), and a folder is found only through a library that owns
# it: the library sees its own folder and, through the libraries it links,
# the folders below it. A file that includes from a layer above its own fails
# to build, since no include path leads there.
function(tavoro_layer library folder)
    add_library(${library} STATIC)
    set(root ${CMAKE_BINARY_DIR}/layers/${library})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${library} PUBLIC ${root})
endfunction()
