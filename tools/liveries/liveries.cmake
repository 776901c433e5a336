# Our livery generator: the custom liveries' recolourable bike and rider
# sources, the two fonts of glyph codes (FreeType, DejaVu Sans Bold) and the
# bikes' logo areas, and the lint that reads them back through the game's
# livery loaders. Its library serves the data generator (which writes and
# lints the files), the tests and the fuzz seeds; velkor_liveries
# write|lint. velkor_livery builds a livery through the game's code on the
# headless device and writes its pictures.
add_library(velkor_livery_gen_lib OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/liveries/livery_glyphs.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/liveries/livery_sources.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/liveries/livery_data.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/liveries/livery_lint.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/liveries/livery_pictures.cpp)
target_include_directories(velkor_livery_gen_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velkor_livery_gen_lib PUBLIC PkgConfig::FREETYPE)
target_link_libraries(velkor_datagen PRIVATE velkor_livery_gen_lib)
add_executable(velkor_liveries ${CMAKE_CURRENT_SOURCE_DIR}/liveries/main.cpp)
target_link_libraries(velkor_liveries PRIVATE velkor_livery_gen_lib velkor_game velkor_platform)
set_target_properties(velkor_liveries PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_executable(velkor_livery ${CMAKE_CURRENT_SOURCE_DIR}/liveries/livery_tool.cpp)
target_link_libraries(velkor_livery PRIVATE velkor_livery_gen_lib velkor_gl_pictures velkor_game velkor_platform)
set_target_properties(velkor_livery PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(velkor_livery sample_data)
