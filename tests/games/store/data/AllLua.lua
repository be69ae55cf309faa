-- Test game: what the player's files keep from one start to the next.
-- Each start writes the profile and the parameters it finds to trace.txt,
-- then saves values among which one holds a line break. The first edit-mode
-- argument ("-e NAME") is the project name to ask for (E2EStore without one).

function A_Init(gameTime, a, b, c, editList)
  local project = string.match(editList, "^([^;]*);") or ""
  if project == "" then project = "E2EStore" end
  CreateAppDataFolder(project, "Store test")
  InitLogFile("trace.txt")

  WriteToLogFile("profile [" .. GetProfileFromCode() .. "]")
  local results, params = { GetParamsFromCode() }, {}
  for i = 1, results[1] do params[i] = results[2 * i] .. "=" .. results[2 * i + 1] end
  WriteToLogFile("params [" .. table.concat(params, ",") .. "]")

  SetProfileParam("a=1")
  SetProfileParam("note=line1\nline2")
  SetProfileParam("b=2")
  SetParamsToCode("x=1;note=line1\nline2;y=2;")
  SetSystemResolution(320, 240, 320, 240)
end

function A_Update() end
function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function A_KeyDown() end
function G_EndGame() end
