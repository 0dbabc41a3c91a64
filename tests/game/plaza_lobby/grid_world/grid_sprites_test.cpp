/*
 * Exercises the grid's sprite layer and room camera against small archives written for each test.
 * One fixture builds a sprite system and an object list; its tests load character sheets into a
 * set, add sprites that draw from that set, and let object updates drive the animation and
 * position shown. The other builds a background config, turns a generated room into a view, and
 * reads back the tilemap and scroll the camera leaves. Both collect graphics log lines in a shared
 * list, so bad data can be judged by its log as well as by its result.
 */
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "support/assert_counter.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/grid_world_archives.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Capture is a free function with no fixture argument, so the lines live at file scope and outlast
// a test. Without the clear in SetUp, one test's lines would satisfy the next test's log checks.
std::vector<std::string> sLog;

void Capture(const char *line)
{
    sLog.emplace_back(line);
}

class GridSpritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        sLog.clear();
        GameLog_SetSink(GAME_LOG_GRAPHICS, Capture);
        // The tests depend on these looks: 0 and 3 get the ordinary sheet, 97, 252 and 5 the large
        // one, and 11 holds just 1024 bytes. Code 50 has no entry, and a later test needs it to
        // stay that way.
        test::WriteGridCharacterArchive({ { 0 }, { 97, GRID_SHEET_LARGE }, { 252, GRID_SHEET_LARGE }, { 3 },
            { 5, GRID_SHEET_LARGE }, { 11, 1024 } });
        test::WriteGridRoomArchive();
        GX_ResetBankState();
        GX_SetBankForObj(GX_VRAM_B);
        GX_SetBankForSubObj(GX_VRAM_D);
        // Each step needs the one before: the manager comes from the system, and the list is
        // fetched from the manager only after its sprites are set up. The character sets in the
        // tests are then created on that list.
        system = SpriteSystem_New(kHeap);
        const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        const SpriteCharTemplate chars { 64, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(system, &rendering, &chars, 16);
        manager = SpriteSystem_NewManager(system);
        SpriteSystem_InitSpriteList(system, manager, 64);
        list = SpriteSystem_GetSpriteList(manager);
        objects = GridObjectList_Create(8, kHeap);
    }
    void TearDown() override
    {
        // The manager goes back to the system it came from, so the system has to be freed after
        // it. The sink is removed last, which keeps Capture attached while the objects are
        // released.
        GridObjectList_Delete(objects);
        SpriteSystem_FreeManager(system, manager);
        SpriteSystem_Free(system);
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
    }

    // Coordinates are pixels on a 16-pixel grid, so 32, 48 means column 2, row 3.
    GridObject *Spawn(u16 x, u16 y, u16 id, u16 appearance, u16 direction = GRID_DIR_DOWN)
    {
        const GridSpawnRecord spawn { x, y, id, 0, direction, appearance };
        return GridObjectList_Add(objects, &spawn);
    }

    // Hands the record straight to the list, skipping the acceptance checks of
    // GridObject_RunCommand, so a test can change an object's status without a map. The record
    // carries the object's current position as the place the command starts from.
    void Apply(GridObject *object, u16 command, u8 direction)
    {
        const GridCommandRecord record { GridObject_GetPosition(object), command, direction,
            static_cast<u8>(object->id) };
        GridObjectList_ApplyCommand(objects, &record);
    }

    test::TempDir dir;
    SpriteSystem *system = nullptr;
    SpriteManager *manager = nullptr;
    SpriteList *list = nullptr;
    GridObjectList *objects = nullptr;
};

TEST_F(GridSpritesTest, FullSheetsOnlyForThePlayersLooks)
{
    GridCharSet *set = GridCharSet_Create(list, nullptr, 4, kHeap);
    test::AssertCounter asserts;
    GridCharSet_LoadCharacterByCode(set, 252, GRID_VRAM_MAIN, GRID_CHAR_KIND_FULL, kHeap);
    EXPECT_EQ(GridCharSet_IsCodeLoaded(set, 252), 1u);
    EXPECT_EQ(asserts.count(), 0);
    GridCharSet_LoadCharacterByCode(set, 3, GRID_VRAM_MAIN, GRID_CHAR_KIND_FULL, kHeap);
    EXPECT_EQ(GridCharSet_IsCodeLoaded(set, 3), 0u);
    EXPECT_EQ(asserts.count(), 1);
    GridCharSet_Delete(set);
}

