function A_Init()
end
-- START Textures.lua
Textures = {
{name="a";Texture="t";PosX=1;PosY=2;Width=3;Height=4;Rotate=false;Compress=false;},
-- END Textures.lua
last