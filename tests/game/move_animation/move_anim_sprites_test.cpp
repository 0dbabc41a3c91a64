/*
 * Runs the sprite opcodes on a working sprite system and checks the slots, sprites, tasks and heap
 * sizes they leave. Scripts have two ways to sprites: numbered managers with resources loaded
 * member by member, and a single own manager holding copies of the battlers' sprites. Both need
 * the same order, manager first, then its graphics, then sprites, and the tests also break that
 * order on purpose. A wait opcode keeps a script alive after the first Frame so that its objects
 * can be looked at, and RunToEnd then takes it through the clean-up. The end frees the numbered
 * managers but leaves the own manager in place until the script or the system's delete frees it.
 */
#include "move_anim_fixture.h"

#include "support/anim_sprite_data.h"
#include "support/creature_picture_fixture.h"
#include "support/display_hardware.h"
#include "support/trainer_picture_builder.h"

#include "game/data/creature/creature_picture.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/move_animation/effects/anim_movers.h"

#include <array>

namespace {

using test::AnimScript;
using test::kAnimSpriteMember;
using test::MoveAnimFixture;

// The opcode adds 5000 to each member number to get a resource id, so the value for no resource
// goes in with 5000 taken off and comes out of the sum as SPRITE_RESOURCE_NONE again.
constexpr u32 kNone = static_cast<u32>(SPRITE_RESOURCE_NONE - 5000);
constexpr u32 kM = kAnimSpriteMember;

// The sprite opcodes on a sprite system of their own, the effect
// archives and archive 27 written, and creature sprites for battlers 0, 1.
class MoveAnimSpritesTest : public MoveAnimFixture {
protected:
    test::TrainerPictureScreen screen_;
    CreatureSpriteManager *creatures_ = nullptr;
    // These arrays are members and not locals of SetUp because the environment keeps pointers to
    // pictures_, whose entries in turn point into tiles_. They must not be moved or resized while
    // an animation can still read them.
    std::array<CreaturePictureSpec, 2> pictureTemplates_ {};
    std::array<std::vector<u8>, 2> tiles_;
    std::array<BattleCreaturePicture, 2> pictures_ {};

    // The environment must have its sprite system, pictures and creature sprites before a test
    // calls Play. The archives are written before the creature sprites that draw from them are
    // made.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        MoveAnimFixture::SetUp();
        ASSERT_TRUE(screen_.SetUp(HEAP_ID_APPLICATION, 1));
        environment_.spriteSystem = screen_.system;
        test::WriteAnimSpriteArchives();
        test::WriteCreaturePictureArchives();
        creatures_ = CreatureSprite_NewManager(test::kAnimHeap);
        ASSERT_NE(creatures_, nullptr);
        // Battler 0 shows its back at (60, 120) and battler 1 its front at (160, 60); the copy
        // test sets battler 1 to these same coordinates again for each case.
        for (u32 b = 0; b < 2; b++) {
            CreatureSprite_MakeTemplate(&pictureTemplates_[b], 25, 0, b == 0 ? CREATURE_FACE_BACK : CREATURE_FACE_FRONT, 0, 0, 0);
            tiles_[b].assign(3200, static_cast<u8>(0x22));
            pictures_[b] = { tiles_[b].data(), 27, 75, 0 };
            environment_.pictures[b] = &pictures_[b];
            environment_.creatureSprites[b]
                = CreatureSprite_AddAt(creatures_, &pictureTemplates_[b], 60 + 100 * b, 120 - 60 * b, 0, b, b, nullptr, nullptr);
            ASSERT_NE(environment_.creatureSprites[b], nullptr);
        }
    }

    // The environment still points to the creature sprites and the sprite system while the base
    // cleans up, so those two go after it.
    void TearDown() override
    {
        MoveAnimFixture::TearDown();
        CreatureSprite_FreeManager(creatures_);
        screen_.Free();
    }

