-- Loads one picture file into a texture and draws it: "-e huge" an
-- 8192x8192 1-bit PNG, "-e atlas" a 1024x1024 RGBA one, anything else
-- none. bench/picture_load.sh puts the files in Textures.
-- START Textures.lua
Textures = {
{name="huge.png";Texture="huge";PosX=0;PosY=0;Width=8192;Height=8192;Rotate=false;Compress=false;},
{name="atlas.png";Texture="atlas";PosX=0;PosY=0;Width=1024;Height=1024;Rotate=false;Compress=false;},
}
-- END Textures.lua

picture = nil

function A_Init(gameTime, a, b, c, editList, sceneName, wallClock)
  CreateAppDataFolder("PictureLoadBench", "Picture load bench")
  SetSystemResolution(800, 600, 800, 600)
  local name = string.match(editList, "^(%a+);")
  if name == "huge" or name == "atlas" then
    LoadTextures(name)
    picture = name .. ".png"
  end
end

function A_Update(gameTime, wallClock)
  if picture then DrawPicture("src", picture, "x", 0, "y", 0) end
end
