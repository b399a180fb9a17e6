# The dataset with cached updates and its item model, part of korva_db.
# Display formats (number and date pictures) are shared with the grid and the report engine.
target_sources(korva_db PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Dataset.cpp ${CMAKE_CURRENT_LIST_DIR}/DatasetModel.cpp)
target_link_libraries(korva_db PRIVATE korva_display_format)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/DatasetTests.cpp)
  # The model tests also put the model under the grid it serves.
  korva_add_test(korva_dataset_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DatasetTests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/DatasetModelTests.cpp
    LIBS korva_db korva_grid korva_report_db korva_ui)
endif()
