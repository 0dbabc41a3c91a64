// The summary screen's treat modes: mode 3 checks that the creature shown
// can still eat a treat; mode 4 applies the launcher's treat to the
// creature, grows the chart to the new conditions and names each raised
// condition in a message box, one a press.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/treat_case.h"
#include "game/data/goods/treat_rules.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u16 kFrameTile = 994;
constexpr u8 kFramePalette = 13;
constexpr u32 kFontPaletteByte = 448;
constexpr u32 kMessageWindow = 2;
constexpr u32 kMessageFont = 1;
// The low byte, 15, is the colour the window is filled with before printing, so the letters'
// background blends in.
constexpr u32 kMessageColours = 1 << 16 | 2 << 8 | 15;
// Serves both as the sheen limit and as a message kind; TreatEntry has no case for it and sends it
// to the default entry, 178.
constexpr u8 kFullSheen = 255;
constexpr u32 kNothingChanged = 254;

// Kinds 0 to 4 are condition indexes. Their entries are not in index order (kind 4 is 173, kind 1
// is 174), so adding the kind to 172 would name the wrong condition.
u16 TreatEntry(u32 kind)
{
    switch (kind) {
    case 0:
        return 172;
    case 1:
        return 174;
    case 2:
        return 175;
    case 3:
        return 176;
    case 4:
        return 173;
    case kNothingChanged:
        return 177;
    default:
        return 178;
    }
}

// Has to run before the first SummaryScreen_ShowTreatMessage, which draws the frame from the tiles
// loaded here. Later messages reuse them.
void LoadMessageBox(SummaryScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteByte, SUMMARY_HEAP);
    }
    if (SummaryScreen_HasArchive(ARCHIVE_ID_WINDOW_FRAMES)) {
        const u8 style = screen->args->options != nullptr ? static_cast<u8>(Options_GetFrame(screen->args->options)) : 0;
        WindowFrame_LoadMessageBoxGraphics(screen->bgConfig, SUMMARY_TEXT_LAYER, kFrameTile, kFramePalette, style,
            SUMMARY_HEAP);
    }
}

// The treat goes to the list's own record (a boxed one through a full copy
// whose boxed part is written back).
void ApplyTreat(SummaryScreen *screen)
{
    SummaryScreenArgs *args = screen->args;
    const auto *treat = static_cast<const Treat *>(args->treat);
    if (treat == nullptr) {
        return;
    }
    CreatureRecord scratch;
    // For a party or array entry this points at the list's own record, so the treat changes it
    // directly. That is why the const is cast away.
    auto *creature = const_cast<CreatureRecord *>(SummaryScreen_GetCreature(screen, args->index, &scratch));
    if (creature == nullptr) {
        return;
    }
    Treat_ApplyToCreature(treat, creature);
    // A boxed creature was changed only in its full copy; without this step the treat's effect
    // would be lost.
    if (BoxCreatureRecord *boxed = SummaryScreen_GetBoxedEntry(screen, args->index)) {
        Creature_StoreBoxPart(creature, boxed);
    }
}

// The conditions and sheen as the record now holds them; bit i set for each
// condition i + 1 that changed.
u8 ReadConditions(SummaryScreen *screen)
{
    CreatureRecord scratch;
    const CreatureRecord *creature = SummaryScreen_GetCreature(screen, screen->args->index, &scratch);
    if (creature == nullptr) {
        return 0;
    }
    u8 changed = 0;
    for (u32 i = 0; i < 6; ++i) {
        const u8 value = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_CONTEST_FIRST + i, nullptr));
        // Index 5, the sheen, is refreshed but never flagged: a treat that raises sheen alone
        // counts as nothing changed.
        if (i < 5 && value != screen->data.contest[i]) {
            changed = static_cast<u8>(changed | 1u << i);
        }
        screen->data.contest[i] = value;
    }
    return changed;
}

bool Pressed()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

} // namespace

// Judges by the sheen already held in screen->data. Below the limit it clears cancelled and fades
// out at once, with no message.
void SummaryScreen_CheckTreat(SummaryScreen *screen, u32 *state)
{
    if (screen->data.contest[5] == kFullSheen) {
        LoadMessageBox(screen);
        SummaryScreen_ShowTreatMessage(screen, kFullSheen);
        screen->args->cancelled = 1;
        *state = SUMMARY_STATE_TREAT_DONE;
        return;
    }
    screen->args->cancelled = 0;
    *state = SUMMARY_STATE_FADE_OUT;
}

void SummaryScreen_ShowTreatMessage(SummaryScreen *screen, u32 kind)
{
    const u16 entry = TreatEntry(kind);
    // Recorded before the window is looked up, so the chosen entry is known even when nothing can
    // be drawn.
    screen->messageEntry = entry;
    Window *window = SummaryScreen_GetPageWindow(screen, kMessageWindow);
    if (window == nullptr) {
        return;
    }
    WindowFrame_PutMessageBoxAroundWindow(window, kFrameTile, kFramePalette);
    // Wipes the previous message, since one window serves them all.
    Window_FillColor(window, 15);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        SummaryScreen_PrintEntry(screen, window, entry, 0, 0, kMessageColours, kMessageFont);
    }
    Window_WriteTilemap(window);
    Window_ScheduleCopyToVram(window);
    if (screen->bgConfig != nullptr) {
        Bg_ScheduleTilemapCopy(screen->bgConfig, SUMMARY_TEXT_LAYER);
    }
}

// The press that ends the wait also applies the treat. From here subState holds the mask of
// changed conditions, which SummaryScreen_RunTreatMessages uses up.
void SummaryScreen_RunTreat(SummaryScreen *screen, u32 *state)
{
    if (!Pressed()) {
        return;
    }
    ApplyTreat(screen);
    screen->subState = ReadConditions(screen);
    LoadMessageBox(screen);
    if (screen->subState == 0) {
        SummaryScreen_ShowTreatMessage(screen, kNothingChanged);
        *state = SUMMARY_STATE_TREAT_DONE;
        return;
    }
    // Comes after ReadConditions, which has just put the new values into screen->data.
    SummaryChart_SetTargets(screen);
    SummaryScreen_ResetSparkles(screen);
    for (u32 i = 0; i < 5; ++i) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RAISED + i, (screen->subState >> i & 1) != 0);
    }
    *state = SUMMARY_STATE_TREAT_MESSAGES;
}

// Each press shows the lowest condition left in the mask and clears its bit. With mask 5 the first
// press shows entry 172 and leaves 4; the second shows 175 and leaves 0.
void SummaryScreen_RunTreatMessages(SummaryScreen *screen, u32 *state)
{
    if (!Pressed()) {
        return;
    }
    for (u32 i = 0; i < 5; ++i) {
        if ((screen->subState >> i & 1) != 0) {
            SummaryScreen_ShowTreatMessage(screen, i);
            screen->subState = static_cast<u8>(screen->subState & ~(1u << i));
            break;
        }
    }
    // Tested in the same call that shows the last message, so that message stays up until
    // SummaryScreen_RunTreatDone sees another press.
    if ((screen->subState & 0x1F) == 0) {
        *state = SUMMARY_STATE_TREAT_DONE;
    }
}

// The full-sheen, nothing-changed and last-condition messages all wait here to be dismissed.
void SummaryScreen_RunTreatDone(SummaryScreen *, u32 *state)
{
    if (Pressed()) {
        *state = SUMMARY_STATE_FADE_OUT;
    }
}
