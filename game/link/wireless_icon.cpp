/*
 * Loads the icon's characters and colours from files, then keeps one hardware sprite drawn from a
 * single static record. ShowAt uploads the graphics before it fills the record and creates the
 * task; after that, Draw turns the record into an OAM entry each time the task or Refresh runs. A
 * strength change touches only the record, since all four frames are uploaded together.
 * WirelessIcon_Placement gives both the upload offset and the sprite's character name, so its two
 * results must agree for a mapping mode and its banks.
 */
#include "game/link/wireless_icon.h"

#include "fs/fs_file.h"
#include "g2d_resource/resource_file.h"
#include "game/link/comm_state.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_oam.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kTaskPriority = 5;
constexpr u32 kFrames = 4;
constexpr u32 kPaletteOffset = WIRELESS_ICON_PALETTE * WIRELESS_ICON_COLOUR_BYTES;

// TOP and BOTTOM name physical screens; DrawsOnSub turns them into an engine at each draw, so a
// swap of the screens in powcnt is followed. MAIN stays on the main engine.
enum ScreenChoice : u8 {
    SCREEN_MAIN = 0,
    SCREEN_TOP = 1,
    SCREEN_BOTTOM = 2,
};

struct WirelessIcon {
    u32 strength;
    u16 x;
    u16 y;
    u8 look;
    u8 screenChoice;
    // Set once the sub engine has been given the graphics, so that Destroy hides entry 0 there
    // too.
    u8 subEngineUsed;
    SysTask *task;
    // The engine whose entry 0 was written last: 0 none, 1 main, 2 sub.
    u8 written;
};

// One icon at a time; not every screen that shows it makes heap 91, so the
// record is kept here.
WirelessIcon sIcon;
bool sIconExists;

// The whole file into a 600-byte block; a file longer than the block is
// refused. The block is the caller's: the files are read, copied and
// dropped in one call, and not every screen that shows the icon has the
// heap it would come from.
bool ReadFile(const char *path, u8 *block, u32 *length)
{
    // The icon is decoration: a data tree without it links without an icon
    // rather than stopping at the cartridge chooser.
    FsFile file;
    FS_InitFile(&file);
    if (!FS_DataFileExists(path) || FS_OpenFile(&file, path) != 1) {
        static bool sTold;
        // One flag serves every path, so only the first file that fails to open is reported.
        if (!sTold) {
            std::fprintf(stderr, "wireless icon: %s cannot be opened\n", path);
            sTold = true;
        }
        return false;
    }
    const u32 size = FS_GetFileLength(&file);
    bool sound = false;
    if (size > WIRELESS_ICON_FILE_BLOCK) {
        std::fprintf(stderr, "wireless icon: %s has %u bytes, more than %u\n", path, size, WIRELESS_ICON_FILE_BLOCK);
    } else {
        // Bytes past a shorter file read as zero, not as whatever the caller's block held.
        std::memset(block, 0, WIRELESS_ICON_FILE_BLOCK);
        const s32 read = FS_ReadFile(&file, block, static_cast<s32>(size));
        sound = read >= 0 && static_cast<u32>(read) == size;
        if (!sound) {
            std::fprintf(stderr, "wireless icon: %s gave %d of %u bytes\n", path, read, size);
        }
    }
    FS_CloseFile(&file);
    *length = size;
    return sound;
}

// The first 16 colours of the palette file into out; false when it has
// fewer.
bool ReadColours(u8 *out)
{
    alignas(4) u8 file[WIRELESS_ICON_FILE_BLOCK];
    u32 length = 0;
    if (!ReadFile(WIRELESS_ICON_PALETTE_PATH, file, &length)) {
        return false;
    }
    PaletteBlock *palette = nullptr;
    const bool sound = ResourceFile_GetPaletteData(file, length, &palette) != 0 && palette != nullptr
        && palette->colors != nullptr && palette->size >= WIRELESS_ICON_COLOUR_BYTES;
    if (sound) {
        std::memcpy(out, palette->colors, WIRELESS_ICON_COLOUR_BYTES);
    } else {
        std::fprintf(stderr, "wireless icon: %s holds fewer than 16 colours\n", WIRELESS_ICON_PALETTE_PATH);
    }
    return sound;
}