TEST_F(GridSpritesTest, KindsSendTheirSheetSizeAndPickTheirBank)
{
    struct Case {
        u32 code;
        u32 kind;
        u32 sent;
        s32 bank;
    };
    // The bank follows both the kind and the size of the look: full is 256, walking 258 and
    // standing 260, plus one for a large sheet. Code 5 standing is therefore 260 + 1 = 261.
    // Walking sends 5120 bytes for an ordinary sheet and 6144 for a large one, while standing
    // sends 2048 for either.
    const Case cases[] = {
        { 5, GRID_CHAR_KIND_STANDING, 2048, 261 },
        { 3, GRID_CHAR_KIND_WALKING, 5120, 258 },
        { 5, GRID_CHAR_KIND_WALKING, 6144, 259 },
        { 97, GRID_CHAR_KIND_FULL, 6144, 257 },
        { 0, GRID_CHAR_KIND_FULL, 5120, 256 },
        { 3, GRID_CHAR_KIND_STANDING, 2048, 260 },
        { 11, GRID_CHAR_KIND_WALKING, 1024, 258 }, // a short sheet sends what it holds
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " kind " << c.kind);
        // Codes 3 and 5 each appear under two kinds, so every case gets a fresh set; in a shared
        // one an earlier load of the same code could decide the size and bank read back.
        GridCharSet *set = GridCharSet_Create(list, nullptr, 4, kHeap);
        GridCharSet_LoadCharacterByCode(set, c.code, GRID_VRAM_MAIN, c.kind, kHeap);
        EXPECT_EQ(GridCharSet_GetSentSize(set, c.code), c.sent);
        EXPECT_EQ(GridCharSet_GetBankId(set, c.code), c.bank);
        GridCharSet_Delete(set);
    }
}