    // Adds the manager and the four resources that a script_sprite in the same slot needs, manager
    // first. It returns the caller's own script, so further opcodes can be chained on, and a
    // second call for the same slot replaces the manager made by the first.
    static AnimScript &LoadEffectSprite(AnimScript &script, u32 slot = 0)
    {
        return script.Op("sprite_manager", { slot, 4, 2, 2, 2, 2, 0, 0 })
            .Op("sprite_chars", { slot, kM })
            .Op("sprite_palette", { slot, kM, 1 })
            .Op("sprite_cells", { slot, kM })
            .Op("sprite_anims", { slot, kM });
    }

    // True only when all four kinds, characters, palette, cells and animations, hold the id; one
    // missing kind is enough for false. The manager is read without a check, so callers assert
    // that it isn't null first.
    static bool Registered(SpriteManager *manager, s32 id)
    {
        for (u32 kind = 0; kind < 4; kind++) {
            if (SpriteResource_FindById(manager->collections[kind], id) == nullptr) {
                return false;
            }
        }
        return true;
    }

    u32 RunFrames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Frame();
        }
        return frame_;
    }
};

TEST_F(MoveAnimSpritesTest, AScriptSpriteDrawsFromTheMembersItLoadedAtTheDefender)
{
    AnimScript script;
    // Manager slot 0, script sprite slot 3, then the same member for all four kinds and none for
    // the last two. Loading and making the sprite take a single frame; the wait only keeps it
    // alive for the checks.
    LoadEffectSprite(script).Op("script_sprite", { 0, 3, kM, kM, kM, kM, kNone, kNone }).Op("wait", { 5 }).Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    SpriteManager *manager = system_->spriteManagers[0];
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Registered(manager, 5012)) << "member 12 under 5012";
    SpriteHandle *sprite = MoveAnim_GetSprite(system_, 3);
    ASSERT_NE(sprite, nullptr);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(sprite, &x, &y);
    // Coordinate 0 is x and 1 is y, both of battler 1, the defender. The script gives no position
    // of its own.
    EXPECT_EQ(x, MoveAnim_GetHomeCoord(system_, 1, 0));
    EXPECT_EQ(y, MoveAnim_GetHomeCoord(system_, 1, 1));
    // The template shows the ids after the addition: 5000 + 12 = 5012, and SPRITE_RESOURCE_NONE
    // for the two left out. Neither priority is among the operands, so these are the values every
    // script gets that doesn't set them.
    SpriteHandleTemplate last {};
    MoveAnim_GetLastSpriteTemplate(&last, system_);
    EXPECT_EQ(last.resourceIds[SPRITE_RESOURCE_CHARS], 5012);
    EXPECT_EQ(last.resourceIds[4], SPRITE_RESOURCE_NONE);
    EXPECT_EQ(last.priority, 100);
    EXPECT_EQ(last.bgPriority, 1);
    EXPECT_EQ(MoveAnim_GetFirstSpriteManager(system_), manager);
    EXPECT_NE(RunToEnd(), 0u);
    for (u32 slot = 0; slot < MOVE_ANIM_SPRITE_MANAGERS; slot++) {
        EXPECT_EQ(system_->spriteManagers[slot], nullptr) << "slot " << slot << " empty after the end";
    }
    EXPECT_EQ(MoveAnim_GetSprite(system_, 3), nullptr) << "its sprite went with its manager";
}