// The bytes are copied out before the holder is released, and the release happens on the failure
// path as well.
bool ReadCharacters(u32 look, u8 *out)
{
    const char *path = look != 0 ? WIRELESS_ICON_ONLINE_PATH : WIRELESS_ICON_LOCAL_PATH;
    alignas(4) u8 file[WIRELESS_ICON_FILE_BLOCK];
    u32 length = 0;
    if (!ReadFile(path, file, &length)) {
        return false;
    }
    CharacterData *characters = nullptr;
    const bool sound = ResourceFile_GetCharacterData(file, length, &characters) != 0 && characters != nullptr
        && characters->data != nullptr && characters->size >= WIRELESS_ICON_CHAR_BYTES;
    if (sound) {
        std::memcpy(out, characters->data, WIRELESS_ICON_CHAR_BYTES);
    } else {
        std::fprintf(stderr, "wireless icon: %s holds fewer than %u bytes of characters\n", path, WIRELESS_ICON_CHAR_BYTES);
    }
    ResourceFile_ReleaseHolder(&characters);
    return sound;
}

u32 EngineDispcnt(bool sub)
{
    return sub ? DisplayRegisters.sub.dispcnt : DisplayRegisters.main.dispcnt;
}

u32 EngineObjBanks(bool sub)
{
    return sub ? GX_GetBankForSubObj() : GX_GetBankForObj();
}

// Palette and characters of the look into one engine; false when a file
// is unusable, and then nothing is written.
bool LoadGraphics(u32 look, bool sub)
{
    // Both files are read into local buffers first, so a bad second file cannot leave new colours
    // beside old characters.
    u8 colours[WIRELESS_ICON_COLOUR_BYTES];
    u8 characters[WIRELESS_ICON_CHAR_BYTES];
    if (!ReadColours(colours) || !ReadCharacters(look, characters)) {
        return false;
    }
    // Frame 0 will do, because the offset is the same for each frame: the 512 bytes hold four 16 x
    // 16 frames at 4 bits a pixel, 128 bytes apiece.
    const u32 offset = WirelessIcon_Placement(EngineDispcnt(sub), EngineObjBanks(sub), 0).offset;
    if (sub) {
        GX_LoadSubObjPalette(colours, kPaletteOffset, sizeof colours);
        GX_LoadSubObjChar(characters, offset, sizeof characters);
    } else {
        GX_LoadMainObjPalette(colours, kPaletteOffset, sizeof colours);
        GX_LoadMainObjChar(characters, offset, sizeof characters);
    }
    return true;
}

void WriteEntry(bool sub, const OamEntry &entry)
{
    if (sub) {
        GX_LoadSubOam(&entry, 0, sizeof entry);
    } else {
        GX_LoadMainOam(&entry, 0, sizeof entry);
    }
}

void HideEntry(bool sub)
{
    OamEntry hidden {};
    hidden.attr0 = OAM_ATTR0_DOUBLE_OR_HIDE | 192;
    WriteEntry(sub, hidden);
}

bool DrawsOnSub()
{
    // With the main engine on top, SCREEN_TOP gives main and SCREEN_BOTTOM gives sub; with the
    // screens swapped it is the reverse.
    const bool mainOnTop = (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0;
    switch (sIcon.screenChoice) {
    case SCREEN_TOP:
        return !mainOnTop;
    case SCREEN_BOTTOM:
        return mainOnTop;
    default:
        return false;
    }
}

void Draw()
{
    const bool sub = DrawsOnSub();
    const u32 name = WirelessIcon_Placement(EngineDispcnt(sub), EngineObjBanks(sub), sIcon.strength).name;
    OamEntry entry {};
    // Square, 16 colours, not affine; size 1 is 16 x 16.
    entry.attr0 = static_cast<u16>(sIcon.y & OAM_ATTR0_Y_MASK);
    entry.attr1 = static_cast<u16>((sIcon.x & OAM_ATTR1_X_MASK) | 1u << OAM_ATTR1_SIZE_SHIFT);
    entry.attr2 = static_cast<u16>((name & OAM_ATTR2_CHAR_MASK) | WIRELESS_ICON_PALETTE << OAM_ATTR2_PALETTE_SHIFT);
    WriteEntry(sub, entry);
    const u8 engine = sub ? 2 : 1;
    // After a change of engine the old entry would stay on screen as a second icon. With written 1
    // and engine 2, entry 0 of main is hidden and written becomes 2.
    if (sIcon.written != 0 && sIcon.written != engine) {
        HideEntry(sIcon.written == 2);
    }
    sIcon.written = engine;
}

void Task(SysTask *, void *)
{
    if (sIconExists) {
        Draw();
    }
}

} // namespace