TEST_F(GridSpritesTest, ModesStepTheirSequences)
{
    GridCharSet *set = GridCharSet_Create(list, nullptr, 4, kHeap);
    GridCharSet_LoadCharacterByCode(set, 3, GRID_VRAM_MAIN, GRID_CHAR_KIND_WALKING, kHeap);
    const GridCharPlacement placement { 40, 40, 100, 2 };
    GridCharSprite *sprite = GridCharSprite_Add(set, &placement, 3, kHeap);
    ASSERT_NE(sprite, nullptr);
    Sprite *main = GridCharSprite_GetMainSprite(sprite);
    EXPECT_EQ(Sprite_GetAnimation(main), 6u); // a walking look starts in sequence 6
    EXPECT_EQ(GridCharSprite_GetMode(sprite), 9u);

    // Mode 3 shows the old direction's walk for one step, then the new one.
    GridCharSprite_SetMode(sprite, 0, GRID_DIR_DOWN);
    GridCharSprite_SetMode(sprite, 3, GRID_DIR_LEFT);
    EXPECT_EQ(Sprite_GetAnimation(main), 6u);
    GridCharSprite_Step(sprite);
    EXPECT_EQ(Sprite_GetAnimation(main), 6u);
    EXPECT_EQ(Sprite_GetAnimFrame(main), 1);
    GridCharSprite_Step(sprite);
    EXPECT_EQ(Sprite_GetAnimation(main), 7u);
    // Mode 3 has two steps to give. This third one must leave the counter at 2 instead of raising
    // it to 3.
    GridCharSprite_Step(sprite);
    EXPECT_EQ(GridCharSprite_GetFrameCounter(sprite), 2u); // exhausted

    // Mode 1 never stops; mode 9 never does anything.
    GridCharSprite_SetMode(sprite, 1, GRID_DIR_UP);
    EXPECT_EQ(Sprite_GetAnimation(main), 4u);
    // 300 steps go past what a byte can count: a counter that narrow would read 300 - 256 = 44 at
    // the check below.
    for (int i = 0; i < 300; i++) {
        GridCharSprite_Step(sprite);
    }
    EXPECT_EQ(GridCharSprite_GetFrameCounter(sprite), 300u);
    GridCharSprite_SetMode(sprite, 9, GRID_DIR_UP);
    const u16 frame = Sprite_GetAnimFrame(main);
    for (int i = 0; i < 20; i++) {
        GridCharSprite_Step(sprite);
    }
    EXPECT_EQ(Sprite_GetAnimation(main), 4u);
    EXPECT_EQ(Sprite_GetAnimFrame(main), frame);

    struct Case {
        u32 mode;
        u32 direction;
        u32 sequence;
        u32 steps;
    };
    // Each row is mode, direction, expected sequence and step count. Mode 0 uses the direction
    // itself as the sequence, while modes 2, 5, 6, 7 and 8 add 5 to it, so mode 2 facing 3 shows
    // 8.
    const Case cases[] = { { 0, 2, 2, 1 }, { 2, 3, 8, 8 }, { 4, 0, 9, 4 }, { 5, 1, 6, 16 }, { 6, 2, 7, 16 },
        { 7, 3, 8, 2 }, { 8, 0, 5, 4 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        GridCharSprite_SetMode(sprite, c.mode, c.direction);
        EXPECT_EQ(Sprite_GetAnimation(main), c.sequence);
        // Five steps beyond the limit show that the counter stops at the mode's length: mode 7
        // gets 7 steps and still reads 2.
        for (u32 i = 0; i < c.steps + 5; i++) {
            GridCharSprite_Step(sprite);
        }
        EXPECT_EQ(GridCharSprite_GetFrameCounter(sprite), c.steps);
    }
    test::AssertCounter asserts;
    // Mode 10 and direction 4 are each one past the last valid value. Both calls must assert and
    // change nothing, so the mode is still 8 from the last row of the table.
    GridCharSprite_SetMode(sprite, 10, 0);
    GridCharSprite_SetMode(sprite, 0, 4);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(GridCharSprite_GetMode(sprite), 8u);
    GridCharSet_Delete(set);
}

TEST_F(GridSpritesTest, AShadowFollowsBelowAndASetWithoutOneMovesTheMainSpriteOnly)
{
    // No load call precedes the sprite on this set, because creating it with code 0 and a kind
    // already provides the character. The plain set further down has to load code 3 itself before
    // a sprite can be added.
    GridSpriteSet *withShadow
        = GridSpriteSet_Create(list, nullptr, 4, 0, GRID_CHAR_KIND_WALKING, GRID_VRAM_MAIN, kHeap);
    GridObject *player = Spawn(32, 48, 1, 0);
    GridSprite *sprite = GridSpriteSet_AddSprite(withShadow, player, 0, kHeap);
    ASSERT_NE(sprite, nullptr);
    Sprite *shadow = GridCharSprite_GetShadowSprite(GridSprite_GetCharSprite(sprite));
    ASSERT_NE(shadow, nullptr);
    // Sprite positions are fixed point with 4096 to the pixel. The object stands at 32, 48 and its
    // shadow is drawn 8 pixels right and 14 down, at 40, 62.
    EXPECT_EQ(Sprite_GetPosition(shadow)->x, 40 * 4096);
    EXPECT_EQ(Sprite_GetPosition(shadow)->y, 62 * 4096);
    EXPECT_EQ(Sprite_GetPriority(shadow), GRID_SHADOW_PRIORITY);
    GridSpriteSet_Delete(withShadow);

    GridSpriteSet *plain = GridSpriteSet_CreatePlain(list, nullptr, 4, GRID_VRAM_MAIN, kHeap);
    GridSpriteSet_LoadCharacter(plain, 3, GRID_CHAR_KIND_WALKING, kHeap);
    GridObject *person = Spawn(16, 16, 2, 3);
    GridSprite *other = GridSpriteSet_AddSprite(plain, person, 0, kHeap);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GridCharSprite_GetShadowSprite(GridSprite_GetCharSprite(other)), nullptr);
    GridSprite_SetPosition(other, GridPos_Pack(80, 64));
    // The main sprite takes the x it is given without the 8 pixels added for a shadow.
    EXPECT_EQ(Sprite_GetPosition(GridCharSprite_GetMainSprite(GridSprite_GetCharSprite(other)))->x, 80 * 4096);
    GridSprite_SetShadowPosition(other, GridPos_Pack(0, 0)); // nothing to move
    GridSpriteSet_Delete(plain);
}

