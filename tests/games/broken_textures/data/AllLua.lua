-- Test game: 31 pictures, each on a texture of its own whose file the test
-- fills with bytes that are no image; every frame draws all of them.

-- START Textures.lua
Textures = {
{name="p1.png";Texture="t1";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p2.png";Texture="t2";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p3.png";Texture="t3";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p4.png";Texture="t4";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p5.png";Texture="t5";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p6.png";Texture="t6";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p7.png";Texture="t7";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p8.png";Texture="t8";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p9.png";Texture="t9";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p10.png";Texture="t10";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p11.png";Texture="t11";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p12.png";Texture="t12";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p13.png";Texture="t13";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p14.png";Texture="t14";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p15.png";Texture="t15";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p16.png";Texture="t16";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p17.png";Texture="t17";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p18.png";Texture="t18";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p19.png";Texture="t19";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p20.png";Texture="t20";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p21.png";Texture="t21";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p22.png";Texture="t22";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p23.png";Texture="t23";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p24.png";Texture="t24";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p25.png";Texture="t25";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p26.png";Texture="t26";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p27.png";Texture="t27";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p28.png";Texture="t28";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p29.png";Texture="t29";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p30.png";Texture="t30";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
{name="p31.png";Texture="t31";PosX=0;PosY=0;Width=8;Height=8;Rotate=false;Compress=false;},
}
-- END Textures.lua

local count = 31

function A_Init()
  CreateAppDataFolder("E2EBrokenTextures")
  SetSystemResolution(320, 240, 320, 240)
  for i = 1, count do LoadTextures("t" .. i) end
end

function A_Update()
  for i = 1, count do DrawPicture("src", "p" .. i .. ".png", "x", i * 8, "y", 20) end
end

function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function A_KeyDown() end
function G_EndGame() end
