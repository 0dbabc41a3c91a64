#pragma once
// The cartridge-image chooser. When the data tree is missing the file layer
// calls it: it puts the file dialog into the debug UI, keeps host frames
// running while the player browses and extracts the image chosen. A
// cancelled dialog comes back on the next frame.
#include <functional>

inline constexpr const char *SIM_ROM_DIALOG_KEY = "ChooseFileDlgKey";
inline constexpr const char *SIM_ROM_DIALOG_TITLE = "Select VQZ ROM";
inline constexpr const char *SIM_ROM_DIALOG_FILTERS = ".vqz,.srl";

// Returns once an image was chosen and its extraction has run, whatever the
// extraction's result. Main thread only.
void SIM_ShowRomExtractionDialog();

// The debug UI's file-dialog drawer (SimFileDialogDrawer): draws the dialog
// for one frame; true once a file was confirmed, its full path in path.
bool SIM_RomChooser_DrawDialog(char *path, int size);

// The dialog's completion: hands the path to the waiting chooser, which
// extracts it. Does nothing while no chooser waits.
void SIM_RomChooser_Choose(const char *path);

// Whether a chooser call is waiting for a file.
bool SIM_RomChooser_IsWaiting();

// The frame the chooser runs while it waits: SIM_RunHostFrame, unless
// replaced (an empty function restores it).
void SIM_RomChooser_SetFrameFunction(std::function<void()> frame);
