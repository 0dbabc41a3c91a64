/*
 * Exercises the commands that act on a battler's creature sprite, plus the ball colour and
 * position lookups, by calling the handlers directly. Run copies a payload into the battler's
 * command area and calls the handler; work that takes time goes on in tasks, which RunUntilDone
 * steps frame by frame until an acknowledgement turns up in the outgoing ring. Sent empties that
 * ring, so an acknowledgement can be read just once. The checks then look at the sprite's
 * attributes, the party record or the count of missing sprites, which keeps growing within a test.
 */
#include "game/battle/display/creature_sprite_commands.h"

#include "creature_sprite_fixture.h"
#include "game/battle/display/display_command.h"
#include "game/battle/display/move_animation_commands.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"

namespace {

using Bytes = std::vector<u8>;

class CreatureSpriteCommandsTest : public test::CreatureSpriteFixture {};

TEST(CreatureSpriteTables, BallColoursByIdAndNoneAbove16)
{
    struct Case {
        u32 ball;
        u16 colour;
    };
    // The ids straddle the end of the range: 16 still has a colour and 17 is the first without
    // one. 273 and 0xFFFF, far past the end, must give 0 as well.
    for (const Case &k : { Case { 0, 0x0000 }, Case { 1, 0x7297 }, Case { 4, 0x7ADF }, Case { 12, 0x293F },
             Case { 16, 0x151E }, Case { 17, 0 }, Case { 273, 0 }, Case { 0xFFFF, 0 } }) {
        EXPECT_EQ(BattleDisplay_GetBallColour(k.ball), k.colour) << "ball " << k.ball;
    }
}

TEST(CreatureSpriteTables, PositionsAndFacesByBattlerType)
{
    struct Case {
        u32 type;
        s16 entryX, y, z, homeX;
        u32 face;
    };
    // Type 9 is expected to get type 0's position but face 2, the face of the odd types 1, 3 and
    // 5. The face therefore follows the lowest bit of the type, while the position falls back to
    // type 0.
    for (const Case &k : { Case { 0, 336, 112, -512, 64, 0 }, Case { 1, -80, 50, -640, 192, 2 },
             Case { 2, 316, 112, -512, 40, 0 }, Case { 3, -60, 50, -100, 216, 2 }, Case { 4, 356, 120, 0, 80, 0 },
             Case { 5, -100, 42, -640, 176, 2 }, Case { 9, 336, 112, -512, 64, 2 } }) {
        const BattlerPosition &p = BattleDisplay_GetBattlerPosition(k.type);
        EXPECT_EQ(p.entryX, k.entryX) << "type " << k.type;
        EXPECT_EQ(p.y, k.y) << "type " << k.type;
        EXPECT_EQ(p.z, k.z) << "type " << k.type;
        EXPECT_EQ(p.homeX, k.homeX) << "type " << k.type;
        EXPECT_EQ(BattleDisplay_FaceOf(k.type), k.face) << "type " << k.type;
    }
}

TEST_F(CreatureSpriteCommandsTest, ACommandNeedingTheSpriteIsAcknowledgedAtOnceWithoutOne)
{
    struct Case {
        u8 command;
        Command handler;
    };
    const Case cases[] = {
        { DISPLAY_COMMAND_RECALL, BattleDisplay_RecallCommand },
        { DISPLAY_COMMAND_FADE_INTO_BALL, BattleDisplay_FadeIntoBallCommand },
        { DISPLAY_COMMAND_BLINK, BattleDisplay_BlinkCommand },
        { DISPLAY_COMMAND_FAINT, BattleDisplay_FaintCommand },
        { DISPLAY_COMMAND_RELOAD_CREATURE_SPRITE, BattleDisplay_ReloadCreatureSpriteCommand },
        { DISPLAY_COMMAND_MOSAIC_STEP, BattleDisplay_MosaicStepCommand },
        { DISPLAY_COMMAND_RESTORE_PICTURE, BattleDisplay_RestorePictureCommand },
        { DISPLAY_COMMAND_SWAP_PICTURE, BattleDisplay_SwapPictureCommand },
    };
    // The fixture zeroes the missing-sprite count once, before the test, so it climbs by one with
    // each case: 1 after the recall, 8 after the swap.
    u32 missing = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(+k.command);
        // Put clears the rest of the command area, so a command with a longer payload than 48
        // bytes still reads zeros there.
        Bytes payload(48, 0);
        payload[0] = k.command;
        Run(0, payload, k.handler);
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { k.command }) << "acknowledged in the call";
        EXPECT_EQ(BattleDisplay_GetMissingSpriteCount(), ++missing) << "logged";
        EXPECT_EQ(Display(0)->commandArea[0], 0) << "the area is free";
    }
}

