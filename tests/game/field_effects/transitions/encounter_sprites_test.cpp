/*
 * Runs the encounter sprite helpers and the trainer transitions against archives written for the
 * test, and judges them by what reaches OAM, the palette image, the tilemap and the display
 * registers. Decode turns an OAM entry back into a centre and flags, FrameObjs plays one frame's
 * task lists by hand and collects those entries, and PlayObjs repeats it until the effect writes
 * its done flag. OpenSprite and CloseSet bracket the tests that need one loaded set. Many tests
 * end by comparing the heap's block count with baseBlocks, so memory lost on a failure path shows
 * as a wrong count.
 */
#include "game/field_effects/transitions/encounter_sprites.h"

#include "encounter_effect_fixture.h"
#include "g2d_resource/resource_file.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "game/system/text/string.h"
#include "reg/reg_memory.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Members = std::vector<std::vector<u8>>;

// One OBJ as the OAM shows it: its centre, affine and double-size flags
// and its OBJ mode.
struct Obj {
    s32 x;
    s32 y;
    bool affine;
    bool doubleSize;
    u32 mode;
};

Obj Decode(const OamEntry &e)
{
    const s32 x9 = e.attr1 & 0x1FF;
    const s32 y8 = e.attr0 & 0xFF;
    Obj obj {};
    obj.affine = (e.attr0 & 0x100) != 0;
    // Bit 9 means double size only on an affine OBJ; on a plain one the same bit hides it, so it
    // must not be read alone.
    obj.doubleSize = obj.affine && (e.attr0 & 0x200) != 0;
    obj.mode = (e.attr0 >> 10) & 3;
    // The halves assume a 32x32 OBJ. Double size gives it a 64x64 box around the same centre, so a
    // sprite centred on x 128 is stored at 112 plain and at 96 double.
    const s32 half = obj.doubleSize ? 32 : 16;
    obj.x = (x9 >= 256 ? x9 - 512 : x9) + half;
    // The screen is 192 lines high, so a stored y from 192 up can only be an OBJ that starts above
    // the top edge.
    obj.y = (y8 >= 192 ? y8 - 256 : y8) + half;
    return obj;
}

// An archive whose member's allocation record ends past the file.
std::vector<u8> ArchiveWithMemberPastTheFile(const Members &members, u32 member)
{
    test::ArchiveLayout layout;
    std::vector<u8> bytes = test::BuildArchive(members, &layout);
    const u32 record = layout.RecordOffset(member);
    // Only the record's second word, its end, is changed. Adding 0x1000 to the file's own size
    // keeps it out of range whatever the members weigh, while the start stays valid.
    test::PutU32(bytes, record + 4, static_cast<u32>(bytes.size()) + 0x1000);
    return bytes;
}

// A 2D file whose first block claims more bytes than the file has.
std::vector<u8> BlockPastTheFile(std::vector<u8> file)
{
    // Offset 16 skips the file header and 4 more skip the block's tag, which leaves the block's
    // size word. The file is taken by value, so a caller has to store the result back.
    test::PutU32(file, 16 + 4, 0x7FFFFFF0);
    return file;
}