// The ids fit 20001 + 5000 * attacker + base: attacker 1 with base 3 gives 25004, attacker 0 with
// base 4 gives 20005. Different attackers therefore can't share an id for small bases.
TEST_F(MoveAnimSpritesTest, OwnSpriteGraphicsTakeTheirIdFromBaseAndAttacker)
{
    struct Case {
        u32 attacker;
        u32 base;
        s32 id;
    };
    const Case cases[] = { { 1, 3, 25004 }, { 0, 0, 20001 }, { 0, 4, 20005 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        params_.attacker = static_cast<u16>(c.attacker);
        params_.defender = static_cast<u16>(1 - c.attacker);
        AnimScript script;
        // Without the wait the manager would be made and freed within one frame, and the checks
        // after Frame would find nothing.
        script.Op("own_manager").Op("own_graphics", { c.base }).Op("wait", { 1 }).Op("free_own_manager").Op("end");
        ASSERT_TRUE(Play(script));
        Frame();
        ASSERT_NE(MoveAnim_GetOwnSpriteManager(system_), nullptr);
        EXPECT_TRUE(Registered(MoveAnim_GetOwnSpriteManager(system_), c.id));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(MoveAnim_GetOwnSpriteManager(system_), nullptr) << "freed by 59";
    }
}

// Opcode 58: the copy sits where the creature sprite is drawn (y less its
// elevation), follows it when asked, and hides with no creature sprite.
TEST_F(MoveAnimSpritesTest, AnOwnSpriteCopiesItsBattlerAndFollowsIt)
{
    // A hidden creature and a missing one both leave the copy undrawn, but only the hidden one is
    // still followed: with no creature sprite there is nothing to follow, and no task is made even
    // though the script asks for one.
    struct Case {
        const char *name;
        bool creature;
        bool hidden;
        u32 follow;
        u8 drawn;
        bool follows;
    };
    const Case cases[] = {
        { "following", true, false, 1, 1, true },
        { "not following", true, false, 0, 1, false },
        { "hidden creature", true, true, 1, 0, true },
        { "no creature sprite", false, false, 1, 0, false },
    };
    // Kept aside because the last case puts null in the environment; attributes are set through
    // this pointer so that they work in that case too.
    CreatureSprite *defender = environment_.creatureSprites[1];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        environment_.creatureSprites[1] = c.creature ? defender : nullptr;
        CreatureSprite_SetAttribute(defender, CREATURE_SPRITE_HIDDEN, c.hidden ? 1 : 0);
        // Set again for every case, since the case before has moved x to 100.
        CreatureSprite_SetAttribute(defender, CREATURE_SPRITE_X, 160);
        CreatureSprite_SetAttribute(defender, CREATURE_SPRITE_Y, 60);
        CreatureSprite_SetAttribute(defender, CREATURE_SPRITE_ELEVATION, 4);
        AnimScript script;
        script.Op("own_manager")
            .Op("own_graphics", { 0 })
            .Op("own_sprite", { 1, c.follow, 2, 0 })
            .Op("wait", { 3 })
            .Op("stop_follow", { 2 })
            .Op("delete_own_sprite", { 2 })
            .Op("free_own_manager")
            .Op("end");
        ASSERT_TRUE(Play(script));
        Frame();
        SpriteHandle *copy = MoveAnim_GetOwnSprite(system_, 2);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(system_->ownSpritePresent[2], 1u);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(copy), c.drawn);
        s16 x = 0;
        s16 y = 0;
        // With no creature sprite there is no place to compare with. Otherwise y is 60 less the
        // elevation of 4, which makes 56.
        if (c.creature) {
            SpriteHandle_GetPosition(copy, &x, &y);
            EXPECT_EQ(x, 160);
            EXPECT_EQ(y, 56);
        }
        EXPECT_EQ(system_->follows[2] != nullptr, c.follows);
        // Moves only the creature. One frame later a following copy has gone from 160 to 100 with
        // it, and a copy without the task has not.
        CreatureSprite_SetAttribute(defender, CREATURE_SPRITE_X, 100);
        Frame();
        SpriteHandle_GetPosition(copy, &x, &y);
        EXPECT_EQ(x == 100, c.follows) << "the follow task moves it";
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(system_->follows[2], nullptr);
        EXPECT_EQ(system_->ownSpritePresent[2], 0u);
        // The driver stays in the list after the script has ended, so a count of 1 means that no
        // follow task was left behind.
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "only the driver";
    }
    environment_.creatureSprites[1] = defender;
}

