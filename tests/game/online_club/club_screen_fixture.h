/*
 * Builds the club's room and panels on a prepared save and lets a test drive them frame by frame.
 * Start writes the data files first, then fills the roster and status table, then makes the
 * display, icons, room and panels, each step using what the earlier ones left. Frame sets the
 * buttons and Step carries that input through the room and the panels to the cursor and sprites.
 * Roster slots count from 0, while the status table, the room's friends and the panels use slot +
 * 1, which leaves 0 free to mean nobody. Stop must come last, since it frees what Start made.
 */
#pragma once
// The club's two screens without the rest of the application: the layers
// and sprites as the club's frame sets them up, the status icon sheet, the
// room with the player and the lower screen's panels over a save whose
// roster holds friends, and one frame in the frame's order (the room's
// step, its lamps, the panels, the cursor, the sprites, then the V-blank
// work).
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "reg/reg_display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/online_club/club_icons.h"
#include "game/online_club/club_panels.h"
#include "game/online_club/club_room_view.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "g2d_resource/g2d_records.h"
#include "support/archive_builder.h"
#include "support/club_room_data.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/grid_world_archives.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/text_sprite_cells.h"
#include "game/system/text/text_sprite.h"

#include <cstring>
#include <string>

namespace test {

inline constexpr u32 kClubHeap = HEAP_ID_APPLICATION;

// One roster entry for Start. AddFriend spreads these values over the roster and the friend's
// status record, so the two agree on gender and appearance.
struct ClubFriend {
    // Counts from 0; slot + 1 must stay below CLUB_STATUS_RECORDS, because it indexes the status
    // table.
    u32 slot;
    std::string name;
    u8 gender;
    u8 appearance; // the room set's codes
    u8 status;
    u8 voice;
};

// The room set's first look (the player appearances of the grid world).
inline constexpr u8 kClubLook = 3;

// Keep the object in place between Start and Stop: the panels are created from a source holding
// the addresses of its table, icons and room.
class ClubScreens {
public:
    // The data files, the save and the screens; friends are written to
    // the roster and their status records before the screens are made.
    void Start(const std::vector<ClubFriend> &friends, bool facilityOpen = false, bool treatCase = false)
    {
        ResetTextSystems();
        Font_InitManager();
        WriteLetterFontArchive();
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), ClubMessageBanks());
        WriteGameArchive(15, std::vector<Bytes>(600, ItemRecord({})));
        WriteClubArchive();
        WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
        WriteGridRoomArchive();
        WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), BuildArchive(TextSpriteShapeCellBanks()));
        // The archives are all written by this point, ahead of the font loads and the screens that
        // follow.
        System_InitVram();
        save = StartSaveContainer();
        Font_Load(0, kClubHeap);
        Font_Load(1, kClubHeap);
        Font_Load(2, kClubHeap);
        roster = SaveData_GetFriendRoster(save);
        // The table has no initialiser, so it is cleared here; a slot without a friend then keeps
        // an all-zero record.
        std::memset(table, 0, sizeof table);
        for (const ClubFriend &f : friends) {
            AddFriend(f);
        }
        if (facilityOpen) {
            SystemFlags_ArrivalFlagOp(SaveData_GetVarsFlags(save), 1, 53);
        }
        if (treatCase) {
            Bag_TryAddItem(SaveData_GetBag(save), 449, 1, kClubHeap);
        }
        // Sets bg, sprites, manager and textSprites, which the icons, room and panels below take
        // as arguments.
        InitDisplay();
        ClubIcons_Load(&icons, bg, nullptr, kClubHeap);
        // The room is given the number of used slots, so the friends must already be in the
        // roster.
        ClubMatchRoom_Create(&room, kClubHeap, nullptr, bg, 0, FriendRoster_GetUsedSlotCount(roster));
        player = ClubMatchRoom_AddPlayer(&room, 0);
        ClubPanelsSource source {};
        source.bg = bg;
        source.save = save;
        source.roster = roster;
        source.statusTable = table;
        source.room = &room;
        source.icons = &icons;
        source.spriteSystem = sprites;
        source.spriteManager = manager;
        source.textSprites = textSprites;
        ClubPanels_Create(&panels, &source, nullptr, kClubHeap);
        // Clears what was logged while the screens were being made, so a test sees only the
        // effects that follow Start.
        Sound_ResetEffectLog();
    }

    // Takes things down from the user to the used: panels before the room and icons they were
    // given, the sprite manager before its system, and the tilemap buffers before the bg that
    // holds them.
    void Stop()
    {
        ClubPanels_Delete(&panels);
        ClubMatchRoom_Delete(&room);
        ClubIcons_Free(&icons);
        if (textSprites != nullptr) {
            TextSprite_FreeManager(textSprites);
            textSprites = nullptr;
        }
        if (manager != nullptr) {
            SpriteSystem_FreeManager(sprites, manager);
        }
        if (sprites != nullptr) {
            SpriteSystem_Free(sprites);
        }
        VramTransfer_Free();
        for (u32 layer = 0; layer < 8; layer++) {
            Bg_FreeTilemapBuffer(bg, layer);
        }
        Heap_Free(bg);
        manager = nullptr;
        sprites = nullptr;
    }

    // Call it after Start has set roster and cleared the table. Slot 0, for example, gets key byte
    // 1 and the status record one CLUB_STATUS_RECORD_SIZE into the table; record 0 is left
    // untouched.
    void AddFriend(const ClubFriend &f)
    {
        // Adding 1 gives slot 0 a key that is not all zero as well.
        roster->keys[f.slot].bytes[0] = static_cast<u8>(f.slot + 1);
        FriendRoster_SetFriendName(roster, f.slot, GameText(f.name).data());
        roster->records[f.slot].gender = f.gender;
        roster->records[f.slot].appearance = f.appearance;
        u8 *record = table + (f.slot + 1) * CLUB_STATUS_RECORD_SIZE;
        record[CLUB_STATUS_CODE_AT] = f.status;
        record[29] = f.appearance;
        record[30] = f.gender;
        record[CLUB_STATUS_VOICE_AT] = f.voice;
    }

    // A friend's character at his seat with a lit panel, as the room's
    // presence step does.
    ClubMatchCharacter *Enter(u32 slot)
    {
        // The appearance comes from the roster, so the slot must have been filled by AddFriend
        // first.
        ClubMatchCharacter *c = ClubMatchRoom_AddFriend(&room, roster->records[slot].appearance, slot + 1);
        // The room can return null instead of a character; the panel is then set to present rather
        // than in the room, and the caller gets the null.
        ClubPanels_SetState(&panels, slot + 1, c != nullptr ? CLUB_PANEL_IN_ROOM : CLUB_PANEL_PRESENT);
        return c;
    }

    // One frame with these buttons held (none: all released).
    u32 Frame(const std::vector<SimButton> &buttons = {})
    {
        HoldButtons(buttons);
        return Step();
    }

    // Runs a frame on whatever input is already set, whereas Frame replaces the held buttons
    // first. The result is the room update's own return value.
    u32 Step()
    {
        // Input is read once, before the room and panels, so both act on the same buttons and
        // touch.
        Input_Update();
        const u32 r = ClubMatchRoom_Update(&room);
        ClubMatchRoom_KeepFlashing(&room);
        ClubMatchRoom_UpdateLamps(&room);
        selected = ClubPanels_Update(&panels, kClubHeap);
        // A selected id may belong to a friend without a character in the room; the lookup then
        // gives null and the cursor is hidden, just as with no selection.
        ClubMatchCharacter *c = selected != 0 ? ClubMatchRoom_FindFriend(&room, selected) : nullptr;
        if (c != nullptr) {
            ClubMatchRoom_ShowCursor(&room, c);
        } else {
            ClubMatchRoom_HideCursor(&room);
        }
        DrawSprites();
        VBlank();
        return r;
    }

    // Kept apart from Step so that a still picture can be drawn again without advancing the room
    // or the panels.
    void DrawSprites()
    {
        SpriteSystem_UpdateSprites(manager);
        ClubMatchRoom_DrawSprites(&room);
    }

    // Must follow DrawSprites, as the sprite data prepared there is transferred here.
    void VBlank()
    {
        Bg_RunScheduledUpdates(bg);
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }

    // A touch at (x, y) for one frame, then released for one.
    void Touch(u16 x, u16 y)
    {
        SetTouch(x, y, 1);
        Frame();
        // The released frame ends the press, so that a second Touch starts a new one.
        SetTouch(0, 0, 0);
        Frame();
    }

    u32 PlayerX() const { return GridObject_GetParam(player->object, GRID_PARAM_X); }
    u32 PlayerY() const { return GridObject_GetParam(player->object, GRID_PARAM_Y); }
    u32 PlayerDirection() const { return GridObject_GetParam(player->object, GRID_PARAM_DIRECTION); }
    u32 PlayerStatus() const { return GridObject_GetParam(player->object, GRID_PARAM_STATUS); }
    // Frames until the player stands still (at most 60).
    void Settle()
    {
        // A player already standing costs no frames. After 60 frames the loop gives up silently,
        // so a caller that depends on the stop should check PlayerStatus.
        for (int i = 0; i < 60 && PlayerStatus() != GRID_STATUS_STAND; i++) {
            Frame();
        }
    }
    // Puts the player at a cell, facing a direction.
    void PlacePlayer(u32 column, u32 row, u32 direction)
    {
        GridObject *o = player->object;
        // A cell is 16 units wide and high: column 7, row 6 becomes (112, 96).
        GridObject_SetPosition(o, GridPos_Pack(static_cast<u16>(column * 16), static_cast<u16>(row * 16)));
        // The previous position is made equal to the new one, so the jump does not look like a
        // movement in progress.
        GridObject_SetPrevPosition(o, GridObject_GetPosition(o));
        GridObject_SetParam(o, GRID_PARAM_DIRECTION, direction);
    }

    SaveData *save = nullptr;
    FriendRoster *roster = nullptr;
    // Indexed by slot + 1, one record of CLUB_STATUS_RECORD_SIZE bytes each.
    u8 table[CLUB_STATUS_RECORDS * CLUB_STATUS_RECORD_SIZE];
    BgConfig *bg = nullptr;
    SpriteSystem *sprites = nullptr;
    SpriteManager *manager = nullptr;
    TextSpriteManager *textSprites = nullptr;
    ClubIcons icons {};
    ClubMatchRoom room {};
    ClubPanels panels {};
    ClubMatchCharacter *player = nullptr;
    // What the panels returned in the latest Step: a friend's slot + 1, or 0 for none.
    u32 selected = 0;

