-- The sample game that comes with the host: a night sky with gems to collect.
-- Click a gem to collect it; the count is kept in the player's profile.
-- Space folds the panel, Alt+Enter switches window and full screen, Esc quits.

-- START Textures.lua
Textures = {
{name="sky.png";Texture="atlas";PosX=0;PosY=0;Width=8;Height=128;Rotate=false;Compress=false;},
{name="star.png";Texture="atlas";PosX=16;PosY=0;Width=32;Height=32;Rotate=false;Compress=false;},
{name="glow.png";Texture="atlas";PosX=48;PosY=0;Width=64;Height=64;Rotate=false;Compress=false;},
{name="gem_red.png";Texture="atlas";PosX=112;PosY=0;Width=48;Height=48;Rotate=false;Compress=false;},
{name="gem_green.png";Texture="atlas";PosX=160;PosY=0;Width=48;Height=48;Rotate=false;Compress=false;},
{name="gem_blue.png";Texture="atlas";PosX=208;PosY=0;Width=48;Height=48;Rotate=false;Compress=false;},
{name="panel.png";Texture="ui";PosX=0;PosY=0;Width=160;Height=64;Rotate=false;Compress=false;},
{name="bar.png";Texture="ui";PosX=0;PosY=70;Width=160;Height=16;Rotate=false;Compress=false;},
{name="stripes.png";Texture="ui";PosX=160;PosY=0;Width=64;Height=64;Rotate=false;Compress=false;},
{name="ring.png";Texture="ui";PosX=176;PosY=70;Width=48;Height=48;Rotate=false;Compress=false;},
}
-- END Textures.lua

local W, H = 800, 600
local PROJECT = "QuorvantixSample"

-- Colours: pictures and triangles read 0xRRGGBB, lines, polygons and text
-- read 0xBBGGRR.
local function rgb(r, g, b) return r * 65536 + g * 256 + b end
local function bgr(r, g, b) return b * 65536 + g * 256 + r end

local TEXTS = {
  en = {
    loading = "Loading",
    gems = "Gems",
    help = "Click the gems   Space: panel   Alt+Enter: window / full screen   Esc: quit",
    welcome = "Welcome back! Runs so far: ",
  },
  de = {
    loading = "Laden",
    gems = "Edelsteine",
    help = "Edelsteine anklicken   Leertaste: Tafel   Alt+Enter: Fenster / Vollbild   Esc: Ende",
    welcome = "Willkommen zurück! Bisherige Läufe: ",
  },
}
local T = TEXTS.en

local state = {
  now = 0,           -- game time of the current frame, ms
  textScaleX = 1,    -- text is placed in back-buffer pixels
  textScaleY = 1,
  resetScreen = false,
  mouseX = 0, mouseY = 0,
  hover = nil,
  panelOpen = true,
  panelX = -170,
  gems = 0, clicks = 0, runs = 0,
  sounds = {},
  musicVolume = 45,  -- percent, kept in the parameters as "Music"
  musicStarted = nil,
  musicEnds = nil,
}

local stars = {}
local gems = {}
local GEM_KINDS = {
  { pic = "gem_red.png", glow = rgb(255, 70, 90) },
  { pic = "gem_green.png", glow = rgb(80, 255, 140) },
  { pic = "gem_blue.png", glow = rgb(90, 150, 255) },
}

-- Profile and parameters ---------------------------------------------------

local function readPairs(text)
  local items = {}
  for key, value in string.gmatch(text, "([^!]*)!([^!]*)!") do items[key] = value end
  return items
end

local function readParams()
  local params = {}
  local results = { GetParamsFromCode() }
  for i = 1, results[1] or 0 do
    params[results[2 * i]] = results[2 * i + 1]
  end
  return params
end

local function saveCounters()
  SetProfileParam("gems=" .. state.gems)
  SetProfileParam("clicks=" .. state.clicks)
end

-- Sound --------------------------------------------------------------------

local function loadSound(name)
  if not LoadSound then return nil end
  local handle, duration = LoadSound(name)
  if handle == 0 then return nil end
  return { handle = handle, duration = duration }
end

local function play(sound, volume)
  if sound and PlaySound then PlaySound(sound.handle, volume) end
end

-- The music starts silent and fades in over its first two seconds.
local function startMusic()
  local music = state.sounds.music
  if not music then return end
  play(music, 0)
  state.musicStarted = state.now
  state.musicEnds = state.now + music.duration
end

local function fadeMusic()
  local music = state.sounds.music
  if not (music and state.musicStarted and SetVolumeSound) then return end
  local k = (state.now - state.musicStarted) / 2000
  if k <= 1 then SetVolumeSound(music.handle, math.floor(state.musicVolume * k)) end
end

-- Layout -------------------------------------------------------------------

-- Text is drawn in back-buffer pixels while everything else uses the
-- logical 800x600 screen, so text positions are scaled by hand. The size of
-- the back buffer is what SetSystemResolution answers.
local function setResolution()
  local ok, bw, bh = SetSystemResolution(W, H, W, H)
  if ok and bw > 0 and bh > 0 then
    state.textScaleX, state.textScaleY = bw / W, bh / H
  end
