/*
 * Declares the Lua 5.1 API as bound at run time. One X-macro list, QV_LUA_ENTRIES, names every
 * entry with its signature, and the same list expands into the function-pointer members of
 * LuaEntries and into the entry count here, and into the name table and the resolution code in
 * lua_api.cpp. Callers load the library with LoadLuaLibrary and then call through lua51; until
 * then every member is null. The constants and opaque types replace lua.h and must carry Lua 5.1's
 * values, because they are handed straight to the library, and the free functions at the end
 * rebuild the lua.h macros of those names on top of the table.
 */
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// The Lua 5.1 C API as the host sees it: the library is opened at run time,
// so every entry is a pointer in one process-wide table filled by name.
// These are our own declarations of the types the entries use; the system's
// lua.h is not included because its function declarations would clash with
// the table.

struct lua_State;
// As an incomplete type its fields can't be read through these declarations; only pointers to it
// pass to lua_getstack, lua_getinfo, lua_getlocal, lua_setlocal and hooks.
struct lua_Debug;
// Incomplete as well, so no luaL_Buffer object can be defined from this header alone; the luaL_
// buffer entries accept only a pointer to one.
struct luaL_Buffer;

using lua_Number = double;
using lua_Integer = std::ptrdiff_t;
using lua_CFunction = int (*)(lua_State*);
using lua_Reader = const char* (*)(lua_State*, void*, std::size_t*);
using lua_Writer = int (*)(lua_State*, const void*, std::size_t, void*);
using lua_Alloc = void* (*)(void*, void*, std::size_t, std::size_t);
using lua_Hook = void (*)(lua_State*, lua_Debug*);

// Must keep Lua 5.1's layout, a name then a function, since luaL_register walks an array of these
// inside the library; by Lua's convention such an array ends with an entry whose name is null.
struct luaL_Reg {
  const char* name;
  lua_CFunction func;
};

// Passed as nresults to lua_pcall or lua_call to keep every value the chunk returns, as
// luaL_dofile and luaL_dostring do.
inline constexpr int LUA_MULTRET = -1;
// Pseudo-indices, not stack slots: the library recognises these exact values, so they must equal
// Lua 5.1's.
inline constexpr int LUA_REGISTRYINDEX = -10000;
inline constexpr int LUA_ENVIRONINDEX = -10001;
// lua_getglobal reads through this one, and lua_upvalueindex counts down below it, so upvalue 1 is
// -10003 and upvalue 2 is -10004.
inline constexpr int LUA_GLOBALSINDEX = -10002;
// Type tags as lua_type returns them, in Lua 5.1's numbering; only the tags the host tests are
// declared, so 1, 2, 3, 7 and 8 have no name here.
inline constexpr int LUA_TNIL = 0;
inline constexpr int LUA_TSTRING = 4;
inline constexpr int LUA_TTABLE = 5;
inline constexpr int LUA_TFUNCTION = 6;