TEST_F(CreatureSpriteCommandsTest, AReloadGivesTheSpriteTheNewPictureAndItsPictureRecordAtOnce)
{
    struct Case {
        const char *name;
        u32 battler;
        u16 species;
        u8 gender;
        u8 shiny;
        u8 form;
        u32 personality;
        s32 y;
    };
    const Case cases[] = {
        { "player's side, from behind", 0, 16, 1, 0, 0, 0x1234, 112 },
        { "enemy side, shiny in form 2", 1, 7, 0, 1, 2, 0x8000'0001, 50 },
        { "a kind outside the data", 1, 9999, 2, 1, 31, 0xFFFF'FFFF, 50 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The start position differs from the expected y of 112 or 50, so the y check below can
        // pass only if the command moved the sprite; x must stay at 100.
        CreatureSprite *sprite = PlaceSprite(k.battler, 100, 10);
        // The flag is cleared first, so finding it set afterwards proves that the command asked
        // for the rebuild.
        sprite->flags &= static_cast<u8>(~CREATURE_SPRITE_REBUILD_CHARS);
        Bytes p(12, 0);
        p[0] = DISPLAY_COMMAND_RELOAD_CREATURE_SPRITE;
        p[1] = k.form;
        // Multi-byte values travel low byte first: species 9999 is 0x270F, so byte 2 holds 0x0F
        // and byte 3 holds 0x27. The personality follows the same order from byte 8, after two
        // unused bytes.
        p[2] = static_cast<u8>(k.species);
        p[3] = static_cast<u8>(k.species >> 8);
        p[4] = k.gender;
        p[5] = k.shiny;
        for (u32 i = 0; i < 4; i++) {
            p[8 + i] = static_cast<u8>(k.personality >> (8 * i));
        }
        Run(k.battler, p, BattleDisplay_ReloadCreatureSpriteCommand);
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { DISPLAY_COMMAND_RELOAD_CREATURE_SPRITE });
        // The expected picture comes from the same template function, with the face taken from the
        // battler's type. The test thus checks which inputs reach the template, not the archive
        // numbers themselves.
        CreaturePictureSpec expected;
        CreatureSprite_MakeTemplate(&expected, k.species, k.gender, BattleDisplay_FaceOf(Display(k.battler)->battlerType),
            k.shiny, k.form, k.personality);
        const CreaturePictureSpec *spec = CreatureSprite_GetSpec(sprite);
        EXPECT_EQ(spec->archive, expected.archive);
        EXPECT_EQ(spec->characterMember, expected.characterMember);
        EXPECT_EQ(spec->paletteMember, expected.paletteMember);
        EXPECT_EQ(spec->personality, k.personality);
        EXPECT_NE(sprite->flags & CREATURE_SPRITE_REBUILD_CHARS, 0) << "reload requested";
        const BattleCreaturePicture *picture = &system_->creaturePictures[k.battler];
        // The record's member field holds the archive number of the picture; the palette has a
        // field of its own.
        EXPECT_EQ(picture->member, static_cast<s32>(expected.archive));
        EXPECT_EQ(picture->paletteMember, static_cast<s32>(expected.paletteMember));
        // The fixture writes a height of 0 for its picture members, so the expected y is the bare
        // y of the battler type.
        EXPECT_EQ(picture->heightOffset, 0);
        EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_Y), k.y) << "the type's y plus the picture's height";
        EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_X), 100) << "x kept";
        // The manager outlives the loop and battler 1 comes up twice, so the sprite is given back
        // and the display's pointer cleared before the next case places another.
        CreatureSprite_Delete(sprite);
        Display(k.battler)->creatureSprite = nullptr;
    }
}

TEST_F(CreatureSpriteCommandsTest, DeletingTheSpriteForgetsItSoALaterRecallFindsNone)
{
    PlaceSprite(0);
    Run(0, { DISPLAY_COMMAND_DELETE_CREATURE_SPRITE, 0, 0, 0 }, BattleDisplay_DeleteCreatureSpriteCommand);
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { 7 });
    EXPECT_EQ(Sprite(0), nullptr);
    // The display's pointer is already null here, so the freed slot is looked up in the manager's
    // own array, where the test's one sprite took slot 0.
    EXPECT_FALSE(system_->creatureSprites->sprites[0].flags & CREATURE_SPRITE_ACTIVE);
    Run(0, { 5, 0, 0, 0 }, BattleDisplay_RecallCommand);
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { 5 });
    // Just the recall counts as a miss; the deletion before it found its sprite.
    EXPECT_EQ(BattleDisplay_GetMissingSpriteCount(), 1u);
}

