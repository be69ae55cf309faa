-- A frame of many 32x32 pictures from one atlas: every 4th rotated, every
-- 8th tinted. The picture count comes from the edit list ("-e N").
-- START Textures.lua
Textures = {
{name="star.png";Texture="atlas";PosX=16;PosY=0;Width=32;Height=32;Rotate=false;Compress=false;},
}
-- END Textures.lua

count = 10000

function A_Init(gameTime, a, b, c, editList, sceneName, wallClock)
  CreateAppDataFolder("PictureBench", "Picture bench")
  SetSystemResolution(1280, 1024, 1280, 1024)
  LoadTextures("atlas")
  local n = tonumber(string.match(editList, "^(%d+);"))
  if n then count = n end
end

function A_Update(gameTime, wallClock)
  local angle = gameTime / 1000
  for i = 0, count - 1 do
    local x = (i % 40) * 32
    local y = (math.floor(i / 40) % 32) * 32
    if i % 8 == 0 then
      DrawPicture("src", "star.png", "x", x, "y", y, "color", 16744512, "colorpower", 128)
    elseif i % 4 == 0 then
      DrawPicture("src", "star.png", "x", x, "y", y, "angle", angle)
    else
      DrawPicture("src", "star.png", "x", x, "y", y)
    end
  end
end

function A_Loading(gameTime, progress) end
function A_MouseMove(px, py, x, y) end
function A_MouseDown(x, y) end
function A_MouseUp(x, y) end
function A_KeyDown(key, character) end
function G_EndGame() end
