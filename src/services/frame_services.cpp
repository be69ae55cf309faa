/*
 * Three script functions that act on the main form: one returns its LowBitsInHistory flag, one
 * calls the scripts' RePause callback with the last pause length, and one stores two integer
 * arguments as the form's offset.
 */
#include "app/main_form.h"
#include "script/script_args.h"
#include "script/script_callbacks.h"
#include "script/t_my_lua.h"
#include "services/script_tables.h"

namespace {

int LowBitsInHistoryForLua(TMainForm& form, lua_State* L) {
  PushBoolean(L, form.LowBitsInHistory());
  return 1;
}

int Call_RePause(TMainForm& form, lua_State*) {
  // Without a Lua state the callback is skipped and the call returns nothing.
  if (form.Lua) form.Lua->CallGlobal(callbacks::kRePause, {form.LastPauseLength});
  return 0;
}

int SetoffsetXY(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  form.OffsetX = args.Integer(1);
  form.OffsetY = args.Integer(2);
  return 0;
}

const ScriptMethod kFrameMethods[] = {
    {"LowBitsInHistoryForLua", ScriptCall<&LowBitsInHistoryForLua>},
    {"Call_RePause", ScriptCall<&Call_RePause>},
    {"SetoffsetXY", ScriptCall<&SetoffsetXY>},
};

}  // namespace

ScriptMethodTable FrameScriptMethods() { return kFrameMethods; }
