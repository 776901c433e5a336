# Our bike generator: nine bike models (mesh, bounds, pivots), the shared
# bike textures, the cockpit view's files and the shadow meshes, made from
# code; the lint that reads them back through the game's readers; the
# headless views of each model. Its library serves the data generator
# (bikes_2002/ in the bike archive) and the tests; velkor_bikes FOLDER
# writes the files, velkor_bikes lint checks the sample data, velkor_bikes
# views FOLDER draws each model from the top and the side.
add_library(velkor_bikes_lib OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/bikes/shape_kit.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/bike_model.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/bike_paint.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/bike_textures.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/cockpit_model.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/shadow_meshes.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/bike_files.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/volume_check.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/bike_lint.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/bike_corpus.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/bikes/bike_views.cpp)
target_include_directories(velkor_bikes_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velkor_bikes_lib PUBLIC velkor_gl_pictures)
add_executable(velkor_bikes ${CMAKE_CURRENT_SOURCE_DIR}/bikes/main.cpp)
target_link_libraries(velkor_bikes PRIVATE velkor_bikes_lib velkor_bike_params_lib velkor_circuit_lib velkor_track_collision_lib
                                           velkor_mesh_writer_lib velkor_texture_writer_lib velkor_game velkor_platform)
set_target_properties(velkor_bikes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(velkor_bikes sample_data)
target_link_libraries(velkor_datagen PRIVATE velkor_bikes_lib)