// The set, its resources and the archive handle are members so that OpenSprite can fill them and
// CloseSet can release them. googletest builds a new fixture object for each test, so they start
// out zeroed.
class EncounterSpritesTest : public test::EncounterEffectFixture {
protected:
    // The OBJs the frame's sprite lists put into the main OAM manager.
    std::vector<Obj> FrameObjs()
    {
        SysTask_RunList(SysTask_GetMainList());
        std::vector<Obj> objs;
        const OamManager *main = GlobalOam_Get(0);
        const OamEntry *buffer = OamManager_GetBuffer(main->target);
        // The range is half open and keeps buffer order, which the checks that compare objs[0]
        // with objs[1] rely on.
        for (u32 i = main->entries.first; i < main->entries.next; i++) {
            objs.push_back(Decode(buffer[i]));
        }
        // The OBJs have been copied by now. The rest of the frame still has to run, so that tasks
        // on the other lists and the wipe advance at the same pace as the main list.
        SysTask_RunList(SysTask_GetIrqList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        GlobalOam_ApplyAll();
        return objs;
    }

    // Every frame's OBJs up to the done flag, and the flag's frame.
    std::vector<std::vector<Obj>> PlayObjs(u32 index, u32 *doneFrame)
    {
        std::vector<std::vector<Obj>> frames;
        s32 done = 0;
        EncounterEffect_Start(index, field.get(), &done);
        *doneFrame = 0;
        // Frames count from 1, and the frame that sets the flag is stored as well: done in frame 5
        // gives five lists and *doneFrame 5. An effect that is not done within 200 frames leaves
        // *doneFrame at 0.
        for (u32 frame = 1; frame <= 200 && done != 1; frame++) {
            frames.push_back(FrameObjs());
            if (done == 1) {
                *doneFrame = frame;
            }
        }
        return frames;
    }

    // A sprite of graphic B on the set, for the palette tests.
    Sprite *OpenSprite()
    {
        archive = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
        EffectSprites_Init(&set, 8, 1);
        const EffectSpriteGraphic &b = EFFECT_GRAPHIC_B;
        // Member numbers go in as palette, characters, cells, animations. The cells come before
        // the animations here, although they are member 4 of the archive and the animations member
        // 3.
        EffectSprites_LoadResources(archive, &set, &resources, b.palette, 1, b.chars, b.cells, b.anims,
                                    EFFECT_SPRITE_RESOURCE_ID);
        return EffectSprites_Add(&set, &resources, 128, 96, 0, 0);
    }

    // Has to cope with a half loaded set, since the tests with broken members call it after
    // OpenSprite returned null. The set and resources are used again by the next OpenSprite, so
    // releasing must leave them fit for a new load.
    void CloseSet()
    {
        EffectSprites_ReleaseResources(&set, &resources);
        EffectSprites_Free(&set);
        // Clearing the handle keeps a repeated call from closing the same archive twice.
        if (archive != nullptr) {
            Archive_Close(archive);
            archive = nullptr;
        }
    }

    EffectSprites set {};
    EffectSpriteResources resources {};
    ArchiveHandle *archive = nullptr;
};

TEST_F(EncounterSpritesTest, LoadsAGraphicMakesSpritesAndReleasesEverything)
{
    Sprite *sprite = OpenSprite();
    for (const SpriteResource *resource : resources.resources) {
        EXPECT_NE(resource, nullptr);
    }
    ASSERT_NE(sprite, nullptr);
    // Positions carry 12 fraction bits, so pixel 128 is stored as 128 * 4096 = 524288.
    EXPECT_EQ(Sprite_GetPosition(sprite)->x, 128 * 4096);
    EXPECT_EQ(Sprite_GetPosition(sprite)->y, 96 * 4096);
    EXPECT_EQ(Sprite_GetVramType(sprite), 1);
    EXPECT_EQ(SpriteResource_GetId(resources.resources[0]), EFFECT_SPRITE_RESOURCE_ID);
    // The characters' file data is dropped once they are in VRAM.
    EXPECT_EQ(SpriteResource_GetCharData(resources.resources[0]), nullptr);
    // Adding a sprite writes nothing to OAM; the list update draws it, so the entries are counted
    // only after this call.
    SpriteList_Update(set.list);
    const OamManager *main = GlobalOam_Get(0);
    ASSERT_EQ(main->entries.next - main->entries.first, 1);
    const Obj obj = Decode(OamManager_GetBuffer(main->target)[main->entries.first]);
    EXPECT_EQ(obj.x, 128);
    EXPECT_EQ(obj.y, 96);
    GlobalOam_ApplyAll();
    CloseSet();
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

// A member that is missing, short, or whose sizes run past the file leaves
// its resource null, makes no sprite and releases cleanly.
TEST_F(EncounterSpritesTest, HostileMembersMakeNoSprite)
{
    struct Case {
        const char *name;
        u32 kind;  // the resource that stays null
        // Changes the members it is given and returns the finished archive bytes. The list is
        // built anew for each case, so one case's damage does not reach the next.
        std::function<std::vector<u8>(Members &)> build;
    };
    // Members 0, 2, 3 and 4 are graphic B's palette, characters, animations and cells. Cutting the
    // cells to 20 bytes leaves the 16 byte header and 4 bytes of the first block. The archive of
    // two members ends before member 2, so the characters' number is out of range instead of
    // naming an empty member.
    const Case cases[] = {
        { "characters missing", SPRITE_RESOURCE_CHARS, [](Members &m) { m[2].clear(); return test::BuildArchive(m); } },
        { "cells short", SPRITE_RESOURCE_CELL_BANK, [](Members &m) { m[4].resize(20); return test::BuildArchive(m); } },
        { "palette block past the file", SPRITE_RESOURCE_PALETTE,
          [](Members &m) { m[0] = BlockPastTheFile(m[0]); return test::BuildArchive(m); } },
        { "animations record past the file", SPRITE_RESOURCE_CELL_ANIM_BANK,
          [](Members &m) { return ArchiveWithMemberPastTheFile(m, 3); } },
        { "archive of two members", SPRITE_RESOURCE_CHARS, [](Members &m) { m.resize(2); return test::BuildArchive(m); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Members members = test::EncounterEffectMembers();
        test::WriteDataFile(Archive_GetPath(ENCOUNTER_EFFECT_ARCHIVE), c.build(members));
        EXPECT_EQ(OpenSprite(), nullptr);
        // The array is indexed by resource kind, so the order of the SPRITE_RESOURCE_ values is
        // also the order of the slots.
        EXPECT_EQ(resources.resources[c.kind], nullptr);
        CloseSet();
        // The other resources may have loaded before the broken one was met, so this also proves
        // that CloseSet frees a partial load.
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// Passes a null archive, a null sprite and zeroed structs through the whole sequence of load, add,
// palette, step and free. Each call has to return without touching the heap's block count.
TEST_F(EncounterSpritesTest, NullsAreNothingToDo)
{
    EffectSprites empty {};
    EffectSpriteResources none {};
    EffectSprites_LoadResources(nullptr, &empty, &none, 0, 1, 2, 4, 3, 1);
    EXPECT_EQ(EffectSprites_Add(&empty, &none, 0, 0, 0, 0), nullptr);
    EffectSprites_ReleaseResources(&empty, &none);
    EffectSprites_Free(&empty);
    EffectSprites_LoadTrainerPalette(nullptr, ENCOUNTER_HEAP, 3, 16, 0);
    Sprite_LoadObjPalette(nullptr, &none, 2);
    // The group is not zeroed here, so ShineGroup_Init has to put it in a state that can be
    // stepped and freed even when it gets no sprites.
    ShineGroup group;
    ShineGroup_Init(&group, &empty, &none, 0, 0, ENCOUNTER_HEAP);
    // Sixteen calls are the full length of a group, so every step of the schedule meets the null
    // sprites.
    for (int call = 0; call < 16; call++) {
        ShineGroup_Step(&group);
    }
    ShineGroup_Free(&group);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

// A group makes its sprites hidden at the position with the OBJ layer on,
// shows them together and leaves nothing; more than it holds is reported
// and cut to what it holds.
TEST_F(EncounterSpritesTest, SpriteGroupOpensHiddenShowsAllAndCloses)
{
    // One count fits the group and one is three too many. The assert counter lives inside the
    // loop, so each pass counts its own reports: none for 2, one for the larger count.
    for (const u32 asked : { 2u, EFFECT_GROUP_SPRITES + 3 }) {
        SCOPED_TRACE(asked);
        test::AssertCounter asserts;
        // The bit is cleared first; otherwise the later check could pass on a bit that was on
        // before the group opened.
        DisplayRegisters.main.dispcnt &= ~DISPCNT_OBJ_ON;
        archive = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
        EffectSpriteGroup group {};
        EffectSpriteGroup_Open(&group, archive, asked, EFFECT_GRAPHIC_B, 40, 60);
        const u32 made = asked < EFFECT_GROUP_SPRITES ? asked : EFFECT_GROUP_SPRITES;
        EXPECT_EQ(asserts.count(), asked > EFFECT_GROUP_SPRITES ? 1 : 0);
        EXPECT_EQ(group.count, made);
        EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_OBJ_ON, 0u);
        for (u32 i = 0; i < EFFECT_GROUP_SPRITES; i++) {
            // Slots past the made sprites have to be null, because closing and showing the group
            // go by the same array.
            if (i >= made) {
                EXPECT_EQ(group.sprites[i], nullptr) << i;
                continue;
            }
            ASSERT_NE(group.sprites[i], nullptr) << i;
            EXPECT_EQ(Sprite_GetDrawFlag(group.sprites[i]), 0u) << i;
            EXPECT_EQ(Sprite_GetPosition(group.sprites[i])->x, 40 * 4096) << i;
        }
        EffectSpriteGroup_ShowAll(&group);
        SpriteList_Update(group.set.list);
        const OamManager *main = GlobalOam_Get(0);
        EXPECT_EQ(static_cast<u32>(main->entries.next - main->entries.first), made);
        GlobalOam_ApplyAll();
        EffectSpriteGroup_Close(&group);
        for (const Sprite *sprite : group.sprites) {
            EXPECT_EQ(sprite, nullptr);
        }
        // Closing the group leaves the archive to its caller, which must close it before the block
        // count can match again.
        Archive_Close(archive);
        archive = nullptr;
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// A trainer palette at fraction 16 is the target colour throughout; at 0
// it is the picture's own palette.
TEST_F(EncounterSpritesTest, TrainerPaletteBlendsTowardTheColour)
{
    const u32 trainerClass = 3;
    const std::vector<u16> colours = { 0x0000, 0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x1234, 0x4321, 0x0F0F,
                                       0x7000, 0x000F, 0x0100, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666 };
    TrainerPictureMembers picture {};
    TrainerSprite_GetPictureMembers(trainerClass, TRAINER_PICTURE_FRONT, &picture);
    EXPECT_EQ(picture.archive, 60u);
    EXPECT_EQ(picture.palette, 16u);
    // The list is made just long enough to hold the picture's number; members other than the
    // palette stay empty.
    Members trainers(picture.picture + 1);
    trainers[picture.palette] = test::PaletteFile(colours);
    test::WriteGameArchive(picture.archive, trainers);

    Sprite *sprite = OpenSprite();
    ASSERT_NE(sprite, nullptr);
    // The location is a byte offset into the OBJ palettes, not a palette number, so colour i lies
    // at slot + 2 * i. Sixteen palettes of 32 bytes make 512, the bound checked next.
    const u32 slot = PaletteProxy_GetVramLocation(Sprite_GetPaletteProxy(sprite), VRAM_KIND_MAIN_OBJ);
    ASSERT_LT(slot, 512u);
    const auto objColour = [slot](u32 i) {
        u16 c;
        std::memcpy(&c, PaletteImage + MAIN_OBJ_PALETTE_OFFSET + slot + 2 * i, 2);
        return c;
    };
    // Counted with the sprite alive, so it is above baseBlocks. It isolates what the palette loads
    // allocate, and that must all be gone after each of them.
    const u32 before = Heap_GetBlockCount(ENCOUNTER_HEAP);
    EffectSprites_LoadTrainerPalette(sprite, ENCOUNTER_HEAP, trainerClass, 16, 0x7FFF);
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(objColour(i), 0x7FFF) << i;
    }
    // The slot holds only 0x7FFF at this point. Getting the file's colours back proves that each
    // load blends from the file and not from what the slot already holds.
    EffectSprites_LoadTrainerPalette(sprite, ENCOUNTER_HEAP, trainerClass, 0, 0x7FFF);
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(objColour(i), colours[i]) << i;
    }
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), before);

    // A class without a picture palette leaves the slot as it was.
    EffectSprites_LoadTrainerPalette(sprite, ENCOUNTER_HEAP, 40, 16, 0);
    // Colour 2 is still the 0x001F of the load at fraction 0. A load at fraction 16 toward colour
    // 0 would have made it 0.
    EXPECT_EQ(objColour(2), 0x001F);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), before);
    CloseSet();
}

// Sprites show from calls 1, 4, 7 and 10; the group is done on call 16.
TEST_F(EncounterSpritesTest, ShineGroupShowsEveryThirdCallAndEndsOnCall16)
{
    // The returned sprite is not needed; the call is made for the set and resources, on which the
    // group then makes its own four sprites.
    OpenSprite();
    ShineGroup group;
    ShineGroup_Init(&group, &set, &resources, 100, 50, ENCOUNTER_HEAP);
    for (Sprite *sprite : group.sprites) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(Sprite_GetDrawFlag(sprite), 0);
    }
    EXPECT_EQ(group.sprites[0]->affineMode, 2);
    EXPECT_EQ(group.sprites[3]->affineMode, 0);
    EXPECT_EQ(Sprite_GetAnimation(group.sprites[0]), 1);
    EXPECT_EQ(Sprite_GetAnimation(group.sprites[3]), 0);
    // Sprite i appears on call 1 + 3 * i, so sprite 2 appears on call 7.
    const u32 shownFrom[4] = { 1, 4, 7, 10 };
    u32 doneCall = 0;
    // The limit of 20 ends the loop if the group never reports done, and doneCall then stays 0 and
    // fails the check below.
    for (u32 call = 1; call <= 20 && doneCall == 0; call++) {
        if (ShineGroup_Step(&group) == 1) {
            doneCall = call;
        }
        for (u32 i = 0; i < 4; i++) {
            // A sprite once shown has to stay shown up to and including the call that reports
            // done.
            EXPECT_EQ(Sprite_GetDrawFlag(group.sprites[i]), call >= shownFrom[i] ? 1 : 0) << call << " " << i;
        }
        // Sprite 0 starts at twice its size, 2 * 4096 with 12 fraction bits, and has to be back at
        // 4096 when the group is done.
        if (call == 1) {
            EXPECT_EQ(Sprite_GetAffineScale(group.sprites[0])->x, 2 * 4096);
        }
    }
    EXPECT_EQ(doneCall, 16u);
    EXPECT_EQ(Sprite_GetAffineScale(group.sprites[0])->x, 4096);
    EXPECT_EQ(Sprite_GetAffineScale(group.sprites[3])->y, 4096);
    // The group's sprites belong to the set, so they are freed before CloseSet takes the set down.
    ShineGroup_Free(&group);
    for (Sprite *sprite : group.sprites) {
        EXPECT_EQ(sprite, nullptr);
    }
    CloseSet();
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

// Entry 0 of bank 359 with bank 618's entry in its slot; only the string
// is left allocated.
TEST_F(EncounterSpritesTest, TrainerNameFreesAllButItsString)
{
    std::vector<test::Codes> names = { test::GameText("RED"), test::GameText("BLUE"), test::GameText("GOLD") };
    // Builds "VS ", the placeholder for slot 0 and the end code 0xFFFF. The end code is added by
    // hand because GameChars yields the characters alone.
    test::Codes format = test::GameChars("VS ");
    const test::Codes slot = test::Placeholder(0);
    format.insert(format.end(), slot.begin(), slot.end());
    format.push_back(0xFFFF);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
                              { { 359, test::BuildMessageBank({ format }, 0x1590) },
                                { 618, test::BuildMessageBank(names, 0x6180) } });
    // Class 2 picks the third entry of bank 618, so the placeholder becomes GOLD.
    String *name = EncounterEffect_MakeTrainerName(2, ENCOUNTER_HEAP);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks + 1);
    const test::Codes expected = test::GameChars("VS GOLD");
    // Has to stop the test on a mismatch, because the comparison below reads expected.size()
    // characters from the string.
    ASSERT_EQ(String_GetLength(name), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), String_GetChars(name)));
    String_Free(name);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