end

local function loadPictures(showProgress)
  LoadTextures("atlas", showProgress)
  LoadPictures("panel.png;bar.png;stripes.png;ring.png", showProgress)
end

local function text(s, x, y, colour, alpha)
  DrawText(s, math.floor(x * state.textScaleX), math.floor(y * state.textScaleY),
    colour or bgr(255, 255, 255), alpha or 255)
end

local function placeGem(gem)
  for _ = 1, 20 do
    gem.x = math.random(120, W - 170)
    gem.y = math.random(190, H - 150)
    local clear = true
    for _, other in ipairs(gems) do
      if other ~= gem and other.x and math.abs(other.x - gem.x) < 90 and
          math.abs(other.y - gem.y) < 90 then
        clear = false
      end
    end
    if clear then break end
  end
  gem.phase = math.random() * 6.28
  gem.burstSince = nil
end

local function makeScene()
  math.randomseed(20240611)
  for i = 1, 48 do
    stars[i] = {
      x = math.random(0, W), y = math.random(0, H - 120),
      scale = 0.2 + math.random() * 0.45,
      phase = math.random() * 6.28,
      spin = (math.random() - 0.5) * 1.5,
      tint = (i % 5 == 0) and rgb(255, 180, 120) or ((i % 7 == 0) and rgb(150, 190, 255) or nil),
    }
  end
  for i, kind in ipairs(GEM_KINDS) do
    gems[i] = { pic = kind.pic, glow = kind.glow }
    placeGem(gems[i])
  end
end

local function gemY(gem)
  return gem.y + 6 * math.sin(state.now / 400 + gem.phase)
end

local function gemAt(x, y)
  for _, gem in ipairs(gems) do
    if not gem.burstSince and InsidePicture(gem.pic, gem.x, math.floor(gemY(gem)), x, y, 3) then
      return gem
    end
  end
  return nil
end

-- Callbacks ----------------------------------------------------------------

function A_Init(gameTime, a, b, c, editList, sceneName, wallClock)
  CreateAppDataFolder(PROJECT, "Quorvantix sample")
  T = TEXTS[GetCurrentLanguage()] or TEXTS.en

  -- The window mode is the game's choice, remembered in its parameters.
  local params = readParams()
  state.musicVolume = tonumber(params.Music or "") or state.musicVolume
  SetParamsToCode("Fullscreen=" .. (params.Fullscreen == "true" and "true" or "false") ..
    ";Music=" .. state.musicVolume .. ";")

  local profile = readPairs(GetProfileFromCode())
  state.gems = tonumber(profile.gems or "0") or 0
  state.clicks = tonumber(profile.clicks or "0") or 0
  state.runs = (tonumber(profile.runs or "0") or 0) + 1
  SetProfileParam("runs=" .. state.runs)

  setResolution()
  -- With progress on, loading redraws the screen through A_Loading as it goes.
  loadPictures(true)

  if InitSound then InitSound() end
  state.sounds.click = loadSound("click.wav")
  state.sounds.music = loadSound("music.ogg") or loadSound("music.wav")
  makeScene()
  startMusic()
end

function A_Loading(gameTime, progress)
  DrawLine(0, 0, W, H, bgr(10, 12, 30), 255, true)
  local left, top, right, bottom = 200, 290, 600, 310
  DrawLine(left, top, right, top, bgr(120, 220, 230))
  DrawLine(right, top, right, bottom, bgr(120, 220, 230))
  DrawLine(right, bottom, left, bottom, bgr(120, 220, 230))
  DrawLine(left, bottom, left, top, bgr(120, 220, 230))
  if progress > 0 then
    DrawLine(left + 3, top + 3, left + 3 + (right - left - 6) * progress / 100, bottom - 3,
      bgr(250, 180, 60), 255, true)
  end
  text(T.loading .. " " .. progress .. "%", left, top - 32)
end

local function drawSky()
  -- The picture's quad is inset by half a texel on each side, so the scale
  -- spans the 7 and 127 texels between the outer texel centres.
  local sx, sy = W / 7, H / 127
  DrawPicture("src", "sky.png", "x", -0.5 * sx, "y", -0.5 * sy, "scalex", sx, "scaley", sy,
    "transx", 0, "transy", 0)
end

local function drawStars(t)
  for _, star in ipairs(stars) do
    local alpha = 150 + 100 * math.sin(t / 700 + star.phase)
    if star.tint then
      DrawPicture("src", "star.png", "x", star.x, "y", star.y, "alpha", alpha,
        "angle", t / 1000 * star.spin, "scalex", star.scale, "scaley", star.scale,
        "color", star.tint, "colorpower", 230)
    else
      DrawPicture("src", "star.png", "x", star.x, "y", star.y, "alpha", alpha,
        "angle", t / 1000 * star.spin, "scalex", star.scale, "scaley", star.scale)
    end
  end
end