// Opcode 82 layers the copy by its role and the two battlers' types, and
// only in battles whose type has bit 1 set.
TEST_F(MoveAnimSpritesTest, TheUpdateSlotLayersByRoleAndBattleType)
{
    struct Case {
        const char *name;
        u32 battleType;
        u32 role;
        u8 attackerType;
        u8 defenderType;
        u8 drawn;
        u16 priority;
        u32 tasks; // besides the driver
    };
    // The type alone doesn't decide: type 2 gives priority 255 to both sides, but the copy is
    // hidden for the attacker and drawn for the defender. With bit 1 clear the copy is hidden and
    // gets no task. The last two cases have no battler of the partner's type, so roles 2 and 3
    // fall back on the attacker and the defender themselves.
    const Case cases[] = {
        { "bit 1 clear", 0, 1, 3, 2, 0, 100, 0 },
        { "attacker of type 3", 2, 0, 3, 2, 1, 1, 1 },
        { "attacker of type 2", 2, 0, 2, 3, 0, 255, 1 },
        { "defender of type 2", 2, 1, 3, 2, 1, 255, 1 },
        { "defender of type 4", 2, 1, 5, 4, 1, 1, 1 },
        { "attacker's partner of type 5", 2, 2, 5, 2, 1, 1, 1 },
        { "defender's partner, defender of type 3", 2, 3, 2, 3, 1, 255, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        environment_.battleType = c.battleType;
        environment_.battlerTypes[0] = c.attackerType;
        environment_.battlerTypes[1] = c.defenderType;
        AnimScript script;
        script.Op("own_manager")
            .Op("own_graphics", { 0 })
            .Op("own_sprite", { 0, 0, 1, 0 })
            .Op("update_own_sprite", { c.role, 1, 1 })
            .Op("wait", { 2 })
            .Op("stop_own_update", { 1 })
            .Op("wait", { 2 })
            .Op("delete_own_sprite", { 1 })
            .Op("free_own_manager")
            .Op("end");
        ASSERT_TRUE(Play(script));
        Frame();
        SpriteHandle *copy = MoveAnim_GetOwnSprite(system_, 1);
        ASSERT_NE(copy, nullptr);
        // Without a partner of the type asked a battler is its own partner.
        EXPECT_EQ(SpriteHandle_GetDrawFlag(copy), c.drawn);
        EXPECT_EQ(SpriteHandle_GetPriority(copy), c.priority);
        // The slot is filled and marked active even in the case that starts no task, so an active
        // slot doesn't prove that a task is running.
        EXPECT_EQ(system_->updateSlots[1].sprite, copy);
        EXPECT_EQ(system_->updateSlots[1].active, 1u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u + c.tasks);
        RunFrames(4);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "83 ends the task on its next frame";
        EXPECT_NE(RunToEnd(), 0u);
    }
}

// A filled slot's old object is freed before the new one takes it, so
// nothing is lost (the heap comes back whole at the delete).
TEST_F(MoveAnimSpritesTest, FilledSlotsFreeTheirOldObjectFirst)
{
    // The fixture's system already holds memory, so it is deleted before the heaps are measured.
    // The test makes its own and deletes it before it measures again, which puts every block the
    // script caused between the two readings.
    DeleteSystem();
    const u32 animStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 appStart = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    system_ = MoveAnim_Create(test::kAnimHeap);
    ASSERT_NE(system_, nullptr);
    AnimScript script;
    LoadEffectSprite(script);
    // Each object is made twice in the same slot: script sprite 0 here, then manager 0, own sprite
    // 0 and the own manager.
    script.Op("script_sprite", { 0, 0, kM, kM, kM, kM, kNone, kNone })
        .Op("script_sprite", { 0, 0, kM, kM, kM, kM, kNone, kNone })
        .Op("wait", { 1 });
    LoadEffectSprite(script);
    script.Op("own_manager")
        .Op("own_graphics", { 0 })
        .Op("own_sprite", { 1, 1, 0, 0 })
        .Op("own_sprite", { 1, 1, 0, 0 })
        .Op("wait", { 1 })
        .Op("own_manager")
        .Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    ASSERT_NE(system_->spriteManagers[0], nullptr);
    EXPECT_EQ(system_->spriteManagers[0]->spriteList->taken, 1) << "the first sprite deleted";
    // The own manager is made after the second load, so once it exists the whole middle part up to
    // the next wait has run. The limit of five frames keeps the loop from hanging if it never
    // appears.
    for (u32 n = 0; n < 5 && system_->ownSpriteManager == nullptr; n++) {
        Frame();
    }
    // Manager 0 was replaced while it still held a sprite; the new one starts with none.
    EXPECT_EQ(system_->spriteManagers[0]->spriteList->taken, 0) << "a fresh manager";
    ASSERT_NE(system_->ownSpriteManager, nullptr);
    EXPECT_EQ(system_->ownSpriteManager->spriteList->taken, 1);
    // Two following copies were made in slot 0 but only one task remains beside the driver, so
    // replacing a copy also ends the follow task of the old one.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 2u) << "one follow task";
    EXPECT_NE(RunToEnd(), 0u);
    // Still readable here because the end of a script doesn't free the own manager; DeleteSystem
    // below does.
    EXPECT_EQ(system_->ownSpriteManager->spriteList->taken, 0) << "a second 56 made a fresh one";
    DeleteSystem();
    EXPECT_EQ(Heap_GetFreeSize(test::kAnimHeap), animStart);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), appStart);
}