TEST_F(GridSpritesTest, TheRoomSetIsUnloadedOnceByUnloadAll)
{
    GridCharSet *set = GridCharSet_Create(list, nullptr, 4, kHeap);
    GridCharSet_LoadRoomSet(set, GRID_VRAM_MAIN, GRID_CHAR_KIND_STANDING, kHeap);
    EXPECT_EQ(GridCharSet_IsCodeLoaded(set, 3), 1u); // slot 2
    EXPECT_EQ(GridCharSet_GetSentSize(set, 3), 2048u);
    // A standing load of code 3 by itself uses bank 260. Coming from the room set, the same look
    // must report the room's own bank instead, though it sends the same 2048 bytes.
    EXPECT_EQ(GridCharSet_GetBankId(set, 3), 384);
    test::AssertCounter asserts;
    // Characters of a room set share resources, so a walk over the slots that released them once
    // per slot would free them repeatedly. The assert count of 0 shows the set avoids this, and
    // Delete must then cope with an already emptied set.
    GridCharSet_UnloadAll(set);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(GridCharSet_IsCodeLoaded(set, 3), 0u);
    GridCharSet_Delete(set);
}

TEST_F(GridSpritesTest, ARoomSetWithMembersMissingOrOfTheWrongKindLoadsWhatItCan)
{
    // The layout is one palette, 16 sheets, then 16 pairs of cell bank and animation bank: 1 + 16
    // + 32 = 49 members. The last pair, i = 15, fills 47 and 48. Even values of i get a usable
    // sheet, odd ones two bytes that no parser can accept.
    std::vector<std::vector<u8>> members(49);
    members[0] = test::GridSheetFile(GRID_SHEET_WALKING); // a sheet where the palette should be
    for (u32 i = 0; i < 16; i++) {
        members[1 + i] = i % 2 == 0 ? test::GridSheetFile(GRID_SHEET_WALKING) : std::vector<u8> { 1, 2 };
        members[17 + 2 * i] = test::GridCellBankFile();
        members[18 + 2 * i] = test::GridAnimBankFile();
    }
    // This replaces the room archive written in SetUp, so it has to happen before the room set is
    // loaded.
    test::WriteGameArchive(GRID_ROOM_ARCHIVE, members);
    GridCharSet *set = GridCharSet_Create(list, nullptr, 4, kHeap);
    test::AssertCounter asserts;
    GridCharSet_LoadRoomSet(set, GRID_VRAM_MAIN, GRID_CHAR_KIND_WALKING, kHeap);
    EXPECT_EQ(GridCharSet_IsCodeLoaded(set, 3), 1u);  // slot 2, member 1
    EXPECT_EQ(GridCharSet_IsCodeLoaded(set, 5), 0u);  // slot 3, member 2 broken
    const GridCharPlacement placement { 0, 0, 100, 2 };
    // Being loaded is not enough to be drawn: code 3 has its sheet, yet adding a sprite fails
    // because member 0 held no palette. Callers have to check the result for null.
    EXPECT_EQ(GridCharSprite_Add(set, &placement, 3, kHeap), nullptr) << "no room palette, no sprite";
    EXPECT_FALSE(sLog.empty());
    GridCharSet_UnloadAll(set);
    GridCharSet_Delete(set);
}

