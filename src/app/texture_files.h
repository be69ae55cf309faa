#pragma once

class TMainForm;

// Empties the engine's texture list, then registers every file of the
// "Textures" folder beside the program with it, in directory order; every
// surface then refers to the record of its texture's name, or to none.
void LoadAllTextureFiles(TMainForm& form);
