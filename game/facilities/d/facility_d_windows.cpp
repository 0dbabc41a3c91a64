// Facility D's points windows (commands 80-82): the player's name and
// balance, and in the linked modes both players', link id 0 on the left.
#include "game/facilities/d/facility_d.h"

#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u32 kMessageArchive = 26;
constexpr u32 kBank = 199;
constexpr u32 kNameEntry = 0;
constexpr u32 kPointsEntry = 2;
constexpr u8 kLayer = 1;
constexpr u8 kWidth = 10;
constexpr u8 kHeight = 4;
constexpr u8 kPalette = 14;
constexpr u8 kLefts[2] = { 1, 21 };
constexpr u8 kTop = 1;
// The two tile runs adjoin: a window takes 10 * 4 = 40 tiles, so the right one holds 555-594 and
// the left one 595-634. A larger width or height needs new bases, or the windows would share
// tiles.
constexpr u16 kBaseTiles[2] = { 595, 555 };
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 12;
constexpr u8 kFillColor = 15;
constexpr u32 kFont = 1;
constexpr u32 kStringCapacity = 20;

// A null challenge counts as one window; the null check has to come before the mode is read.
u32 WindowCount(const FacilityDChallenge *d)
{
    return d != nullptr && Facility_IsLinkMode(d->mode) ? 2 : 1;
}

void PrintEntry(Window *w, const MessageLoader *loader, StringTemplate *tmpl, String *raw, String *out, u32 entry,
    u32 x, u32 y)
{
    MessageLoader_GetString(loader, entry, raw);
    StringTemplate_Format(tmpl, out, raw);
    TextPrinter_Add(w, kFont, out, x, y, 0, nullptr);
}

// Makes its loader and both strings anew for one window and frees whichever of them were made, so
// a failure part of the way leaks nothing. When one is missing the window keeps its earlier
// contents.
void PrintWindow(FacilityScriptEngine *engine, Window *w, const TrainerInfo *profile, u16 points)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, kBank, engine->heapId);
    String *raw = String_New(kStringCapacity, engine->heapId);
    String *out = String_New(kStringCapacity, engine->heapId);
    if (loader != nullptr && raw != nullptr && out != nullptr && engine->stringTemplate != nullptr) {
        Window_FillColor(w, kFillColor);
        // Both entries take their value from placeholder 0, so the number must be printed before
        // the name replaces it. The number is padded with spaces to four digits.
        StringTemplate_SetNumber(engine->stringTemplate, 0, points, 4, NUMBER_FILL_SPACES, 1);
        PrintEntry(w, loader, engine->stringTemplate, raw, out, kPointsEntry, 16, 16);
        if (profile != nullptr) {
            StringTemplate_SetPlayerName(engine->stringTemplate, 0, profile);
        }
        PrintEntry(w, loader, engine->stringTemplate, raw, out, kNameEntry, 0, 0);
        Window_PutAndCopy(w);
    } else {
        Facility_Log("points window: bank %u or strings missing", kBank);
    }
    if (out != nullptr) {
        String_Free(out);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
}

} // namespace

// Asserts and makes nothing when a window already exists, since a second set would overwrite
// pointers that still own memory.
void FacilityD_CreatePointsWindows(FacilityScriptEngine *engine, FacilityDChallenge *d)
{
    FacilityScene *scene = FacilityScriptEngine_GetScene(engine);
    BgConfig *bg = scene != nullptr ? FacilityScene_GetBgConfig(scene) : nullptr;
    if (engine->pointsWindows[0] != nullptr || engine->pointsWindows[1] != nullptr || d == nullptr || bg == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (u32 i = 0; i < WindowCount(d); ++i) {
        Window *w = Window_NewArray(engine->heapId, 1);
        if (w == nullptr) {
            Facility_Log("no room for a points window");
            // The windows made so far stay in the engine's array, where the remove and release
            // calls find them; the print call below then asserts on the gap.
            break;
        }
        Window_Add(bg, w, kLayer, kLefts[i], kTop, kWidth, kHeight, kPalette, kBaseTiles[i]);
        WindowFrame_DrawStandard(w, 0, kFrameTile, kFramePalette);
        Window_FillColor(w, kFillColor);
        engine->pointsWindows[i] = w;
    }
    FacilityD_PrintPointsWindows(engine, d);
}

void FacilityD_PrintPointsWindows(FacilityScriptEngine *engine, FacilityDChallenge *d)
{
    if (engine->pointsWindowsLost && engine->pointsWindows[0] == nullptr && engine->pointsWindows[1] == nullptr) {
        // Cleared before the windows are made again, because the create call prints at its end and
        // comes back here. With the flag still set and no room for a window, the two would call
        // each other without end.
        engine->pointsWindowsLost = 0;
        FacilityD_CreatePointsWindows(engine, d);
        return;
    }
    if (d == nullptr || engine->pointsWindows[0] == nullptr
        || (WindowCount(d) == 2 && engine->pointsWindows[1] == nullptr)) {
        Debug_AssertFailed();
        return;
    }
    SaveData *save = d->owner.save;
    if (WindowCount(d) == 1) {
        PrintWindow(engine, engine->pointsWindows[0], SaveData_GetTrainerInfo(save), FacilityD_GetPoints(save, d->mode));
        return;
    }
    const bool parent = Comm_GetCurrentNetId() == 0;
    const u16 own = FacilityD_GetPoints(save, d->mode);
    // Window 0 belongs to link id 0 on both machines. On the child (id 1) it therefore shows the
    // partner's points, and the child's own go into window 1.
    PrintWindow(engine, engine->pointsWindows[0], CommInfo_GetPlayerProfile(0), parent ? own : d->partnerPoints);
    PrintWindow(engine, engine->pointsWindows[1], CommInfo_GetPlayerProfile(1), parent ? d->partnerPoints : own);
}

void FacilityD_RemovePointsWindows(FacilityScriptEngine *engine)
{
    // A removal on purpose also cancels a pending rebuild, so a later print does not bring the
    // windows back.
    engine->pointsWindowsLost = 0;
    if (engine->pointsWindows[0] == nullptr) {
        Debug_AssertFailed();
    }
    for (Window *&w : engine->pointsWindows) {
        if (w != nullptr) {
            WindowFrame_ClearStandard(w, 0);
            Window_FreeArray(w, 1);
            w = nullptr;
        }
    }
}

// Frees the windows but leaves their frames undrawn-over, and notes the loss when there was one to
// free. The next print call then makes them again, which a removed window does not get.
void FacilityD_ReleasePointsWindows(FacilityScriptEngine *engine)
{
    for (Window *&w : engine->pointsWindows) {
        if (w != nullptr) {
            Window_FreeArray(w, 1);
            w = nullptr;
            engine->pointsWindowsLost = 1;
        }
    }
}