TEST_F(GridSpritesTest, LooksOutsideTheTableOrMissingAreLoggedAndMakeNoSprite)
{
    GridSpriteSet *set = GridSpriteSet_CreatePlain(list, nullptr, 4, GRID_VRAM_MAIN, kHeap);
    test::AssertCounter asserts;
    // The two bad codes fail differently. 999 lies outside the table and falls back to code 0,
    // which then counts as loaded; 50 is inside it but has no archive member, so nothing is loaded
    // and adding a sprite for it gives null.
    GridSpriteSet_LoadCharacter(set, 999, GRID_CHAR_KIND_WALKING, kHeap); // drawn as code 0
    EXPECT_EQ(GridSpriteSet_IsCharacterLoaded(set, 0), 1u);
    GridSpriteSet_LoadCharacter(set, 50, GRID_CHAR_KIND_WALKING, kHeap); // member missing
    EXPECT_EQ(GridSpriteSet_IsCharacterLoaded(set, 50), 0u);
    GridObject *person = Spawn(16, 16, 2, 50);
    EXPECT_EQ(GridSpriteSet_AddSprite(set, person, 0, kHeap), nullptr);
    EXPECT_GE(asserts.count(), 2);
    EXPECT_GE(sLog.size(), 2u);
    GridSpriteSet_Delete(set);
}

TEST_F(GridSpritesTest, AWalkResumesItsCycleAndRowsOrderThePriorities)
{
    GridSpriteSet *set = GridSpriteSet_CreatePlain(list, nullptr, 4, GRID_VRAM_MAIN, kHeap);
    GridSpriteSet_LoadCharacter(set, 3, GRID_CHAR_KIND_WALKING, kHeap);
    GridObject *person = Spawn(32, 32, 1, 3);
    GridSprite *sprite = GridSpriteSet_AddSprite(set, person, 0, kHeap);
    ASSERT_NE(sprite, nullptr);
    Sprite *main = GridCharSprite_GetMainSprite(GridSprite_GetCharSprite(sprite));
    // The priority is 40000 less twice the 32-pixel coordinate, plus 1 because the third argument
    // of AddSprite was 0: 40000 - 64 + 1 = 39937. The standing test below passes 1 there and gets
    // 39936.
    EXPECT_EQ(GridSprite_GetPriority(sprite), 40000 - 64 + 1);

    Apply(person, GRID_STATUS_WALK, GRID_DIR_RIGHT);
    // The object moves first and the sprite then copies its state; the other order would draw one
    // frame late. Each pass advances the animation by 2, so three passes make the 6 frames counted
    // below.
    for (int i = 0; i < 3; i++) {
        GridObjectList_UpdateAll(objects);
        GridSpriteSet_UpdateAll(set);
    }
    EXPECT_EQ(Sprite_GetAnimation(main), 8u);
    const u16 pausedAt = Sprite_GetAnimFrame(main);
    EXPECT_EQ(pausedAt, 1); // 6 frames in, 4 a frame
    // It stands (the walk's frame saved), then walks on from the same frame.
    person->status = GRID_STATUS_STAND;
    GridSpriteSet_UpdateAll(set);
    EXPECT_EQ(Sprite_GetAnimation(main), 3u);
    Apply(person, GRID_STATUS_WALK, GRID_DIR_RIGHT);
    // One sprite update without an object update: the walk must reappear at the saved frame 1, not
    // restart at 0.
    GridSpriteSet_UpdateAll(set);
    EXPECT_EQ(Sprite_GetAnimation(main), 8u);
    EXPECT_EQ(Sprite_GetAnimFrame(main), pausedAt);

    // With auto-update off the sprite freezes while the object walks.
    const FixedVec3 before = *Sprite_GetPosition(main);
    GridSprite_SetAutoUpdate(sprite, 0);
    // Four frames move the object 8 pixels while the sprite must hold its x. Once auto-update is
    // back on, a single update has to take the sprite straight to the object's draw position, not
    // through the skipped frames.
    for (int i = 0; i < 4; i++) {
        GridObjectList_UpdateAll(objects);
        GridSpriteSet_UpdateAll(set);
    }
    EXPECT_EQ(Sprite_GetPosition(main)->x, before.x);
    GridSprite_SetAutoUpdate(sprite, 1);
    GridSpriteSet_UpdateAll(set);
    EXPECT_EQ(Sprite_GetPosition(main)->x, GridPos_X(GridObject_GetDrawPosition(person)) * 4096);
    GridSpriteSet_Delete(set);
}

