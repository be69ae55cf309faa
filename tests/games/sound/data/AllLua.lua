-- Opens tone.wav (written by the test), plays it at full volume, stops it
-- at frame 150, frees it, and writes what it saw to sound.txt.
frame = 0

function A_Init(gameTime, a, b, c, editList, sceneName, wallClock)
  CreateAppDataFolder("E2ESound", "E2E sound")
  InitLogFile("sound.txt")
  SetSystemResolution(64, 64, 64, 64)
  WriteToLogFile("init " .. tostring(InitSound()))
  handle, duration = LoadSound("tone.wav")
  WriteToLogFile("load " .. tostring(handle ~= 0) .. " " .. duration)
  PlaySound(handle, 100)
end

function A_Update(gameTime, wallClock)
  frame = frame + 1
  if frame == 150 then
    StopSound(handle)
    FreeSounds(tostring(handle))
    WriteToLogFile("freed")
  end
end

function A_Loading(gameTime, progress) end
function A_MouseMove(px, py, x, y) end
function A_MouseDown(x, y) end
function A_MouseUp(x, y) end
function A_KeyDown(key, character) end
function G_EndGame() end
