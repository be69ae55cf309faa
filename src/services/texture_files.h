#pragma once

class TMainForm;

// Empties the engine's texture list, then registers every file of the
// "Textures" folder beside the program with it, in directory order.
void LoadAllTextureFiles(TMainForm& form);