WirelessIconPlacement WirelessIcon_Placement(u32 dispcnt, u32 objBanks, u32 frame)
{
    const u32 f = frame < kFrames ? frame : kFrames - 1;
    if ((dispcnt & DISPCNT_OBJ_CHAR_1D) == 0) {
        return { 0xFE00, (508 + f) * 2 };
    }
    // The boundary sets the unit a character name counts in. A frame is 128 bytes, so names step
    // by 4 in 32-byte units (boundary 0), by 2 in 64-byte units (1) and by 1 in 128-byte units
    // (2).
    const u32 boundary = (dispcnt >> DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT) & 3;
    if (boundary == 0) {
        // The sub engine's 16 KB bank counts as one 16 KB bank alone too.
        const bool small = objBanks == GX_VRAM_F || objBanks == GX_VRAM_G || objBanks == GX_VRAM_I;
        // The last 512 bytes of 16 KB or of 32 KB: 124 * 4 * 32 = 0x3E00 and 252 * 4 * 32 =
        // 0x7E00.
        return small ? WirelessIconPlacement { 0x3E00, (124 + f) * 4 } : WirelessIconPlacement { 0x7E00, (252 + f) * 4 };
    }
    if (boundary == 2) {
        if (objBanks == GX_VRAM_E) {
            return { 0xFE00, 508 + f };
        }
        // Bank E with F or G makes 80 KB, whose last 512 bytes begin at 636 * 128 = 0x13E00.
        if (objBanks == (GX_VRAM_E | GX_VRAM_F) || objBanks == (GX_VRAM_E | GX_VRAM_G)) {
            return { 0x13E00, 636 + f };
        }
        return { 0x1FE00, 1020 + f };
    }
    // For boundary 1, frame 0 is name 1016 and 1016 * 64 = 0xFE00; frame 1 is 1018, 128 bytes on.
    return { 0xFE00, (508 + f) * 2 };
}

void WirelessIcon_Show()
{
    WirelessIcon_ShowAt(WIRELESS_ICON_X, WIRELESS_ICON_Y, CommState_IsOnlineService() != 0 ? 1 : 0,
        WIRELESS_ICON_ENGINE_MAIN);
}

void WirelessIcon_ShowAt(u32 x, u32 y, u32 look, u32 engine)
{
    if (CommWireless_IsDriverStartedOrStarting() == 0) {
        return;
    }
    WirelessIcon_Destroy();
    const u32 iconLook = look != 0 ? 1 : 0;
    // The old icon is gone by now, so unusable files leave no icon at all.
    if (!LoadGraphics(iconLook, engine == WIRELESS_ICON_ENGINE_SUB)) {
        return;
    }
    sIcon = {};
    sIcon.strength = 3;
    sIcon.x = static_cast<u16>(x);
    sIcon.y = static_cast<u16>(y);
    sIcon.look = static_cast<u8>(iconLook);
    sIcon.screenChoice = SCREEN_MAIN;
    sIcon.subEngineUsed = engine == WIRELESS_ICON_ENGINE_SUB ? 1 : 0;
    // Nothing is drawn here: the entry is first written when the task or Refresh runs.
    sIcon.task = SysTask_CreateOnVBlankList(Task, nullptr, kTaskPriority);
    sIconExists = true;
}

void WirelessIcon_Destroy()
{
    if (!sIconExists) {
        return;
    }
    // The record holds the pointer to the task, so the task is removed before the record is
    // cleared.
    if (sIcon.task != nullptr) {
        SysTask_Remove(sIcon.task);
    }
    HideEntry(false);
    if (sIcon.subEngineUsed != 0) {
        HideEntry(true);
    }
    sIcon = {};
    sIconExists = false;
}

bool WirelessIcon_IsShown()
{
    return sIconExists;
}

void WirelessIcon_SetStrength(u32 level)
{
    if (sIconExists && level <= 3) {
        sIcon.strength = level;
    }
}

u32 WirelessIcon_GetStrength()
{
    return sIconExists ? sIcon.strength : 3;
}

u32 WirelessIcon_GetLook()
{
    return sIconExists ? sIcon.look : 0;
}

void WirelessIcon_ReloadGraphics(u32 onTop, u32)
{
    if (!sIconExists) {
        return;
    }
    // Position, strength and task carry over. The next draw picks the engine from the new screen
    // choice and hides the entry on the old one.
    LoadGraphics(sIcon.look, true);
    sIcon.screenChoice = onTop == 1 ? SCREEN_TOP : SCREEN_BOTTOM;
    sIcon.subEngineUsed = 1;
}

void WirelessIcon_Refresh()
{
    if (sIconExists) {
        Draw();
    }
}

void *WirelessIcon_LoadPalette(u32 heapId)
{
    u8 colours[WIRELESS_ICON_COLOUR_BYTES];
    if (!ReadColours(colours)) {
        return nullptr;
    }
    void *block = Heap_AllocFromTail(heapId, sizeof colours);
    if (block != nullptr) {
        std::memcpy(block, colours, sizeof colours);
    }
    return block;
}

void CommIcon_ShowIfConnected()
{
    if (CommState_IsConnected()) {
        WirelessIcon_Show();
    }
}
