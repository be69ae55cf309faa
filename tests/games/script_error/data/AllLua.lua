-- Test game: a script error inside A_Update, reported with its source lines
Frames = 0
Mode = ""

function A_Init(gameTime, a, b, c, editList, sceneName, wallClock)
  Mode = editList
  if Mode == "init;" then FailOnLineTen() end
  CreateAppDataFolder("E2EScriptError") SetSystemResolution(320, 240, 320, 240)
end
function FailOnLineTen() error("boom on line ten") end
function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function A_KeyDown() end
function G_EndGame() end
function A_Update(gameTime, wallClock)
  Frames = Frames + 1
  if Frames < 3 then return end
  if Mode == "last;" then FailOnLastLine() else FailOnLineTen() end
end
function FailOnLastLine() error("boom on the last line") end