// A null field system answers 0, the same value as the fixture's save data, so the result alone
// does not tell the two apart.
TEST_F(EncounterSpritesTest, PlayerGenderFromTheSaveData)
{
    EXPECT_EQ(FieldSystem_GetPlayerGender(nullptr), 0u);
    EXPECT_EQ(FieldSystem_GetPlayerGender(field.get()), 0u);
}

// The screen file's map lands at (0, 0) with the palette slot; a screen
// whose stored size runs past the file writes only the rows it holds.
TEST_F(EncounterSpritesTest, BgImageWritesTheScreenWithItsPalette)
{
    struct Case {
        const char *name;
        u32 entries;   // stored
        u32 heldRows;  // written
        bool sizePastFile;
    };
    // The screen is 32 by 16 pixels, which is 4 by 2 tiles or 8 entries. With 4 entries stored
    // only the first row is complete; with the size out of range no row is written.
    const Case cases[] = {
        { "whole", 8, 2, false },
        { "fewer entries than its height", 4, 1, false },
        { "size past the file", 8, 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScreenDesc screen;
        screen.width = 32;
        screen.height = 16;
        // Entries count from 1, so a written entry never looks like a cleared one.
        for (u16 i = 0; i < c.entries; i++) {
            screen.entries.push_back(static_cast<u16>(i + 1));
        }
        std::vector<u8> screenFile = test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen));
        if (c.sizePastFile) {
            // Past the 16 byte file header and the 8 byte block header, the third word of the
            // block's data is the stored size.
            test::PutU32(screenFile, 16 + 8 + 8, 0x10000);
        }
        Members members = test::EncounterEffectMembers();
        members.resize(16);
        members[11] = test::PaletteFile({ 0, 0x1111, 0x2222 });
        members[12] = test::CharacterFile(1, 1, std::vector<u8>(32, 0x11));
        members[13] = screenFile;
        test::WriteEncounterEffectArchive(members);
        // Without this the second case would find entries 5 to 8 of the first case in row 1, where
        // it expects zeros.
        Bg_ClearTilemap(bgConfig, 3);
        ArchiveHandle *handle = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
        EncounterEffect_LoadBgImage(handle, 13, 12, 11, 2, 1, bgConfig, 3);
        Archive_Close(handle);
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(bgConfig, 3));
        for (u32 row = 0; row < 2; row++) {
            for (u32 col = 0; col < 4; col++) {
                // The shift binds before the or, so palette slot 2 lands in bits 12 to 15: row 1,
                // column 2 is 7 | 0x2000 = 0x2007.
                const u16 want = row < c.heldRows ? static_cast<u16>((row * 4 + col + 1) | 2 << 12) : 0;
                EXPECT_EQ(map[row * 32 + col], want) << row << " " << col;
            }
        }
        // The map is 32 entries wide and the image only 4, so column 4 of row 0 shows whether rows
        // are spaced by the map's width.
        EXPECT_EQ(map[4], 0);
        u16 colour;
        // Palette 2 starts 2 * 32 bytes in, and 2 more bytes skip colour 0. The palette has to
        // arrive in each case, even when the screen's size is refused.
        std::memcpy(&colour, PaletteImage + MAIN_BG_PALETTE_OFFSET + 2 * 32 + 2, 2);
        EXPECT_EQ(colour, 0x1111);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// What each trainer transition shows: how many sprites at most, where
