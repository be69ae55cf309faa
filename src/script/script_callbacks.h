#pragma once

#include <array>

// The script globals through which the host drives the game. The bundle
// defines them; the host looks each one up by name whenever it calls it, so
// a missing one goes unnoticed until its first call.
namespace callbacks {

inline constexpr const char kInit[] = "A_Init";
inline constexpr const char kLoading[] = "A_Loading";
inline constexpr const char kUpdate[] = "A_Update";
inline constexpr const char kMouseMove[] = "A_MouseMove";
inline constexpr const char kMouseDown[] = "A_MouseDown";
inline constexpr const char kMouseUp[] = "A_MouseUp";
inline constexpr const char kKeyDown[] = "A_KeyDown";
inline constexpr const char kRePause[] = "G_RePause";
inline constexpr const char kEndGame[] = "G_EndGame";
inline constexpr const char kChangeResolution[] = "A_ChangeResolution";
inline constexpr const char kOptionsOk[] = "A_WOptions_OK_MouseUp_fromCode";

// Every callback above, for whoever must account for all of them (the
// authors' reference is checked against this list).
inline constexpr std::array kAll = {kInit,      kLoading,          kUpdate,   kMouseMove,
                                    kMouseDown, kMouseUp,          kKeyDown,  kRePause,
                                    kEndGame,   kChangeResolution, kOptionsOk};

}  // namespace callbacks