TEST_F(GridSpritesTest, AStandingLookShowsOnlyStandingFrames)
{
    GridSpriteSet *set = GridSpriteSet_CreatePlain(list, nullptr, 4, GRID_VRAM_MAIN, kHeap);
    GridSpriteSet_LoadCharacter(set, 3, GRID_CHAR_KIND_STANDING, kHeap);
    GridObject *person = Spawn(32, 32, 1, 3);
    GridSprite *sprite = GridSpriteSet_AddSprite(set, person, 1, kHeap);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(GridSprite_GetPriority(sprite), 40000 - 64);
    Sprite *main = GridCharSprite_GetMainSprite(GridSprite_GetCharSprite(sprite));
    // A standing sheet has no walking frames, so whatever the object does, the sprite must stay in
    // mode 0 with the sequence equal to the direction, 2 for left. A walking sequence such as 5 +
    // 2 = 7 would point at graphics that were not sent.
    for (u16 status : { GRID_STATUS_WALK, GRID_STATUS_RUN, GRID_STATUS_STEP_4 }) {
        Apply(person, status, GRID_DIR_LEFT);
        GridObjectList_UpdateAll(objects);
        GridSpriteSet_UpdateAll(set);
        EXPECT_EQ(Sprite_GetAnimation(main), 2u) << status;
        EXPECT_EQ(GridCharSprite_GetMode(GridSprite_GetCharSprite(sprite)), 0u);
    }
    GridSpriteSet_Delete(set);
}

class GridCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        sLog.clear();
        GameLog_SetSink(GAME_LOG_GRAPHICS, Capture);
        GX_ResetBankState();
        GX_SetBankForBg(GX_VRAM_A);
        config = Bg_NewConfig(kHeap);
    }
    void TearDown() override
    {
        // The tilemap buffer is reached through the config, so it has to be freed first.
        Bg_FreeTilemapBuffer(config, 3);
        Heap_Free(config);
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
    }

    // A room of w x h tiles whose entry names its tile: column + 64 x row,
    // in the four-block order when either side is over 32.
    static std::vector<u8> Room(u32 w, u32 h, u32 storedEntries = ~0u)
    {
        test::ScreenDesc screen;
        screen.width = static_cast<u16>(w * 8);
        screen.height = static_cast<u16>(h * 8);
        screen.entries.resize(w * h);
        for (u32 y = 0; y < h; y++) {
            for (u32 x = 0; x < w; x++) {
                screen.entries[Bg_GetBlockedSourceIndex(x, y, w, h)] = static_cast<u16>(x + 64 * y + 1);
            }
        }
        // Only the entries shrink; the header keeps the full size. A 30 x 20 room cut to 100
        // entries still claims 600.
        if (storedEntries < screen.entries.size()) {
            screen.entries.resize(storedEntries);
        }
        return test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen));
    }

    // Rewrites the archive on each call, so every view reads the room just passed in. The 150 in
    // the description has to match the archive number written above it.
    GridBgMap *View(const std::vector<u8> &room)
    {
        test::WriteGameArchive(150, { room });
        const GridBgMapDesc desc { 0, 3, 0, 5, 12, 0, 3, 0, 150, 0, 0 };
        return GridBgMap_Create(nullptr, config, &desc, kHeap);
    }

    // A 64x32 map is stored as two 32 x 32 blocks, so column 32 of row 0 is entry 1024, not 32.
    // The index has to come from Bg_GetTilemapIndex.
    u16 Entry(u32 x, u32 y) const
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(config, 3));
        return map[Bg_GetTilemapIndex(x, y, BG_SCREEN_SIZE_64x32)];
    }

    test::TempDir dir;
    BgConfig *config = nullptr;
};