TEST_F(CreatureSpriteCommandsTest, ABlinkTogglesSixTimesThreeFramesApartAndEndsShown)
{
    CreatureSprite *sprite = PlaceSprite(0);
    Run(0, { DISPLAY_COMMAND_BLINK }, BattleDisplay_BlinkCommand);
    std::vector<s32> hidden;
    // RunUntilDone calls back before it looks for an acknowledgement, so the closing frame is
    // recorded too and the list has 17 entries. An acknowledgement sent during the call itself
    // would end the run at frame 1.
    const u32 done = RunUntilDone(40, [&](u32) { hidden.push_back(Attr(sprite, CREATURE_SPRITE_HIDDEN)); });
    // Toggles in frames 1, 4, 7, 10, 13 and 16; shown and done in 17.
    const std::vector<s32> expected { 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0 };
    EXPECT_EQ(hidden, expected);
    EXPECT_EQ(done, 17u);
}

TEST_F(CreatureSpriteCommandsTest, ABlinkOfAHiddenSpriteIsAcknowledgedAtOnce)
{
    CreatureSprite *sprite = PlaceSprite(0);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1);
    Run(0, { DISPLAY_COMMAND_BLINK }, BattleDisplay_BlinkCommand);
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { 23 });
    // A finished blink leaves the sprite shown, so a sprite that is still hidden after these
    // frames shows that no blink was started.
    RunUntilDone(5);
    EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_HIDDEN), 1) << "no task touched it";
    EXPECT_EQ(BattleDisplay_GetMissingSpriteCount(), 0u);
}

TEST_F(CreatureSpriteCommandsTest, FadingIntoABallTakesTheBallsColourOrNoneAbove16)
{
    // The ball id takes two bytes: 300 is sent as 0x2C, 0x01. Ids above 16 change the colour to 0
    // but do not stop the fade, so the target is 16 in each case.
    for (const auto &[ball, colour] : { std::pair<u32, u32> { 4, 0x7ADF }, { 16, 0x151E }, { 17, 0 }, { 300, 0 } }) {
        SCOPED_TRACE(ball);
        CreatureSprite *sprite = PlaceSprite(1, 192, 50);
        Run(1, { DISPLAY_COMMAND_FADE_INTO_BALL, 0, static_cast<u8>(ball), static_cast<u8>(ball >> 8) },
            BattleDisplay_FadeIntoBallCommand);
        EXPECT_EQ(static_cast<u32>(Attr(sprite, CREATURE_SPRITE_FADE_COLOR)), colour);
        EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_FADE_TARGET), 16);
        EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_SHADOW_SIZE_FOLLOWS), 1);
        // Nothing is drawn in these tests, so RunUntilDone moves the fade on through StepFades.
        // Without that the fraction would stand still and the task waiting for the fade could not
        // finish.
        EXPECT_NE(RunUntilDone(20), 0u);
    }
}

// Command 39's payload: slot and kept moves, HP, status, gone-item mask,
// item, moves, PP, volatile status, form, ability and the two flags.
Bytes WriteBack(u8 slotAndKept, u32 goneMask, u32 volatileStatus, u16 form, u16 formFlag, u32 ability,
    u16 abilityFlag)
{
    Bytes p(44, 0);
    // Writes the low n bytes of v, lowest first, so put(2, 17, 2) leaves 17 at byte 2 and 0 at
    // byte 3.
    auto put = [&](u32 at, u32 v, u32 n) {
        for (u32 i = 0; i < n; i++) {
            p[at + i] = static_cast<u8>(v >> (8 * i));
        }
    };
    p[0] = DISPLAY_COMMAND_WRITE_BACK_CREATURE;
    // The low four bits are the party slot and the high four mark moves to keep: 0x20 means slot 0
    // with bit 1 of the mask set, so the second move stays as it is.
    p[1] = slotAndKept;
    put(2, 17, 2);
    put(4, 0x40, 4);
    put(8, goneMask, 4);
    put(12, 55, 2);
    // Each of the four moves gets its own number and PP, 100 to 103 and 5 to 8, so a value written
    // to the wrong slot shows up.
    for (u32 i = 0; i < 4; i++) {
        put(14 + 2 * i, 100 + i, 2);
        p[22 + i] = static_cast<u8>(5 + i);
    }
    put(28, volatileStatus, 4);
    put(32, form, 2);
    put(36, ability, 4);
    put(40, abilityFlag, 2);
    put(42, formFlag, 2);
    return p;
}

