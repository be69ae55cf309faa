#pragma once

#include <cstdint>
#include <string>

// The framework's message for a fatal start-up error code (texts as the
// player has always seen them, "\n" separating lines).
std::string ErrorCodeText(uint32_t code);

// How ShowError presents the text: 1 must exit, 2 falls back; other kinds
// show the bare text as a warning.
std::string ErrorBoxText(uint32_t code, int kind);

// The name of a device result code, or empty for codes without a name.
std::string DeviceResultName(int32_t code);