// Every entry the binding resolves, in resolution order, with the signature
// of the Lua 5.1 headers: X(name, result type, parameter list).
#define QV_LUA_ENTRIES(X)                                                                       \
  X(lua_newstate, lua_State*, (lua_Alloc f, void* ud))                                          \
  X(lua_close, void, (lua_State * L))                                                           \
  X(lua_newthread, lua_State*, (lua_State * L))                                                 \
  X(lua_atpanic, lua_CFunction, (lua_State * L, lua_CFunction panicf))                          \
  X(lua_gettop, int, (lua_State * L))                                                           \
  X(lua_settop, void, (lua_State * L, int idx))                                                 \
  X(lua_pushvalue, void, (lua_State * L, int idx))                                              \
  X(lua_remove, void, (lua_State * L, int idx))                                                 \
  X(lua_insert, void, (lua_State * L, int idx))                                                 \
  X(lua_replace, void, (lua_State * L, int idx))                                                \
  X(lua_checkstack, int, (lua_State * L, int sz))                                               \
  X(lua_xmove, void, (lua_State * from, lua_State * to, int n))                                 \
  X(lua_isnumber, int, (lua_State * L, int idx))                                                \
  X(lua_isstring, int, (lua_State * L, int idx))                                                \
  X(lua_iscfunction, int, (lua_State * L, int idx))                                             \
  X(lua_isuserdata, int, (lua_State * L, int idx))                                              \
  X(lua_type, int, (lua_State * L, int idx))                                                    \
  X(lua_typename, const char*, (lua_State * L, int tp))                                         \
  X(lua_equal, int, (lua_State * L, int idx1, int idx2))                                        \
  X(lua_rawequal, int, (lua_State * L, int idx1, int idx2))                                     \
  X(lua_lessthan, int, (lua_State * L, int idx1, int idx2))                                     \
  X(lua_tonumber, lua_Number, (lua_State * L, int idx))                                         \
  X(lua_tointeger, lua_Integer, (lua_State * L, int idx))                                       \
  X(lua_toboolean, int, (lua_State * L, int idx))                                               \
  X(lua_tolstring, const char*, (lua_State * L, int idx, std::size_t* len))                     \
  X(lua_objlen, std::size_t, (lua_State * L, int idx))                                          \
  X(lua_tocfunction, lua_CFunction, (lua_State * L, int idx))                                   \
  X(lua_touserdata, void*, (lua_State * L, int idx))                                            \
  X(lua_tothread, lua_State*, (lua_State * L, int idx))                                         \
  X(lua_topointer, const void*, (lua_State * L, int idx))                                       \
  X(lua_pushnil, void, (lua_State * L))                                                         \
  X(lua_pushnumber, void, (lua_State * L, lua_Number n))                                        \
  X(lua_pushinteger, void, (lua_State * L, lua_Integer n))                                      \
  X(lua_pushlstring, void, (lua_State * L, const char* s, std::size_t l))                       \
  X(lua_pushstring, void, (lua_State * L, const char* s))                                       \
  X(lua_pushvfstring, const char*, (lua_State * L, const char* fmt, std::va_list argp))         \
  X(lua_pushfstring, const char*, (lua_State * L, const char* fmt, ...))                        \
  X(lua_pushcclosure, void, (lua_State * L, lua_CFunction fn, int n))                           \
  X(lua_pushboolean, void, (lua_State * L, int b))                                              \
  X(lua_pushlightuserdata, void, (lua_State * L, void* p))                                      \
  X(lua_pushthread, int, (lua_State * L))                                                       \
  X(lua_gettable, void, (lua_State * L, int idx))                                               \
  X(lua_getfield, void, (lua_State * L, int idx, const char* k))                                \
  X(lua_rawget, void, (lua_State * L, int idx))                                                 \
  X(lua_rawgeti, void, (lua_State * L, int idx, int n))                                         \
  X(lua_createtable, void, (lua_State * L, int narr, int nrec))                                 \
  X(lua_newuserdata, void*, (lua_State * L, std::size_t sz))                                    \
  X(lua_getmetatable, int, (lua_State * L, int objindex))                                       \
  X(lua_getfenv, void, (lua_State * L, int idx))                                                \
  X(lua_settable, void, (lua_State * L, int idx))                                               \
  X(lua_setfield, void, (lua_State * L, int idx, const char* k))                                \
  X(lua_rawset, void, (lua_State * L, int idx))                                                 \
  X(lua_rawseti, void, (lua_State * L, int idx, int n))                                         \
  X(lua_setmetatable, int, (lua_State * L, int objindex))                                       \
  X(lua_setfenv, int, (lua_State * L, int idx))                                                 \
  X(lua_call, void, (lua_State * L, int nargs, int nresults))                                   \
  X(lua_pcall, int, (lua_State * L, int nargs, int nresults, int errfunc))                      \
  X(lua_cpcall, int, (lua_State * L, lua_CFunction func, void* ud))                             \
  X(lua_load, int, (lua_State * L, lua_Reader reader, void* dt, const char* chunkname))         \
  X(lua_dump, int, (lua_State * L, lua_Writer writer, void* data))                              \
  X(lua_yield, int, (lua_State * L, int nresults))                                              \
  X(lua_resume, int, (lua_State * L, int narg))                                                 \
  X(lua_status, int, (lua_State * L))                                                           \
  X(lua_gc, int, (lua_State * L, int what, int data))                                           \
  X(lua_error, int, (lua_State * L))                                                            \
  X(lua_next, int, (lua_State * L, int idx))                                                    \
  X(lua_concat, void, (lua_State * L, int n))                                                   \
  X(lua_getallocf, lua_Alloc, (lua_State * L, void** ud))                                       \
  X(lua_setallocf, void, (lua_State * L, lua_Alloc f, void* ud))                                \
  X(lua_getstack, int, (lua_State * L, int level, lua_Debug* ar))                               \
  X(lua_getinfo, int, (lua_State * L, const char* what, lua_Debug* ar))                         \
  X(lua_getlocal, const char*, (lua_State * L, const lua_Debug* ar, int n))                     \
  X(lua_setlocal, const char*, (lua_State * L, const lua_Debug* ar, int n))                     \
  X(lua_getupvalue, const char*, (lua_State * L, int funcindex, int n))                         \
  X(lua_setupvalue, const char*, (lua_State * L, int funcindex, int n))                         \
  X(lua_sethook, int, (lua_State * L, lua_Hook func, int mask, int count))                      \
  X(lua_gethook, lua_Hook, (lua_State * L))                                                     \
  X(lua_gethookmask, int, (lua_State * L))                                                      \
  X(lua_gethookcount, int, (lua_State * L))                                                     \
  X(luaopen_base, int, (lua_State * L))                                                         \
  X(luaopen_table, int, (lua_State * L))                                                        \
  X(luaopen_io, int, (lua_State * L))                                                           \
  X(luaopen_os, int, (lua_State * L))                                                           \
  X(luaopen_string, int, (lua_State * L))                                                       \
  X(luaopen_math, int, (lua_State * L))                                                         \
  X(luaopen_debug, int, (lua_State * L))                                                        \
  X(luaopen_package, int, (lua_State * L))                                                      \
  X(luaL_openlibs, void, (lua_State * L))                                                       \
  X(luaL_register, void, (lua_State * L, const char* libname, const luaL_Reg* l))               \
  X(luaL_getmetafield, int, (lua_State * L, int obj, const char* e))                            \
  X(luaL_callmeta, int, (lua_State * L, int obj, const char* e))                                \
  X(luaL_typerror, int, (lua_State * L, int narg, const char* tname))                           \
  X(luaL_argerror, int, (lua_State * L, int numarg, const char* extramsg))                      \
  X(luaL_checklstring, const char*, (lua_State * L, int numArg, std::size_t* l))                \
  X(luaL_optlstring, const char*, (lua_State * L, int numArg, const char* def, std::size_t* l)) \
  X(luaL_checknumber, lua_Number, (lua_State * L, int numArg))                                  \
  X(luaL_optnumber, lua_Number, (lua_State * L, int nArg, lua_Number def))                      \
  X(luaL_checkinteger, lua_Integer, (lua_State * L, int numArg))                                \
  X(luaL_optinteger, lua_Integer, (lua_State * L, int nArg, lua_Integer def))                   \
  X(luaL_checkstack, void, (lua_State * L, int sz, const char* msg))                            \
  X(luaL_checktype, void, (lua_State * L, int narg, int t))                                     \
  X(luaL_checkany, void, (lua_State * L, int narg))                                             \
  X(luaL_newmetatable, int, (lua_State * L, const char* tname))                                 \
  X(luaL_checkudata, void*, (lua_State * L, int ud, const char* tname))                         \
  X(luaL_where, void, (lua_State * L, int lvl))                                                 \
  X(luaL_error, int, (lua_State * L, const char* fmt, ...))                                     \
  X(luaL_checkoption, int, (lua_State * L, int narg, const char* def, const char* const lst[])) \
  X(luaL_ref, int, (lua_State * L, int t))                                                      \
  X(luaL_unref, void, (lua_State * L, int t, int ref))                                          \
  X(luaL_loadfile, int, (lua_State * L, const char* filename))                                  \
  X(luaL_loadbuffer, int, (lua_State * L, const char* buff, std::size_t sz, const char* name))  \
  X(luaL_loadstring, int, (lua_State * L, const char* s))                                       \
  X(luaL_newstate, lua_State*, ())                                                              \
  X(luaL_gsub, const char*, (lua_State * L, const char* s, const char* p, const char* r))       \
  X(luaL_findtable, const char*, (lua_State * L, int idx, const char* fname, int szhint))       \
  X(luaL_buffinit, void, (lua_State * L, luaL_Buffer * B))                                      \
  X(luaL_prepbuffer, char*, (luaL_Buffer * B))                                                  \
  X(luaL_addlstring, void, (luaL_Buffer * B, const char* s, std::size_t l))                     \
  X(luaL_addstring, void, (luaL_Buffer * B, const char* s))                                     \
  X(luaL_addvalue, void, (luaL_Buffer * B))                                                     \
  X(luaL_pushresult, void, (luaL_Buffer * B))

