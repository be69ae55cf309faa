-- Test game: draws known shapes at known pixels on a 320x240 screen and
-- writes what its resource and hit-test calls answer to probe.txt.

-- START Textures.lua
Textures = {
{name="red.png";Texture="atlas";PosX=0;PosY=0;Width=16;Height=16;Rotate=false;Compress=false;},
{name="green.png";Texture="atlas";PosX=16;PosY=0;Width=16;Height=16;Rotate=false;Compress=false;},
{name="yellow.png";Texture="atlas";PosX=48;PosY=0;Width=16;Height=16;Rotate=false;Compress=false;},
{name="ring.png";Texture="atlas";PosX=0;PosY=16;Width=32;Height=32;Rotate=false;Compress=false;},
{name="white.png";Texture="atlas";PosX=32;PosY=16;Width=16;Height=16;Rotate=false;Compress=false;},
}
-- END Textures.lua

local function log(text)
  WriteToLogFile(text)
end

function A_Init(gameTime, a, b, c, editList, sceneName, wallClock)
  CreateAppDataFolder("E2EDrawing")
  InitLogFile("probe.txt")
  SetSystemResolution(320, 240, 320, 240)
  LoadTextures("atlas")
  -- Not in the table: the file is named with other letter cases than on disk.
  LoadPictures("probe.png|ATLAS|32|0|16|16|false")

  local w, h = GetPictureSize("ring.png")
  log(string.format("size ring %d %d", w, h))
  log(string.format("inside centre0=%s ring0=%s centre=%s left10=%s left11=%s",
    tostring(InsidePicture("ring.png", 0, 0, 16, 16, 0)),
    tostring(InsidePicture("ring.png", 0, 0, 16, 2, 0)),
    tostring(InsidePicture("ring.png", 0, 0, 16, 16)),
    tostring(InsidePicture("white.png", 100, 100, 90, 105)),
    tostring(InsidePicture("white.png", 100, 100, 89, 105))))

  if LoadSound then
    local handle, duration = LoadSound("DATA\\Sounds\\CLICK.WAV")
    log(string.format("sound handle=%s duration=%s", tostring(handle ~= 0), tostring(duration)))
  end
end

function A_Update(gameTime, wallClock)
  -- A tinted white picture: flat magenta at (120, 150). It comes first: the
  -- device keeps the tint's colour operation, so untextured draws after it
  -- (the next frame's black background included) would come out white until
  -- a plain picture is drawn.
  DrawPicture("src", "white.png", "x", 120, "y", 150, "color", 0xFF00FF, "colorpower", 255)
  -- A picture: red square, 16x16 at (20, 20).
  DrawPicture("src", "red.png", "x", 20, "y", 20)
  -- The picture loaded under a differently spelled file name: blue at (20, 60).
  DrawPicture("src", "probe.png", "x", 20, "y", 60)
  -- A filled rectangle; lines take the colour as 0xBBGGRR: green.
  DrawLine(60, 20, 100, 60, 0x00FF00, 255, true)
  -- A rectangle drawn at (0, 0) inside a group shifted to (150, 100): blue.
  GroupBegin("shift", 150, 100)
  DrawLine(0, 0, 30, 30, 0xFF0000, 255, true)
  GroupEnd("shift")
  -- A picture in a group that doubles it: 32x32 red at (40, 150).
  GroupBegin("double", 40, 150, 2, 2)
  DrawPicture("src", "red.png", "x", 0, "y", 0)
  GroupEnd("double")
  -- A triangle textured with the yellow square.
  DrawTriangle(200, 20, 300, 20, 200, 120, 0xFFFFFF, 255, true,
    0xFFFFFF, 255, 0xFFFFFF, 255, "yellow.png", 0, 0, 16, 0, 0, 16)
  -- A polygon outline, red (0xBBGGRR) and text.
  DrawPoligon("(240,160)(300,160)(300,220)", 0x0000FF)
  DrawText("Hello", 10, 200, 0xFFFFFF)
end

function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function A_KeyDown() end
function G_EndGame() end
