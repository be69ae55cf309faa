-- START Textures.lua
Textures = {
{name="door.png";Texture="atlas";PosX=10;PosY=20;Width=30;Height=40;Rotate=true;Compress=false;},
{name="sky";Texture="back";PosX=0;PosY=0;Width=800;Height=600;Rotate=false;Compress=false;},
}
-- END Textures.lua