// The entry-point table: all null while no library is loaded. The members
// carry the C names, so a call reads lua51.lua_gettop(L); the table itself
// lives under a name of its own so that it never meets the library's symbols.
struct LuaEntries {
// Each entry becomes a null-initialised pointer member with its C name; lua_gettop, for example,
// expands to int(*lua_gettop)(lua_State * L) = nullptr;.
#define QV_LUA_ENTRY_MEMBER(name, result, params) result(*name) params = nullptr;
  // Expanded here in list order, so the members appear in the same order as kEntryNames in
  // lua_api.cpp and share its indices.
  QV_LUA_ENTRIES(QV_LUA_ENTRY_MEMBER)
#undef QV_LUA_ENTRY_MEMBER
};

// Counts the list at compile time: each entry contributes +1 after the leading 0, which gives 121
// for the present list.
inline constexpr int kLuaEntryCount = 0
#define QV_LUA_ENTRY_COUNT(name, result, params) +1
    QV_LUA_ENTRIES(QV_LUA_ENTRY_COUNT)
#undef QV_LUA_ENTRY_COUNT
    ;
// Adding or removing an entry in QV_LUA_ENTRIES fails the build here until this number is updated,
// so any change to the list has to touch this line too.
static_assert(kLuaEntryCount == 121, "the binding resolves exactly 121 entries");

