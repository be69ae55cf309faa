-- Test game: writes every callback it receives to trace.txt in its data folder.
-- The first edit-mode argument ("-e MODE ...") chooses what it does besides.

Trace = {}
ChunkRan = "yes"
Mode = ""
Updates = 0

local function log(text)
  WriteToLogFile(text)
end

local function firstItem(list)
  local item = string.match(list, "^([^;]*);")
  return item or ""
end

function A_Init(gameTime, a, b, c, editList, sceneName, wallClock)
  CreateAppDataFolder("E2ELifecycle", "Lifecycle test")
  InitLogFile("trace.txt")
  log(string.format("init time=%s args=%s,%s,%s edit=[%s] scene=[%s] wall=%.0f chunk=%s",
    tostring(gameTime), tostring(a), tostring(b), tostring(c), editList, sceneName, wallClock,
    ChunkRan))
  Mode = firstItem(editList)

  local profile = GetProfileFromCode()
  log("profile [" .. profile .. "]")
  local runs = tonumber(string.match(profile, "runs!(%d+)!") or "0")
  SetProfileParam("runs=" .. (runs + 1))

  local ok, w, h
  if Mode == "input" then
    -- Full screen on the whole desktop, so window pixels and game pixels differ.
    SetParamsToCode("Fullscreen=true;Volume=7;")
    ok, w, h = SetSystemResolution(640, 480, 320, 240)
  else
    SetParamsToCode("Fullscreen=false;Volume=7;")
    ok, w, h = SetSystemResolution(320, 240, 320, 240)
  end
  log(string.format("resolution ok=%s w=%d h=%d", tostring(ok), w, h))
end

function A_Update(gameTime, wallClock)
  Updates = Updates + 1
  log("update " .. gameTime)
  if Updates == 1 then log(string.format("wall %.0f", wallClock)) end
  if Mode == "quit" and Updates == 3 then
    QuitGame()
  elseif (Mode == "toggle" or Mode == "twice") and Updates == 2 then
    AppChangeWindowMode()
  elseif Mode == "twice" and Updates == 4 then
    AppChangeWindowMode()
  elseif Mode == "resize" and Updates == 3 then
    local ok, w, h = SetSystemResolution(400, 300, 400, 300)
    log(string.format("resolution ok=%s w=%d h=%d", tostring(ok), w, h))
  end
end

function A_Loading(gameTime, progress)
  log("loading " .. gameTime .. " " .. progress)
end

function A_MouseMove(px, py, x, y)
  log(string.format("move %d %d %d %d", px, py, x, y))
end

function A_MouseDown(x, y)
  log(string.format("down %d %d", x, y))
end

function A_MouseUp(x, y)
  log(string.format("up %d %d", x, y))
end

function A_KeyDown(key, char)
  log(string.format("key %d %d", key, char))
end

function A_ChangeResolution(w, h, flag)
  log(string.format("changeres %d %d %s", w, h, tostring(flag)))
end

function A_WOptions_OK_MouseUp_fromCode()
  log("options")
  AppChangeWindowMode()
end

function G_EndGame()
  log("endgame")
  SetProfileParam("ended=yes")
end