// their centres lie, and that none is left after the done flag.
struct SpriteShow {
    u32 index;
    u32 mostAtOnce;  // on screen together
    // The test calls it on empty frames too, so each predicate has to accept an empty list.
    std::function<bool(const std::vector<Obj> &)> placed;  // every frame with OBJs
};

// One pixel of tolerance: 127 and 129 both match 128, while 130 does not.
bool Near(s32 a, s32 b)
{
    return std::abs(a - b) <= 1;
}

// Each OBJ has to stand in one of the columns, but not every column needs an OBJ. An empty list
// passes, and y is not looked at.
bool AllAt(const std::vector<Obj> &objs, std::initializer_list<s32> xs)
{
    for (const Obj &o : objs) {
        bool found = false;
        for (s32 x : xs) {
            found = found || Near(o.x, x);
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// Pairs mirrored about x 128 have centres that add up to 256, such as 100 and 156. Entries 6 and 7
// check this only on frames with exactly two OBJs, since a single one has no partner to compare
// with.
const SpriteShow kShows[] = {
    // 6: a pair at the centre that later slides apart along y 96.
    { 6, 2, [](const std::vector<Obj> &o) {
         return o.size() != 2 || (Near(o[0].y, 96) && Near(o[1].y, 96) && Near(o[0].x + o[1].x, 256));
     } },
    // 7: one along y 64, the other along y 128, mirrored about x 128.
    { 7, 2, [](const std::vector<Obj> &o) {
         return o.size() != 2 || (Near(o[0].y, 64) && Near(o[1].y, 128) && Near(o[0].x + o[1].x, 256));
     } },
    // 8: the translucent pair stays at the centre.
    { 8, 2, [](const std::vector<Obj> &o) {
         for (const Obj &obj : o) {
             if (!Near(obj.x, 128) || !Near(obj.y, 96)) {
                 return false;
             }
         }
         return true;
     } },
    // 9 and 11: a sprite leaves the screen before the third comes in.
    { 9, 2, [](const std::vector<Obj> &o) { return AllAt(o, { 43, 215, 129 }); } },
    { 10, 1, [](const std::vector<Obj> &o) { return AllAt(o, { 128 }); } },
    { 11, 2, [](const std::vector<Obj> &o) { return AllAt(o, { 128, 208, 48 }); } },
};

// googletest finds this overload by the argument's type and uses it in its messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const SpriteShow &show, std::ostream *os)
{
    *os << "transition " << show.index;
}

class TrainerTransitionSprites : public EncounterSpritesTest, public testing::WithParamInterface<SpriteShow> {};

TEST_P(TrainerTransitionSprites, ShowTheirSpritesAndLeaveNone)
{
    const SpriteShow &show = GetParam();
    u32 doneFrame = 0;
    const auto frames = PlayObjs(show.index, &doneFrame);
    size_t most = 0;
    u32 framesWithObjs = 0;
    bool translucent = false;
    bool doubleSize = false;
    for (size_t f = 0; f < frames.size(); f++) {
        const auto &objs = frames[f];
        most = std::max(most, objs.size());
        framesWithObjs += objs.empty() ? 0 : 1;
        for (const Obj &o : objs) {
            translucent = translucent || o.mode == 1;
            doubleSize = doubleSize || o.doubleSize;
        }
        // The frame is printed from 1, to match the numbering of doneFrame, and objs[0] is read
        // for the message only when the list has an entry.
        EXPECT_TRUE(show.placed(objs)) << "frame " << f + 1 << ": " << objs.size() << " OBJs, first at ("
                                       << (objs.empty() ? 0 : objs[0].x) << ", " << (objs.empty() ? 0 : objs[0].y)
                                       << ")";
    }
    // Compared for equality, so a transition that never brings its second sprite on screen fails
    // as well as one that shows too many.
    EXPECT_EQ(most, show.mostAtOnce);
    EXPECT_GE(framesWithObjs, 5u);
    EXPECT_TRUE(doubleSize);
    // OBJ mode 1 is the translucent one, and only transition 8 may use it.
    EXPECT_EQ(translucent, show.index == 8);
    // The frame that writes the done flag draws nothing more.
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.back().empty());
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

// Test names have to be unique and made of letters, digits and underscores, so each is built from
// the transition's index, as in Transition6.
INSTANTIATE_TEST_SUITE_P(Transitions, TrainerTransitionSprites, testing::ValuesIn(kShows),
    [](const testing::TestParamInfo<SpriteShow> &info) { return "Transition" + std::to_string(info.param.index); });

// Broken sprite members leave 6-11 without sprites; each keeps the done
// frame it has with whole members and releases everything.
TEST_F(EncounterSpritesTest, HostileArchiveKeepsTheTimingWithoutSprites)
{
    // Indexed directly by transition, so the first six entries stay unused.
    u32 wholeDone[12] = {};
    for (u32 index = 6; index < 12; index++) {
        // The framework has already called SetUp and will call TearDown at the end. Calling them
        // in this order keeps the pairs balanced and gives each transition a fresh field and heap.
        TearDown();
        SetUp();
        PlayObjs(index, &wholeDone[index]);
        // A frame of 0 means the transition never ended; comparing against it later would accept a
        // broken archive that hangs as well.
        ASSERT_NE(wholeDone[index], 0u) << index;
    }
    struct Case {
        const char *name;
        std::function<std::vector<u8>(Members &)> build;
    };
    // Each case breaks what the sprites load, either member 0, the palette, or the members from 2
    // up. Cutting the palette to 18 bytes leaves its file header and 2 bytes of the block.
    const Case cases[] = {
        { "palette missing", [](Members &m) { m[0].clear(); return test::BuildArchive(m); } },
        { "palette short", [](Members &m) { m[0].resize(18); return test::BuildArchive(m); } },
        { "palette block past the file", [](Members &m) { m[0] = BlockPastTheFile(m[0]); return test::BuildArchive(m); } },
        { "palette record past the file", [](Members &m) { return ArchiveWithMemberPastTheFile(m, 0); } },
        { "only the palettes", [](Members &m) { m.resize(2); return test::BuildArchive(m); } },
    };
    for (const Case &c : cases) {
        for (u32 index = 6; index < 12; index++) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(index));
            TearDown();
            SetUp();
            Members members = test::EncounterEffectMembers();
            // Written after SetUp, so the broken file is the one on disk when PlayObjs starts the
            // transition.
            test::WriteDataFile(Archive_GetPath(ENCOUNTER_EFFECT_ARCHIVE), c.build(members));
            u32 doneFrame = 0;
            const auto frames = PlayObjs(index, &doneFrame);
            EXPECT_EQ(doneFrame, wholeDone[index]);
            for (const auto &objs : frames) {
                EXPECT_TRUE(objs.empty());
            }
            EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
        }
    }
}

// The falling sprite of 10 moves down every frame; the columns of 9 rise.
TEST_F(EncounterSpritesTest, FallingAndRisingSpritesMoveEveryFrame)
{
    struct Case {
        u32 index;
        s32 direction;  // +1 down, -1 up
        size_t tracks;  // sprites seen, one column each
    };
    // Transition 11 is checked here too: its sprites fall like that of 10, but in three columns.
    for (const Case c : { Case { 10, 1, 1 }, Case { 9, -1, 3 }, Case { 11, 1, 3 } }) {
        SCOPED_TRACE(c.index);
        u32 doneFrame = 0;
        const auto frames = PlayObjs(c.index, &doneFrame);
        // The first OBJ's track by its x column.
        std::vector<std::pair<s32, s32>> last;  // (x, y)
        u32 moves = 0;
        for (const auto &objs : frames) {
            for (const Obj &o : objs) {
                bool seen = false;
                for (auto &[x, y] : last) {
                    // Sprites are told apart by column alone, within a pixel. Once one track has
                    // taken the OBJ the others are skipped.
                    if (!seen && Near(x, o.x)) {
                        // The sign folds both directions into one test: rising from y 100 to 90
                        // gives -10 * -1 = 10. The comparison is strict, so a sprite that stands
                        // still for a frame fails.
                        EXPECT_GT((o.y - y) * c.direction, 0) << "x " << o.x;
                        y = o.y;
                        moves++;
                        seen = true;
                    }
                }
                if (!seen) {
                    // The first sighting only opens a track and is not counted as a move.
                    last.emplace_back(o.x, o.y);
                }
            }
        }
        EXPECT_GE(moves, 3u);
        EXPECT_EQ(last.size(), c.tracks);
    }
}

} // namespace