private:
    void InitDisplay()
    {
        static const VramBankTemplate kBanks = { 1, 0, 4, 0, 2, 0, 256, 0, 0, 0 };
        static const BgGraphicsModes kModes = { 1, 0, 0, 0 };
        static const BgTextLayer kLayers[] = {
            { 0, 0x1000, 3, 28, 0, 0 },
            { 1, 0x800, 1, 26, 4, 1 },
            { 2, 0x800, 1, 27, 2, 2 },
            { 3, 0x800, 1, 30, 6, 3 },
            { 4, 0x800, 1, 28, 0, 3 },
            { 5, 0x800, 1, 29, 2, 0 },
            { 6, 0x800, 1, 30, 4, 2 },
            { 7, 0x800, 1, 31, 6, 0 },
        };
        bg = Bg_NewConfig(kClubHeap);
        Display_SetVramBanks(&kBanks);
        Bg_SetGraphicsModes(&kModes);
        for (const BgTextLayer &row : kLayers) {
            Bg_InitTextLayer(bg, row);
            Bg_ClearTilesRange(row.layer, 32, 0, kClubHeap);
        }
        for (u32 layer = 0; layer < 8; layer++) {
            Bg_ToggleLayer(layer, 1);
        }
        // Layer 7 is set up like the others but starts hidden, after the loop has switched on all
        // eight.
        Bg_ToggleLayer(7, 0);
        VramTransfer_Init(32, kClubHeap);
        sprites = SpriteSystem_New(kClubHeap);
        static const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
        static const SpriteCharTemplate kChars { 20, 0x20000, 0x4000, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(sprites, &kRendering, &kChars, 20);
        // The manager is made from the sprite system, and its sprite list and resource limits are
        // set before anything loads sprites through it.
        manager = SpriteSystem_NewManager(sprites);
        SpriteSystem_InitSpriteList(sprites, manager, 8);
        // One limit per resource type: four each for the first four types and none for the last
        // two.
        static const u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 4, 4, 4, 4, 0, 0 };
        SpriteSystem_InitResources(sprites, manager, kCapacities);
        textSprites = TextSprite_NewManager(1, kClubHeap);
        // The loop over the background layers does not cover sprites, so the object layer is
        // switched on separately for each screen.
        Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
        Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    }
};

} // namespace test
