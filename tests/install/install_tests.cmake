# End-to-end tests of an installation: a staged `cmake --install` moved
# elsewhere, and the Debian package unpacked; each plays the bundled game with
# the installed binary. Both install the whole build tree, so they take turns.
set(install_test ${CMAKE_CURRENT_LIST_DIR}/install_test.sh)
add_test(NAME Install.StagedTreeRunsAfterMove
         COMMAND bash ${install_test} staged ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND})
add_test(NAME Install.DebianPackage
         COMMAND bash ${install_test} package ${PROJECT_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
set_tests_properties(Install.StagedTreeRunsAfterMove Install.DebianPackage PROPERTIES
                     ENVIRONMENT QV_APP_ID=${QV_APP_ID} RESOURCE_LOCK qv_install_tree)
