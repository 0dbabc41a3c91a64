// BG images from the transition archive, the trainer-name string and its
// window, and the player's gender.
#include "game/field/process/field_system.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_sprites.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

namespace {

// One palette line is 16 colours of 2 bytes, so slot 2 starts at byte 64.
constexpr u32 kPaletteLineBytes = 32;
constexpr u32 kNameBank = 359;
constexpr u32 kNameLength = 128;
// The tilemap calls below take width and height as u8, so larger sizes are skipped, not cut down.
constexpr u32 kMaxTiles = 255;
constexpr u32 kNamePaletteMember = 11;
// Letter 1, shadow 2, background 0.
constexpr u32 kNameColours = 0x10200;

} // namespace

// Loads palette, tiles and tilemap in turn. Without the screen file, the palette and tile loads
// have already been issued, but the tilemap stays as it was and no copy is scheduled.
void EncounterEffect_LoadBgImage(ArchiveHandle *archive, u32 screenMember, u32 charMember, u32 paletteMember,
                                 u32 paletteSlot, u32 paletteCount, BgConfig *bgConfig, u32 layer)
{
    if (archive == nullptr || bgConfig == nullptr) {
        return;
    }
    Graphics_LoadPaletteFromOpenArchive(archive, paletteMember, GRAPHICS_PALETTE_MAIN_BG, paletteSlot * kPaletteLineBytes,
                                        paletteCount * kPaletteLineBytes, ENCOUNTER_HEAP);
    Graphics_LoadBgTilesFromOpenArchive(archive, charMember, bgConfig, layer, 0, 0, 0, ENCOUNTER_HEAP);
    ScreenBlock *screen = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(archive, screenMember, 0, &screen, ENCOUNTER_HEAP);
    if (file == nullptr) {
        return;
    }
    if (screen != nullptr) {
        // The stored size is in pixels and the tilemap works in 8 x 8 tiles: 256 x 192 becomes 32
        // x 24 entries.
        const u32 width = screen->width / 8u;
        u32 height = screen->height / 8u;
        // Only the rows the file holds: neither the stored size nor the
        // file's own end is passed.
        const auto *fileEnd = static_cast<const u8 *>(file) + Heap_GetBlockSize(file);
        const auto *entries = reinterpret_cast<const u8 *>(screen->entries);
        u32 bytes = entries <= fileEnd ? static_cast<u32>(fileEnd - entries) : 0;
        if (screen->size < bytes) {
            bytes = screen->size;
        }
        // Each entry takes 2 bytes. A 32 x 24 map needs 1536; if just 1000 are there, the height
        // drops to 1000 / 64 = 15 full rows.
        if (width > 0 && height * width * 2 > bytes) {
            height = bytes / (width * 2);
        }
        if (width > 0 && width <= kMaxTiles && height > 0 && height <= kMaxTiles) {
            const auto w = static_cast<u8>(width);
            const auto h = static_cast<u8>(height);
            Bg_WriteTilemapRect(bgConfig, layer, screen->entries, 0, 0, w, h);
            // Points the written entries at the slot the palette was loaded into, whatever palette
            // number the file gave them.
            Bg_SetTilemapRectPalette(bgConfig, layer, 0, 0, w, h, static_cast<u8>(paletteSlot));
        }
    }
    Heap_Free(file);
    Bg_ScheduleTilemapCopy(bgConfig, layer);
}

// Message 0 of the bank is the pattern and entry fills its slot 0. The caller owns the returned
// string and must free it; null means one of the four helper objects could not be made.
String *EncounterEffect_MakeTrainerName(u32 entry, u32 heapId)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kNameBank, heapId);
    StringTemplate *strings = StringTemplate_New(heapId);
    String *format = String_New(kNameLength, heapId);
    String *result = String_New(kNameLength, heapId);
    if (loader != nullptr && strings != nullptr && format != nullptr && result != nullptr) {
        MessageLoader_GetString(loader, 0, format);
        StringTemplate_SetFromBank618(strings, 0, entry);
        StringTemplate_Format(strings, result, format);
    } else if (result != nullptr) {
        // The result exists but another helper doesn't, so it is released here; the others are
        // released below on both paths.
        String_Free(result);
        result = nullptr;
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    if (strings != nullptr) {
        StringTemplate_Free(strings);
    }
    if (format != nullptr) {
        String_Free(format);
    }
    return result;
}

Window *EncounterEffect_OpenNameWindow(EncounterEffect *effect, u32 nameEntry, u8 x, u8 y, u8 width)
{
    if (effect->archive != nullptr) {
        Graphics_LoadPaletteFromOpenArchive(effect->archive, kNamePaletteMember, GRAPHICS_PALETTE_MAIN_BG,
                                            2 * kPaletteLineBytes, kPaletteLineBytes, ENCOUNTER_HEAP);
    }
    // The layer is switched off before the window is built and isn't switched on again here, not
    // even when null is returned.
    Bg_ToggleLayer(ENCOUNTER_NAME_LAYER, 0);
    BgConfig *config = EncounterEffect_GetBgConfig(effect);
    Window *window = config != nullptr ? Window_NewArray(ENCOUNTER_HEAP, 1) : nullptr;
    if (window == nullptr) {
        return nullptr;
    }
    Window_Add(config, window, ENCOUNTER_NAME_LAYER, x, y, width, 2, 2, 1);
    // A window that got no pixel buffer is not in use, so just the array is freed, without
    // Window_Remove.
    if (!Window_IsInUse(window)) {
        Heap_Free(window);
        return nullptr;
    }
    Window_FillColor(window, 0);
    // A name that can't be made leaves an empty window, which is still returned and must still be
    // closed.
    if (String *name = EncounterEffect_MakeTrainerName(nameEntry, ENCOUNTER_HEAP)) {
        TextPrinter_AddWithColors(window, 0, name, 0, 0, TEXT_PRINTER_INSTANT, kNameColours, nullptr);
        String_Free(name);
    }
    Window_ScheduleCopyToVram(window);
    return window;
}

// Takes the address of the caller's pointer and clears it, so a second close does nothing.
// Window_Remove has to come before the memory that holds the window is freed.
void EncounterEffect_CloseNameWindow(Window **window)
{
    if (*window != nullptr) {
        Window_Remove(*window);
        Heap_Free(*window);
        *window = nullptr;
    }
}

// Gives 0 or 1 in all cases, with 0 also standing for a missing field or save, so callers can use
// it as an index.
u32 FieldSystem_GetPlayerGender(const FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    return TrainerInfo_GetGender(SaveData_GetTrainerInfo(fieldSystem->saveData)) != 0 ? 1 : 0;
}
