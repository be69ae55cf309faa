# A shared library that exports every Lua entry the binding resolves except
# luaL_gsub, so the script suite can load a library with one entry missing.
# The names come from the binding's own entry list.
if(NOT TARGET script_tests)
  return()
endif()

set(binding_header_file ${PROJECT_SOURCE_DIR}/src/script/lua_api.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${binding_header_file})
file(READ ${binding_header_file} binding_header)
string(REGEX MATCHALL "\n  X\\([A-Za-z_]+," entry_lines "${binding_header}")
set(missing_entry_source "/* Generated: every Lua 5.1 entry but luaL_gsub, as dummies. */\n")
foreach(line IN LISTS entry_lines)
  string(REGEX REPLACE "^\n  X\\(([A-Za-z_]+),$" "\\1" entry "${line}")
  if(NOT entry STREQUAL "luaL_gsub")
    string(APPEND missing_entry_source "void ${entry}(void) {}\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/missing_entry_lua.c
     CONTENT "${missing_entry_source}" @ONLY)

add_library(qv_missing_entry_lua SHARED ${CMAKE_CURRENT_BINARY_DIR}/missing_entry_lua.c)
add_dependencies(script_tests qv_missing_entry_lua)
target_compile_definitions(script_tests PRIVATE
    QV_MISSING_ENTRY_LIBRARY="$<TARGET_FILE:qv_missing_entry_lua>")