// Hostile operands give a logged fault and no access outside a table; the
// script goes on to its end.
TEST_F(MoveAnimSpritesTest, HostileSpriteOperandsAreRefused)
{
    // The scripts have no end of their own; the loop gives each the same closing opcodes.
    struct Case {
        const char *name;
        AnimScript script;
        MoveAnimFault fault;
    };
    AnimScript managerPastSlots;
    managerPastSlots.Op("sprite_manager", { 4, 4, 1, 1, 1, 1, 0, 0 });
    AnimScript spritePastSlots;
    LoadEffectSprite(spritePastSlots).Op("script_sprite", { 0, 10, kM, kM, kM, kM, kNone, kNone });
    AnimScript spriteWithoutManager;
    spriteWithoutManager.Op("script_sprite", { 2, 0, kM, kM, kM, kM, kNone, kNone });
    AnimScript missingChars;
    missingChars.Op("sprite_manager", { 0, 4, 1, 1, 1, 1, 0, 0 }).Op("sprite_chars", { 0, 99 });
    AnimScript missingPalette;
    // The largest positive signed number, so it lies past the archive's last member however many
    // there are.
    missingPalette.Op("sprite_manager", { 0, 4, 1, 1, 1, 1, 0, 0 }).Op("sprite_palette", { 0, 0x7FFFFFFF, 1 });
    AnimScript spriteOfMissing;
    // The manager exists but nothing with id 5040 was loaded, so the fault is a missing member and
    // not a bad slot.
    spriteOfMissing.Op("sprite_manager", { 0, 4, 1, 1, 1, 1, 0, 0 })
        .Op("script_sprite", { 0, 0, 40, 40, 40, 40, kNone, kNone });
    AnimScript ownPastSlots;
    ownPastSlots.Op("own_manager").Op("own_graphics", { 0 }).Op("own_sprite", { 1, 1, 5, 0 });
    AnimScript ownOfMissing;
    ownOfMissing.Op("own_manager").Op("own_sprite", { 1, 1, 0, 0 });
    AnimScript ownWithoutManager;
    ownWithoutManager.Op("own_sprite", { 1, 1, 0, 0 });
    AnimScript deletePastSlots;
    // Read as signed this is -1, which a check against the upper limit alone would let through.
    deletePastSlots.Op("delete_own_sprite", { 0xFFFFFFFF });
    AnimScript followPastSlots;
    followPastSlots.Op("stop_follow", { 9 });
    AnimScript showEmpty;
    // Slot 3 is within the table but holds no sprite: an empty slot is refused in the same way as
    // one past the end.
    showEmpty.Op("show_own_sprite", { 3, 1 });
    AnimScript updatePastSlots;
    updatePastSlots.Op("update_own_sprite", { 1, 2, 0 });
    AnimScript updateEmpty;
    updateEmpty.Op("own_manager").Op("update_own_sprite", { 9, 0, 0 });
    AnimScript stopPastSlots;
    stopPastSlots.Op("stop_own_update", { 2 });
    AnimScript freePastSlots;
    freePastSlots.Op("free_sprite_manager", { 7 });
    const Case cases[] = {
        { "manager slot 4", managerPastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
        { "script sprite 10", spritePastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
        { "sprite in an empty manager slot", spriteWithoutManager, MOVE_ANIM_FAULT_BAD_SLOT },
        { "characters member 99", missingChars, MOVE_ANIM_FAULT_MISSING_MEMBER },
        { "palette member past any count", missingPalette, MOVE_ANIM_FAULT_MISSING_MEMBER },
        { "sprite of unloaded resources", spriteOfMissing, MOVE_ANIM_FAULT_MISSING_MEMBER },
        { "own slot 5", ownPastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
        { "own sprite before its graphics", ownOfMissing, MOVE_ANIM_FAULT_MISSING_MEMBER },
        { "own sprite without its manager", ownWithoutManager, MOVE_ANIM_FAULT_BAD_SLOT },
        { "delete own slot past all", deletePastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
        { "follow task 9", followPastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
        { "show an empty own slot", showEmpty, MOVE_ANIM_FAULT_BAD_SLOT },
        { "update slot 2", updatePastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
        { "update of an empty own slot", updateEmpty, MOVE_ANIM_FAULT_BAD_SLOT },
        { "stop update slot 2", stopPastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
        { "free manager slot 7", freePastSlots, MOVE_ANIM_FAULT_BAD_SLOT },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log adds up over scripts, so without this a fault from one case could satisfy the
        // next.
        MoveAnim_ResetFaultLog();
        // Op changes the script it is called on and the cases are const, so each run extends a
        // copy.
        AnimScript script = c.script;
        // Sound 3 shows that the script got past the refused opcode. The own manager must be freed
        // here because the end leaves it: otherwise the case without a manager would find the one
        // made by the case before it. The opcode also runs when there is none.
        script.Op("sound", { 3 }).Op("free_own_manager").Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_GE(Faults(c.fault), 1u);
        EXPECT_EQ(sound_.FramesOf('p', 3).size(), 1u) << "the script went on";
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_NOT_BUILT), 0u);
        // Keeps the count of plays at one per case. The frame counter isn't reset, so only the
        // number of plays is compared, not their frame.
        sound_.calls.clear();
    }
}

TEST_F(MoveAnimSpritesTest, ScriptsWithoutASpriteSystemMakeNothing)
{
    // Has to be set before Play, with which the script takes its environment.
    environment_.spriteSystem = nullptr;
    AnimScript script;
    LoadEffectSprite(script)
        .Op("script_sprite", { 0, 0, kM, kM, kM, kM, kNone, kNone })
        .Op("own_manager")
        .Op("own_graphics", { 0 })
        .Op("own_sprite", { 1, 1, 0, 0 })
        .Op("end");
    ASSERT_TRUE(Play(script));
    EXPECT_NE(RunToEnd(), 0u);
    EXPECT_EQ(system_->spriteManagers[0], nullptr);
    // The end would have freed manager 0 in any case, but it leaves an own manager alone, so null
    // here means that none was ever made.
    EXPECT_EQ(system_->ownSpriteManager, nullptr);
    EXPECT_EQ(MoveAnim_GetOwnSprite(system_, 0), nullptr);
}

} // namespace
