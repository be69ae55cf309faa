-- Test game of the authoring loop (--watch), on a 320 x 240 screen: the
-- picture tile.png of the atlas at (20, 150), a square of the colour
-- SQUARE at (120, 150), and a white mark at (200, 150) once the host has
-- sent the reload key (F5). The test saves changed copies of this file and
-- of the atlas while the host runs. So that the host meets a save at a
-- known frame, the game stops in frame N when the game folder holds a file
-- "holdN": it creates "readyN" and waits (ten seconds at most) for "goN",
-- which the test creates once its files are saved.

-- START Textures.lua
Textures = {
{name="tile.png";Texture="atlas";PosX=0;PosY=0;Width=16;Height=16;Rotate=false;Compress=false;},
}
-- END Textures.lua

SQUARE = 0x0000FF -- 0xBBGGRR: red

-- The chunk runs again on the live state at every reload: what the game has
-- counted so far stays.
frames = frames or 0

local function exists(name)
  local file = io.open(name, "rb")
  if file then file:close() end
  return file ~= nil
end

local function hold(frame)
  if not exists("hold" .. frame) then return end
  io.open("ready" .. frame, "wb"):close()
  for _ = 1, 1000 do
    if exists("go" .. frame) then return end
    os.execute("sleep 0.01")
  end
end

function A_Init()
  CreateAppDataFolder("E2EWatch")
  SetSystemResolution(320, 240, 320, 240)
  LoadTextures("atlas")
end

function A_Update()
  frames = frames + 1
  DrawPicture("src", "tile.png", "x", 20, "y", 150)
  DrawLine(120, 150, 152, 182, SQUARE, 255, true)
  if reloaded then DrawLine(200, 150, 216, 166, 0xFFFFFF, 255, true) end
  hold(frames)
end

function A_KeyDown(key)
  if key == 116 then reloaded = true end
end

function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function G_EndGame() end
