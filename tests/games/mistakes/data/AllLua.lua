-- Test game for what a person is told about common mistakes. The first
-- edit-mode argument ("-e MODE") picks the mistake. It defines no
-- A_MouseMove and no A_KeyDown, on purpose.

Mode = ""

function A_Init(gameTime, a, b, c, editList)
  Mode = string.match(editList, "^([^;]*);") or ""
  CreateAppDataFolder("E2EMistakes", "Mistakes")
  SetSystemResolution(320, 240, 320, 240)
  if Mode == "sound" then
    -- The same missing file twice: one line on stderr, a warning each time.
    LoadSound("missing.wav")
    LoadSound("missing.wav")
  elseif Mode == "texture" then
    LoadPictures("ghost.png|ghost|0|0|8|8|false")
  elseif Mode == "splash" then
    LoadSplash()
  elseif Mode == "freesounds" then
    FreeSounds("1;x")
  elseif Mode == "logfirst" then
    WriteToLogFile("before InitLogFile")
  end
end

function A_Update()
  if Mode == "texture" then DrawPicture("src", "ghost.png", "x", 0, "y", 0) end
end

function G_EndGame() end