// Shared by every caller, so loading or unloading changes the entries for the whole process at
// once.
extern LuaEntries lua51;

// The entry names in resolution order.
const char* const* LuaEntryNames();

// True while a library handle is open, which includes the case where resolution stopped at a
// missing entry; LuaEntriesComplete is the test that every entry is callable.
bool LuaLibraryLoaded();
// Only records the name: the change applies at the next LoadLuaLibrary and leaves an open library
// as it is.
void SetLuaLibraryName(const std::string& name);
// A reference to the stored name, so it reads the new value after SetLuaLibraryName or after a
// LoadLuaLibrary given a non-empty name.
const std::string& LuaLibraryName();

// The address of one entry. A missing entry is null when `required` is
// false, and otherwise raises HostError "Cannot load method 'NAME' from
// dynamic library.".
void* GetLuaProc(void* handle, const char* name, bool required);

// Unloads any library, adopts a non-empty `name` as the library name, then
// loads the library and resolves every entry. Returns -1 when the file does
// not exist, -2 when the platform loader refuses it (nothing else changes in
// either case), and the library handle otherwise. A missing entry raises the
// error of GetLuaProc with the handle kept and the later entries null.
std::intptr_t LoadLuaLibrary(const std::string& name = {});

// Clears every entry and closes the library if one is open.
void UnloadLuaLibrary();

// True when a library is loaded and every entry resolved.
bool LuaEntriesComplete();

// The Lua 5.1 macros of the same names, over the table.
constexpr int lua_upvalueindex(int i) { return LUA_GLOBALSINDEX - i; }
// Pushes the value of the global `name`, nil when it is unset, by reading the globals table
// through LUA_GLOBALSINDEX.
void lua_getglobal(lua_State* L, const char* name);
// lua_tolstring without a length: null for values that are neither strings nor numbers, and a
// number on the stack is converted to a string in place.
const char* lua_tostring(lua_State* L, int index);
// luaL_newstate through the table; null when the library cannot create a state, which
// LuaLibraryDescription checks.
lua_State* lua_open();
// Loads the file, then runs it with no arguments and every result kept; returns the load status
// when loading fails, otherwise the lua_pcall status (0 on success), with the error message left
// on the stack in either failing case.
int luaL_dofile(lua_State* L, const char* fileName);
// Works as luaL_dofile does, but for a text chunk; Lua names such a chunk [string "..."] in its
// error messages, the form BuildErrorReport parses.
int luaL_dostring(lua_State* L, const char* text);
