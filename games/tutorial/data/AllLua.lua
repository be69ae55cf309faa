-- The Study: the game that docs/tutorial.md builds step by step.
-- Click the lamp to switch it on or off; the game remembers it.

-- START Textures.lua
Textures = {
{name="room.png";Texture="room";PosX=0;PosY=0;Width=640;Height=480;Rotate=false;Compress=false;},
{name="lamp_off.png";Texture="objects";PosX=0;PosY=0;Width=64;Height=112;Rotate=false;Compress=false;},
{name="lamp_on.png";Texture="objects";PosX=64;PosY=0;Width=64;Height=112;Rotate=false;Compress=false;},
{name="glow.png";Texture="objects";PosX=128;PosY=0;Width=128;Height=128;Rotate=false;Compress=false;},
}
-- END Textures.lua

local W, H = 640, 480            -- the logical screen, in pixels
local LAMP_X, LAMP_Y = 208, 192  -- where the lamp stands on the table
local NOTE = "Grandmother's lamp still works. Whatever you leave it at, " ..
  "the house remembers."

-- Pictures and triangles take colours as 0xRRGGBB, text and lines as 0xBBGGRR.
local function rgb(r, g, b) return r * 65536 + g * 256 + b end
local function bgr(r, g, b) return b * 65536 + g * 256 + r end

local lampOn = false
local switchSound = 0
local textScaleX, textScaleY = 1, 1
local screenChanged = false

-- The screen ------------------------------------------------------------------

-- Window as large as the game's screen: nothing is scaled in a window. Text
-- is placed in back-buffer pixels, so its positions follow the size the host
-- answers (the same as W x H in a window).
local function setScreen()
  local ok, backWidth, backHeight = SetSystemResolution(W, H, W, H)
  if ok and backWidth > 0 and backHeight > 0 then
    textScaleX, textScaleY = backWidth / W, backHeight / H
  end
end

local function loadPictures(showProgress)
  LoadTextures("room;objects", showProgress)
end

-- Text ------------------------------------------------------------------------

local function text(s, x, y, colour)
  DrawText(s, math.floor(x * textScaleX), math.floor(y * textScaleY), colour)
end

-- There is no measuring function: these are generous widths of the host's
-- font (DejaVu Sans Bold, 20 pixels high), so wrapped lines stay inside.
local function charWidth(c)
  if c:find("[ijlI%.,:;'!|]") then return 6 end
  if c:find("[mwMW@%%]") then return 19 end
  if c:find("%u") then return 14 end
  return 12
end

local function wrap(s, width)
  local lines, line, used = {}, nil, 0
  for word in s:gmatch("%S+") do
    local w = 0
    for c in word:gmatch(".") do w = w + charWidth(c) end
    if line and used + 6 + w <= width then
      line, used = line .. " " .. word, used + 6 + w
    else
      if line then table.insert(lines, line) end
      line, used = word, w
    end
  end
  if line then table.insert(lines, line) end
  return table.concat(lines, "\n")
end

-- The lamp and the profile ----------------------------------------------------

local function readProfile()
  local items = {}
  for key, value in string.gmatch(GetProfileFromCode(), "([^!]*)!([^!]*)!") do
    items[key] = value
  end
  return items
end

local function overLamp(x, y)
  return InsidePicture("lamp_off.png", LAMP_X, LAMP_Y, x, y, 2)
end

-- Callbacks -------------------------------------------------------------------

function A_Init(gameTime, zero, one, alsoOne, editList, sceneName, wallClock)
  CreateAppDataFolder("QuorvantixTutorial", "The Study")
  lampOn = readProfile().lamp == "on"
  setScreen()
  loadPictures(true)  -- true: A_Loading draws the screen while they load
  InitSound()
  switchSound = LoadSound("switch.wav")
end

function A_Loading(gameTime, percent)
  DrawLine(170, 230, 470, 250, bgr(60, 60, 70), 255, true)
  DrawLine(170, 230, 170 + 3 * percent, 250, bgr(255, 226, 140), 255, true)
  text("Loading " .. percent .. "%", 170, 200, bgr(255, 255, 255))
end

function A_Update(gameTime, wallClock)
  if screenChanged then
    -- A new window mode: the screen is set again, and with it the pictures.
    screenChanged = false
    setScreen()
    loadPictures(false)
  end
  DrawPicture("src", "room.png", "x", 0, "y", 0)
  text(wrap(NOTE, 190), 55, 75, bgr(70, 50, 40))
  if lampOn then
    DrawPicture("src", "glow.png", "x", LAMP_X - 32, "y", LAMP_Y - 40, "scalex", 3, "scaley", 3,
      "color", rgb(255, 200, 120), "colorpower", 160, "outputmode", 1, "alpha", 200)
    DrawPicture("src", "lamp_on.png", "x", LAMP_X, "y", LAMP_Y)
  else
    DrawPicture("src", "lamp_off.png", "x", LAMP_X, "y", LAMP_Y)
    DrawLine(0, 0, W, H, bgr(0, 0, 0), 150, true)  -- the dark
  end
  text("The Study", 20, 16, bgr(255, 255, 255))
  text("Click the lamp.   Esc: leave", 20, H - 36, bgr(200, 200, 210))
end

function A_MouseMove(previousX, previousY, x, y)
  SetCursor(overLamp(x, y) and "hand" or "arrow")
end

function A_MouseDown(x, y)
  if overLamp(x, y) then
    lampOn = not lampOn
    PlaySound(switchSound, 80)
    SetProfileParam("lamp=" .. (lampOn and "on" or "off"))
  end
end

function A_MouseUp(x, y)
end

function A_KeyDown(key, char)
  if key == 27 then QuitGame() end  -- Esc; QuitGame ends at once
end

function A_WOptions_OK_MouseUp_fromCode()
  AppChangeWindowMode()  -- Alt+Enter: window <-> full screen
end

function A_ChangeResolution(width, height, changed)
  screenChanged = true
end

function G_EndGame()
end