local function drawGems(t)
  for _, gem in ipairs(gems) do
    local y = gemY(gem)
    if gem.burstSince then
      local k = (t - gem.burstSince) / 450
      if k >= 1 then
        placeGem(gem)
      else
        DrawPicture("src", "glow.png", "x", gem.x - 8, "y", y - 8, "outputmode", 1,
          "color", gem.glow, "colorpower", 255, "scalex", 1.8 + 3 * k, "scaley", 1.8 + 3 * k,
          "alpha", 255 * (1 - k))
        DrawPicture("src", gem.pic, "x", gem.x, "y", y, "angle", k * 6.28,
          "scalex", 1 + k, "scaley", 1 + k, "alpha", 255 * (1 - k))
      end
    else
      local pulse = 1.8 + 0.25 * math.sin(t / 300 + gem.phase)
      DrawPicture("src", "glow.png", "x", gem.x - 8, "y", y - 8, "outputmode", 1,
        "color", gem.glow, "colorpower", 200, "scalex", pulse, "scaley", pulse, "alpha", 200)
      DrawPicture("src", gem.pic, "x", gem.x, "y", y)
      if gem == state.hover then
        DrawPicture("src", "ring.png", "x", gem.x, "y", y, "alpha", 180,
          "angle", t / 500, "scalex", 1.25, "scaley", 1.25)
      end
    end
  end
  -- A constellation through the gems' centres.
  local points = ""
  for _, gem in ipairs(gems) do
    points = points .. string.format("(%d,%d)", gem.x + 24, math.floor(gemY(gem)) + 24)
  end
  DrawPoligon(points, bgr(120, 160, 255))
end

local function drawPennant(t)
  local poleX, top = 700, 40
  DrawLine(poleX, top, poleX + 3, top + 130, bgr(200, 200, 210), 255, true)
  local wave = 10 * math.sin(t / 250)
  DrawTriangle(poleX + 3, top, poleX + 95, top + 28 + wave, poleX + 3, top + 56,
    rgb(255, 255, 255), 255, true,
    rgb(255, 255, 255), 230, rgb(255, 255, 255), 255,
    "stripes.png", 0, 0, 63, 32, 0, 63)
end

local function drawPanel(t)
  local target = state.panelOpen and 16 or -150
  state.panelX = state.panelX + (target - state.panelX) * 0.12
  local fade = math.min(1, t / 800)
  GroupBegin("panel", state.panelX, 16, 1, 1, fade)
  DrawPicture("src", "panel.png", "x", 0, "y", 0)
  local filled = math.floor(144 * (state.gems % 10) / 10)
  if filled > 0 then
    DrawPicture("src", "bar.png", "x", 8, "y", 40, "rect", 0, 0, filled, 14)
  end
  DrawLine(8, 40, 152, 40, bgr(120, 220, 230))
  GroupEnd("panel")
  -- Text is not moved by groups: place it with the panel by hand.
  text(T.gems .. ": " .. state.gems, state.panelX + 14, 26, bgr(255, 255, 255), 255 * fade)
end

function A_Update(gameTime, wallClock)
  state.now = gameTime
  if state.musicEnds and gameTime >= state.musicEnds then startMusic() end
  fadeMusic()
  if state.resetScreen then
    -- The screen changed: a new engine, so the pictures are loaded again.
    state.resetScreen = false
    setResolution()
    loadPictures(false)
  end

  drawSky()
  drawStars(gameTime)
  drawGems(gameTime)
  drawPennant(gameTime)
  drawPanel(gameTime)

  text("Quorvantix", W / 2 - 60, 18, bgr(255, 230, 160))
  if gameTime < 4000 and state.runs > 1 then
    text(T.welcome .. (state.runs - 1), W / 2 - 150, 48, bgr(200, 220, 255),
      255 * math.max(0, 1 - gameTime / 4000))
  end
  text(T.help, 20, H - 34, bgr(190, 200, 230))
end

function A_MouseMove(previousX, previousY, x, y)
  state.mouseX, state.mouseY = x, y
  local gem = gemAt(x, y)
  if gem ~= state.hover then
    state.hover = gem
    SetCursor(gem and "hand" or "arrow")
  end
end

function A_MouseDown(x, y)
  state.clicks = state.clicks + 1
  local gem = gemAt(x, y)
  if gem then
    gem.burstSince = state.now
    state.gems = state.gems + 1
    state.hover = nil
    play(state.sounds.click, 80)
  elseif InsideRect(x, y, math.floor(state.panelX), 16, 160, 64) then
    state.panelOpen = not state.panelOpen
  end
  saveCounters()
end

function A_MouseUp(x, y)
end

function A_KeyDown(key, char)
  if key == 27 then
    saveCounters()
    QuitGame()
  elseif char == 32 then
    state.panelOpen = not state.panelOpen
  end
end

function A_ChangeResolution(width, height, changed)
  state.resetScreen = true
end

function A_WOptions_OK_MouseUp_fromCode()
  AppChangeWindowMode()
end

function G_RePause(pauseLength)
end

function G_EndGame()
  saveCounters()
end
