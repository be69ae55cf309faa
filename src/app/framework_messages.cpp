/*
 * Turns framework result codes into text. One table maps start-up error codes to the messages
 * shown to the player. A second maps device result codes to their names. Both are searched
 * linearly, and the first match wins.
 */
#include "app/framework_messages.h"

#include <utility>

namespace {

// Each code's text, with "\n" separating lines; only ErrorCodeText reads it.
const std::pair<uint32_t, const char*> kErrorTexts[] = {
    {0x8007000E, "Not enough memory."},
    {0x82000001,
     "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX "
     "is correctly installed on your\nsystem.  Also make sure that this program\nwas compiled "
     "with header files that match\nthe installed DirectX DLLs."},
    {0x82000003, "Could not find any compatible Direct3D\ndevices."},
    {0x82000004,
     "This sample cannot run in a desktop\nwindow with the current display settings.\nPlease "
     "change your desktop settings to a\n16- or 32-bit display mode and re-run this\nsample."},
    {0x82000005, "No hardware-accelerated Direct3D devices\nwere found."},
    {0x82000006,
     "This sample requires functionality that is\nnot available on your Direct3D "
     "hardware\naccelerator."},
    {0x82000007,
     "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app "
     "is running to see a\nlist of available devices and modes."},
    {0x82000008,
     "Your Direct3D hardware accelerator cannot\nrender into a window with the "
     "current\ndesktop display settings.\nPress F2 while the app is running to see a\nlist of "
     "available devices and modes."},
    {0x82000009,
     "This sample requires functionality that is\nnot available on your Direct3D "
     "hardware\naccelerator with the current desktop display\nsettings.\nPress F2 while the app "
     "is running to see a\nlist of available devices and modes."},
    {0x8200000A,
     "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned "
     "up)."},
    {0x8200000B, "Could not load required media."},
    {0x8200000C, "Could not reset the Direct3D device."},
    {0x8200000D,
     "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but "
     "your\ncomputer only has a reduced-functionality reference device\ninstalled.  Install the "
     "DirectX SDK to get the full\nreference device.\n"},
    {0x8876017C, "Not enough video memory."},
};

// This table is independent of kErrorTexts, and a code may appear in both.
const std::pair<uint32_t, const char*> kDeviceResultNames[] = {
    {0x88760866, "D3DERR_NOTFOUND"},          {0x88760867, "D3DERR_MOREDATA"},
    {0x88760868, "D3DERR_DEVICELOST"},        {0x88760869, "D3DERR_DEVICENOTRESET"},
    {0x8876086A, "D3DERR_NOTAVAILABLE"},      {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x8876086B, "D3DERR_INVALIDDEVICE"},     {0x8876086C, "D3DERR_INVALIDCALL"},
    {0x8876086D, "D3DERR_DRIVERINVALIDCALL"}, {0x8876021C, "D3DERR_WASSTILLDRAWING"},
    {0x0876086F, "D3DOK_NOAUTOGEN"},
};

}  // namespace

std::string ErrorCodeText(uint32_t code) {
  for (const auto& [value, text] : kErrorTexts)
    if (value == code) return text;
  // Any code not in the table, zero included, gets this generic text.
  return "Generic application error. Enable\ndebug output for detailed information.";
}

std::string ErrorBoxText(uint32_t code, int kind) {
  std::string text = ErrorCodeText(code);
  // Kinds other than 1 and 2 add nothing; no kind adds both texts.
  if (kind == 1) text += "\n\nThis sample will now exit.";
  if (kind == 2)
    text +=
        "\n\nSwitching to the reference rasterizer,\na software device that implements the "
        "entire\nDirect3D feature set, but runs very slowly.";
  return text.substr(0, 511);  // the text travels in a 512-character buffer
}

// The signed code is cast to unsigned, so values with the high bit set compare bit for bit with
// the table. An unknown code yields an empty string.
std::string DeviceResultName(int32_t code) {
  for (const auto& [value, name] : kDeviceResultNames)
    if (value == static_cast<uint32_t>(code)) return name;
  return {};
}