TEST_F(CreatureSpriteCommandsTest, TheWriteBackByTransformationGoneItemFormAndAbility)
{
    struct Case {
        const char *name;
        u8 slotAndKept;
        u32 gone;
        u32 volatileStatus;
        u16 formFlag;
        u16 abilityFlag;
        bool movesWritten;
        bool move2Written;
        bool itemWritten;
        bool formWritten;
        bool abilityWritten;
    };
    // Each case changes one thing against the plain one. Bit 21 of the volatile status marks a
    // transformed creature, whose borrowed moves must not reach the party; the gone-item mask has
    // one bit per party slot, so 0x2 leaves slot 0's item alone.
    const Case cases[] = {
        { "plain", 0x00, 0, 0, 0, 0, true, true, true, false, false },
        { "slot 1 kept", 0x20, 0, 0, 0, 0, true, false, true, false, false },
        { "transformed", 0x00, 0, 1u << 21, 0, 0, false, false, true, false, false },
        { "its item gone", 0x00, 0x1, 0, 0, 0, true, true, false, false, false },
        { "another slot's item gone", 0x00, 0x2, 0, 0, 0, true, true, true, false, false },
        { "form and ability", 0x00, 0, 0, 1, 1, true, true, true, true, true },
    };
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system_, 0, 0);
    ASSERT_NE(creature, nullptr);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The record is shared by the cases, so the checked moves, PP, item, form and ability go
        // back to values the payload does not use. Otherwise a value written by an earlier case
        // would pass for one written now.
        const u32 zero = 0;
        const u32 ownMove = 1;
        const u32 ownAbility = 3;
        for (u32 i = 0; i < 4; i++) {
            Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + i, &ownMove);
            Creature_SetValue(creature, CREATURE_VALUE_PP_1 + i, &zero);
        }
        Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &zero);
        Creature_SetValue(creature, CREATURE_VALUE_FORM, &zero);
        Creature_SetValue(creature, CREATURE_VALUE_ABILITY, &ownAbility);
        // Form 1 and ability 26 are sent in every case; the two flags alone decide whether they
        // are stored.
        Run(0, WriteBack(k.slotAndKept, k.gone, k.volatileStatus, 1, k.formFlag, 26, k.abilityFlag),
            BattleDisplay_WriteBackCreatureCommand);
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { 39 });
        // The last case, which writes form and ability, is left out of the HP comparison.
        if (!k.abilityWritten) {
            EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr), 17u) << "the stats are kept";
        }
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr), 0x40u);
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1, nullptr), k.movesWritten ? 100u : 1u);
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_PP_1, nullptr), k.movesWritten ? 5u : 0u);
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + 1, nullptr), k.move2Written ? 101u : 1u);
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr), k.itemWritten ? 55u : 0u);
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr), k.formWritten ? 1u : 0u);
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_ABILITY, nullptr), k.abilityWritten ? 26u : 3u);
    }
}

TEST_F(CreatureSpriteCommandsTest, AWriteBackToASlotPastThePartyWritesNothingAndIsAcknowledged)
{
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system_, 0, 0);
    const u32 hp = Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr);
    // The party holds one creature, so slot 1 is the first past its end, and 15 is the highest
    // that the four slot bits can carry.
    for (u8 slot : { 1, 5, 15 }) {
        Run(0, WriteBack(slot, 0, 0, 0, 0, 0, 0), BattleDisplay_WriteBackCreatureCommand);
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { 39 }) << "slot " << +slot;
    }
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr), hp);
}

TEST_F(CreatureSpriteCommandsTest, AWildCreatureIsMadeAtItsEntryAndDarkenedOnlyOnTheEnemySide)
{
    struct Case {
        u32 battler;
        s32 x;
        bool darkened;
        s32 shadowKind;
    };
    // The x values are the entry positions of battler types 0 and 1. The two cases differ in
    // darkening and shadow kind, so both sides go through the same command.
    for (const Case &k : { Case { 0, 336, false, 0 }, Case { 1, -80, true, 1 } }) {
        SCOPED_TRACE(k.battler);
        Run(k.battler, { DISPLAY_COMMAND_WILD_APPEAR, 0, 16, 0 }, BattleDisplay_WildAppearCommand);
        CreatureSprite *sprite = Sprite(k.battler);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_X), k.x);
        EXPECT_EQ(CreatureSprite_IsFading(sprite), k.darkened);
        if (k.darkened) {
            // Fraction and target are equal while the fade still counts as running: the sprite
            // starts out half dark at 8 of 16 instead of getting there step by step.
            EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_FADE_FRACTION), 8);
            EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_FADE_TARGET), 8);
        }
        EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_SHADOW_KIND), k.shadowKind);
        if (k.darkened) {
            EXPECT_EQ(Attr(sprite, CREATURE_SPRITE_SHADOW_Y), 50 + 36) << "under the enemy's y";
        }
        // The command goes on after the sprite is made, so the acknowledgement is awaited over
        // frames.
        EXPECT_NE(RunUntilDone(80), 0u);
    }
}

} // namespace
