/*
 * Keeps frames running while the player picks a cartridge image, then extracts it.
 * SIM_ShowRomExtractionDialog sets a pending callback and loops until that callback has run; the
 * drawer shows the dialog for each frame and reports a confirmed path, which SIM_RomChooser_Choose
 * hands to the callback. The dialog, the callback and the frame function share one object without
 * a lock, so they belong to a single thread.
 */
#include "sim/sim_rom_chooser.h"

#include "sim/sim_debug_ui.h"
#include "sim/sim_file_dialog.h"
#include "sim/sim_host.h"
#include "sim/sim_rom_extract.h"

#include <cfloat>
#include <cstdio>
#include <imgui.h>
#include <memory>
#include <string>

namespace {

struct Chooser {
    std::unique_ptr<SimFileDialog> dialog;
    std::function<void(const std::string &)> pending;
    std::function<void()> frame;
};

Chooser sChooser;

SimFileDialog &Dialog()
{
    if (!sChooser.dialog) {
        sChooser.dialog = std::make_unique<SimFileDialog>();
    }
    return *sChooser.dialog;
}

void OpenDialog()
{
    const SimFileDialogConfig config { std::string("."), 1, 250.0f };
    Dialog().Open(SIM_ROM_DIALOG_KEY, SIM_ROM_DIALOG_TITLE, SIM_ROM_DIALOG_FILTERS, config);
}

void Say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

bool SIM_RomChooser_DrawDialog(char *path, int size)
{
    SimFileDialog &dialog = Dialog();
    // Each finished dialog is closed below, so after a cancel or an overlong path the next frame
    // opens it again.
    if (!dialog.IsOpened()) {
        OpenDialog();
    }
    if (!dialog.Display(SIM_ROM_DIALOG_KEY, ImGuiWindowFlags_NoCollapse, 200.0f, 200.0f, FLT_MAX, FLT_MAX)) {
        return false;
    }
    bool ok = dialog.IsOk();
    std::string chosen = dialog.GetFilePathName();
    dialog.Close();
    if (!ok) {
        Say("No cartridge image chosen: the game needs a .vqz or .srl image to go on");
        return false;
    }
    // One byte is for the terminator: a size of 260 takes paths up to 259 bytes.
    if (chosen.size() + 1 > static_cast<size_t>(size)) {
        Say("The chosen path is too long");
        return false;
    }
    std::snprintf(path, static_cast<size_t>(size), "%s", chosen.c_str());
    return true;
}

void SIM_RomChooser_Choose(const char *path)
{
    if (sChooser.pending && path != nullptr) {
        sChooser.pending(path);
    }
}

bool SIM_RomChooser_IsWaiting()
{
    return static_cast<bool>(sChooser.pending);
}

void SIM_RomChooser_SetFrameFunction(std::function<void()> frame)
{
    sChooser.frame = std::move(frame);
}

void SIM_ShowRomExtractionDialog()
{
    SIM_DebugUi_SetFileDialogDrawer(SIM_RomChooser_DrawDialog);
    SIM_DebugUi_Show();

    // Shared, because std::function may copy the lambda and each copy has to set the same flag.
    auto picked = std::make_shared<bool>(false);
    sChooser.pending = [picked](const std::string &path) {
        std::string copy = path;
        SIM_ExtractRom(copy);
        *picked = true;
    };
    OpenDialog();
    SIM_OpenRomFileDialog([](const char *path) { SIM_RomChooser_Choose(path); });
    Say("Choose the game's cartridge image (.vqz or .srl) in the file dialog");

    while (!*picked) {
        if (sChooser.frame) {
            sChooser.frame();
        } else {
            SIM_RunHostFrame();
        }
    }
    // The callback belongs to this call; nothing may reach it afterwards.
    sChooser.pending = nullptr;
}