TEST_F(GridCameraTest, TheWindowFollowsTheCameraWithAFineScroll)
{
    struct Case {
        s16 left;
        s16 top;
        u32 firstColumn;  // where map column sourceColumn lands
        u32 sourceColumn;
        s32 fineX;
        s32 fineY;
    };
    // The scroll splits into whole tiles and a remainder that keeps its sign. Left -20 is -2 tiles
    // and -4 pixels, so map column 0 lands in column 2 with blanks before it. Left 20 is 2 tiles
    // and 4 pixels, and top 13 is row 1 with 5 left over, so the corner entry is 2 + 64 + 1 = 67.
    const Case cases[] = { { -20, 0, 2, 0, -4, 0 }, { 20, 0, 0, 2, 4, 0 }, { 20, 13, 0, 2, 4, 5 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.left);
        GridBgMap *view = View(Room(30, 20));
        ASSERT_NE(view, nullptr);
        // The position holds top before left; swapping them would still compile.
        const GridCameraPos camera { c.top, c.left };
        GridCamera_FollowPosition(view, &camera);
        Bg_RunScheduledUpdates(config);
        const u32 row = static_cast<u32>(c.top / 8);
        EXPECT_EQ(Entry(c.firstColumn, 0), c.sourceColumn + 64 * row + 1);
        if (c.firstColumn > 0) {
            EXPECT_EQ(Entry(c.firstColumn - 1, 0), 0);
        }
        EXPECT_EQ(Bg_GetXOffset(config, 3), c.fineX);
        EXPECT_EQ(Bg_GetYOffset(config, 3), c.fineY);
        GridBgMap_Delete(view);
    }
}

TEST_F(GridCameraTest, ALargeRoomCopiesFromItsFourBlocks)
{
    GridBgMap *view = View(Room(48, 40));
    u32 w = 0;
    u32 h = 0;
    GridBgMap_GetSize(view, &w, &h);
    EXPECT_EQ(w, 48u);
    EXPECT_EQ(h, 40u);
    // The blocks meet at column 32 and row 32, and the room ends at 48 x 40, so a view from 24, 20
    // crosses both seams. The first entry is 24 + 64 * 20 + 1 = 1305.
    const GridCameraPos camera { 8 * 20, 8 * 24 }; // from tile (24, 20): every block shows
    GridCamera_FollowPosition(view, &camera);
    for (u32 y = 0; y < 20; y++) {
        // 33 columns are one more than a 32-tile screen width, as a fine scroll shows part of an
        // extra one. Column 32 also reaches the buffer's second block. From x = 24 on, the map
        // column is 48 or more and the entry must be blank.
        for (u32 x = 0; x < 33; x++) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const u32 mapX = 24 + x;
            const u32 mapY = 20 + y;
            ASSERT_EQ(Entry(x, y), mapX < 48 && mapY < 40 ? mapX + 64 * mapY + 1 : 0);
        }
    }
    GridBgMap_Delete(view);
}

TEST_F(GridCameraTest, HostileRoomTilemapsDrawNothingAndAreLogged)
{
    struct Case {
        const char *name;
        std::vector<u8> room;
    };
    // A bad room still yields a view, so callers get no null to test; the signs are an undrawn map
    // and a log line.
    const Case cases[] = {
        { "over 64 tiles", Room(65, 10) },
        { "short entries", Room(30, 20, 100) },
        { "missing", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sLog.clear();
        GridBgMap *view = View(c.room);
        ASSERT_NE(view, nullptr);
        // From tile 1, 1 a good room would put 1 + 64 + 1 = 66 in the corner. In the short room
        // that tile is entry 31, within the 100 stored, so reading 0 shows the whole map is
        // refused, not just its missing part.
        const GridCameraPos camera { 8, 8 };
        GridCamera_FollowPosition(view, &camera);
        EXPECT_EQ(Entry(0, 0), 0);
        EXPECT_FALSE(sLog.empty());
        GridBgMap_Delete(view);
    }
}

TEST_F(GridCameraTest, TheCameraCentresOnTheObjectsDrawPosition)
{
    GridObjectList *objects = GridObjectList_Create(1, kHeap);
    const GridSpawnRecord spawn { 160, 128, 1, 0, 1, 0 };
    GridObject *object = GridObjectList_Add(objects, &spawn);
    GridCameraPos camera {};
    GridCamera_TargetObject(&camera, object);
    // The view starts 112 pixels left of the object and 96 above it: 160 - 112 = 48 and 128 - 96 =
    // 32.
    EXPECT_EQ(GridCamera_GetLeft(&camera), 48);
    EXPECT_EQ(GridCamera_GetTop(&camera), 32);
    GridCamera_Clear(&camera);
    EXPECT_EQ(GridCamera_GetLeft(&camera), 0);
    GridObjectList_Delete(objects);
}

} // namespace
