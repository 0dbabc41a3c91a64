/*
 * Calls the animation's support functions directly and compares their answers with worked values:
 * which battlers a set of flags or a role names, where they stand, which display registers change
 * and how a sound task runs. Most tests first call Battlers, which sets types and creature sprites
 * and starts a waiting script, because the functions read the system's context and not the
 * fixture's environment_. Few of them need a frame to pass; only the sound task at the end is
 * stepped. A search that finds nobody mostly answers 0, which is also a valid battler number.
 */
#include "move_anim_fixture.h"

#include "support/creature_picture_fixture.h"

#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim_support.h"
#include "reg/reg_display.h"

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

// Battlers with creature sprites, started on a script that waits.
class MoveAnimSupportTest : public MoveAnimFixture {
protected:
    CreatureSpriteManager *sprites_ = nullptr;

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        test::WriteCreaturePictureArchives();
        sprites_ = CreatureSprite_NewManager(test::kAnimHeap);
        ASSERT_NE(sprites_, nullptr);
    }

    // The base cleans up first, while the creature sprites its environment points to still exist.
    void TearDown() override
    {
        MoveAnimFixture::TearDown();
        CreatureSprite_FreeManager(sprites_);
    }

    // Gives battlers 0 and up the listed types and marks the rest absent with no sprite, so
    // nothing is left over from an earlier call. Battler b stands at (10 * (b + 1), 20 * (b + 1)),
    // battler 1 for example at (20, 40), which lets a test tell sprites apart by x. Changes to
    // environment_ must come before this call.
    void Battlers(std::initializer_list<u8> types, bool isDouble)
    {
        u32 b = 0;
        for (u8 type : types) {
            environment_.battlerTypes[b] = type;
            CreaturePictureSpec spec {};
            environment_.creatureSprites[b] = CreatureSprite_AddAt(sprites_, &spec, 10 * (b + 1), 20 * (b + 1), 0, b, b,
                nullptr, nullptr);
            b++;
        }
        for (; b < MOVE_ANIM_BATTLERS; b++) {
            environment_.battlerTypes[b] = MOVE_ANIM_TYPE_ABSENT;
            environment_.creatureSprites[b] = nullptr;
        }
        // Bit 1 of the battle type marks a double battle.
        environment_.battleType = isDouble ? 2 : 0;
        ASSERT_TRUE(Play(AnimScript().Op("wait", { 50 }).Op("end")));
    }

    // Lists the battlers in the order they were collected, repeats included, since the tests
    // compare the order as well. The check on x makes sure that an entry's position belongs to the
    // battler it names.
    std::vector<s32> Collected(u32 flags)
    {
        BattlerSpriteEntry entries[4] {};
        u32 count = 0;
        MoveAnim_CollectBattlerSprites(system_, flags, entries, &count);
        std::vector<s32> battlers;
        for (u32 i = 0; i < count; i++) {
            battlers.push_back(entries[i].battler);
            EXPECT_EQ(entries[i].x, 10 * (entries[i].battler + 1));
        }
        return battlers;
    }
};

TEST_F(MoveAnimSupportTest, CollectionsInSingleAndDoubleBattles)
{
    Battlers({ 0, 1 }, false);
    // 0x40 takes the attacker, its partner, the defender and its partner, in that order. In a
    // single battle each is its own partner, so both come twice. 0x20 leaves out the attacker, and
    // the partner flags 0x04 and 0x10 take no battler that is its own partner.
    EXPECT_EQ(Collected(0x40), std::vector<s32>({ 0, 0, 1, 1 }));
    EXPECT_EQ(Collected(0x20), std::vector<s32>({ 1, 1 }));
    EXPECT_EQ(Collected(0x04 | 0x10), std::vector<s32>({}));
    EXPECT_EQ(Collected(0x02 | 0x08), std::vector<s32>({ 0, 1 }));

    // Battlers 0-3 of types 2, 3, 4, 5; the attacker is of type 2.
    Battlers({ 2, 3, 4, 5 }, true);
    // Types 2 and 4 are partners, as are 3 and 5, so battler 0 is followed by 2, and 1 by 3.
    EXPECT_EQ(Collected(0x40), std::vector<s32>({ 0, 2, 1, 3 }));
    EXPECT_EQ(Collected(0x20), std::vector<s32>({ 2, 1, 3 }));
    EXPECT_EQ(Collected(0x04 | 0x10), std::vector<s32>({ 2, 3 }));
}

TEST_F(MoveAnimSupportTest, CollectionsSkipBattlersWithoutSprites)
{
    Battlers({ 0, 1 }, false);
    // Changed in the context, because the script has started and the functions no longer look at
    // environment_.
    system_->context->creatureSprites[1] = nullptr;
    EXPECT_EQ(Collected(0x40), std::vector<s32>({ 0, 0 }));
    EXPECT_EQ(Collected(0x08), std::vector<s32>({}));
    EffectSpriteEntry own[4] {};
    // Starts at 9 so that the check shows the function writes 0 itself when it collects nothing.
    u32 count = 9;
    MoveAnim_CollectEffectSprites(system_, 0x08, own, &count);
    EXPECT_EQ(count, 0u);
}

// A partner is never a battler above 3; a battler without one is its own.
TEST_F(MoveAnimSupportTest, PartnersSidesAndTypeGroups)
{
    Battlers({ 2, 3, 4 }, true);
    // Battler 0 of type 2 finds type 4 in battler 2. Battler 1 of type 3 looks for type 5, finds
    // none and gets itself, as does the absent battler 3. A number outside the table gives 0.
    EXPECT_EQ(MoveAnim_GetPartnerBattler(system_, 0), 2u);
    EXPECT_EQ(MoveAnim_GetPartnerBattler(system_, 2), 0u);
    EXPECT_EQ(MoveAnim_GetPartnerBattler(system_, 1), 1u);
    EXPECT_EQ(MoveAnim_GetPartnerBattler(system_, 3), 3u);
    EXPECT_EQ(MoveAnim_GetPartnerBattler(system_, 200), 0u);
    EXPECT_EQ(MoveAnim_GetBattlerSide(system_, 2), 3u);
    EXPECT_EQ(MoveAnim_GetBattlerSide(system_, 1), 4u);
    EXPECT_EQ(MoveAnim_GetBattlerSide(system_, 3), 0u);
    // 0x800 plus 4 finds battler 2, whose type is 4; nobody answers to 16, so the result is 0. A
    // caller can't tell that from a real match on battler 0.
    EXPECT_EQ(MoveAnim_GetBattlerByTypeGroup(system_, 0x800 + 4), 2u);
    EXPECT_EQ(MoveAnim_GetBattlerByTypeGroup(system_, 0x800 + 16), 0u);
    EXPECT_EQ(MoveAnim_GetBattlerByTargetCode(system_, 16), 1u);
    EXPECT_EQ(MoveAnim_GetBattlerByTargetCode(system_, 3), 0u);
    EXPECT_EQ(MoveAnim_GetOpposingType(4), 5u);
    EXPECT_EQ(MoveAnim_GetOpposingType(255), 0u);
}

TEST_F(MoveAnimSupportTest, PositionsInBattleAndContest)
{
    FixedVec3 v {};
    MoveAnim_GetTypeParticlePos(0, &v, 1, 0, 0);
    EXPECT_EQ(std::vector<s32>({ v.x, v.y, v.z }), std::vector<s32>({ 7368, -5032, 64 }));
    // Only the third argument differs from the call above, and it moves the point to the other
    // side of x = 0.
    MoveAnim_GetTypeParticlePos(0, &v, 0, 0, 0);
    EXPECT_EQ(std::vector<s32>({ v.x, v.y, v.z }), std::vector<s32>({ -9616, -5464, 64 }));
    // The vector still holds the last position, so the zeros show that an unknown value clears it
    // and doesn't leave it as it was.
    MoveAnim_GetTypeParticlePos(7, &v, 0, 1, 12);
    EXPECT_EQ(std::vector<s32>({ v.x, v.y, v.z }), std::vector<s32>({ 0, 0, 0 }));

    Battlers({ 2, 3 }, true);
    s16 x = 0, y = 0;
    // The home position comes from the battler's type and not from its sprite, which stands at
    // (20, 40). An unknown coordinate and an absent battler both read as 0.
    MoveAnim_GetHomePos(system_, 1, &x, &y);
    EXPECT_EQ(x, 216);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(MoveAnim_GetHomeCoord(system_, 1, 4), 0);
    EXPECT_EQ(MoveAnim_GetHomeCoord(system_, 3, 0), 0);
    EXPECT_EQ(MoveAnim_GetFacingSign(system_, 1), -1);

    Battlers({ 0, 1 }, false);
    // The same battler 1 now has another home, and the facing signs turn round: 1 for the
    // defender, -1 for the attacker.
    MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
    MoveAnim_GetHomePos(system_, 1, &x, &y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 42);
    EXPECT_EQ(MoveAnim_GetFacingSign(system_, 1), 1);
    EXPECT_EQ(MoveAnim_GetFacingSign(system_, 0), -1);
    ScreenPos pos {};
    MoveAnim_GetCreatureSpritePos(nullptr, &pos);
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 0);
}

TEST_F(MoveAnimSupportTest, BlendAndWindowRegisters)
{
    // -1 asks for the default weights, 26 in the low byte and 5 in the high byte. The 0 in the
    // next call is a real weight and must not be taken for the default.
    MoveAnim_SetSpriteBlend(system_, -1, -1);
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 26 + 5 * 256);
    MoveAnim_SetSpriteBlend(system_, 0, 16);
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 16 * 256);
    // Bits outside the plane and effect fields are set beforehand to show that they are kept. The
    // object window has the high byte: planes 0x1F become 0x1F00 and the effect flag 0x2000, which
    // gives 0xFFC0 in all.
    DisplayRegisters.main.winout = 0xC0C0;
    MoveAnim_SetObjWindowPlanes(0x1F, 1);
    EXPECT_EQ(DisplayRegisters.main.winout, 0xC0C0 | 0x1F00 | 0x2000);
    // Each register holds the start in its high byte and the end in its low byte. The bottom of
    // 300 doesn't fit in eight bits and is cut to 44, without touching the top of 16.
    MoveAnim_SetWindow0Rect(8, 16, 248, 300);
    EXPECT_EQ(DisplayRegisters.main.win0h, 8 * 256 + 248);
    EXPECT_EQ(DisplayRegisters.main.win0v, 16 * 256 + (300 & 0xFF));
    // The window enables are bits 13 to 15. All lower bits are set first, so the result 0xBFFF
    // shows that they survive.
    DisplayRegisters.main.dispcnt = 0x1FFF;
    MoveAnim_SetWindowEnables(5);
    EXPECT_EQ(DisplayRegisters.main.dispcnt, 0x1FFFu | (5u << 13));
    // Object mosaic sits in bits 8 to 15, width in the lower four and height in the upper, so 3
    // and 4 read 0x43.
    MoveAnim_SetObjMosaicSize(3, 4);
    EXPECT_EQ(DisplayRegisters.main.mosaic >> 8, 0x43);
}

} // namespace

namespace {

// Roles name the battlers effect tasks work on: a table of roles against
// a single and a double battle (params: attacker 0, defender 1).
TEST_F(MoveAnimSupportTest, RolesNameTheBattlersAndUnmatchedTypesGiveBattlerZero)
{
    struct Case {
        const char *name;
        std::initializer_list<u8> types;
        bool isDouble;
        // Roles 0 to 3 are the attacker, the defender and their partners; 4 to 7 look for a
        // battler by type, 2 to 5 in turn. With the types 5, 4, 3, 2 role 4 therefore finds
        // battler 3 and role 7 battler 0. In a single battle types 0 and 1 answer to roles 4 and
        // 5.
        std::vector<u32> byRole; // roles 0-8
    };
    const Case cases[] = {
        // Types 0 and 1: no partners, no battler of types 4 and 5.
        { "single", { 0, 1 }, false, { 0, 1, 0, 1, 0, 1, 0, 0, 0 } },
        // Battlers of types 2, 3, 4, 5: the partners are 2 and 3.
        { "double", { 2, 3, 4, 5 }, true, { 0, 1, 2, 3, 0, 1, 2, 3, 0 } },
        // The same types in another order.
        { "double, the far side first", { 5, 4, 3, 2 }, true, { 0, 1, 2, 3, 3, 2, 1, 0, 0 } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Battlers(k.types, k.isDouble);
        MoveAnim_ResetFaultLog();
        std::vector<u32> byRole;
        // Goes one past the last role on purpose. Role 8 gives 0 and the only logged fault, so a
        // role from 4 to 7 that finds nobody gives its 0 silently.
        for (u32 role = 0; role <= 8; role++) {
            byRole.push_back(MoveAnim_GetBattlerByRole(system_, role));
        }
        EXPECT_EQ(byRole, k.byRole);
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_BAD_SLOT), 1u) << "role 8 is logged";
    }
}

// Only in a contest, and only for kinds whose pictures may be mirrored.
TEST_F(MoveAnimSupportTest, OnlyAContestMirrorsAndNotEveryKind)
{
    struct Case {
        const char *name;
        u32 mode;
        u16 species;
        u8 form;
        u32 flips;
    };
    const Case cases[] = {
        { "a battle", MOVE_ANIM_MODE_BATTLE, 25, 0, 0 },
        { "a contest", MOVE_ANIM_MODE_CONTEST, 25, 0, 1 },
        { "kind 201", MOVE_ANIM_MODE_CONTEST, 201, 0, 0 },
        { "kind 468", MOVE_ANIM_MODE_CONTEST, 468, 0, 0 },
        { "kind 492 form 1", MOVE_ANIM_MODE_CONTEST, 492, 1, 0 },
        { "kind 492 form 0", MOVE_ANIM_MODE_CONTEST, 492, 0, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        environment_.species[1] = k.species;
        environment_.form[1] = k.form;
        environment_.species[0] = 25;
        // Set before Battlers starts the script: the mode belongs to the system and outlasts Play.
        MoveAnim_SetMode(system_, k.mode);
        Battlers({ 0, 1 }, false);
        EXPECT_EQ(MoveAnim_ShouldFlipInContest(system_, 1), k.flips) << "the defender";
        // The attacker stays kind 25, so its answer depends on the mode alone and shows that the
        // defender's kind has no effect on it.
        EXPECT_EQ(MoveAnim_ShouldFlipInContest(system_, 0), k.mode == MOVE_ANIM_MODE_CONTEST ? 1u : 0u)
            << "the attacker, kind 25";
    }
}

// Stays on the plain fixture, as sound tasks need no creature sprites.
class MoveAnimSoundTaskTest : public MoveAnimFixture {};

// A sound task made through the public services: counted from its start,
// stepped by its behaviour, freed at its end; a behaviour above 5 ends as
// behaviour 0 does, and a null record starts nothing.
TEST_F(MoveAnimSoundTaskTest, ARecordMadeOutsideTheOpcodesRunsByItsBehaviour)
{
    ASSERT_TRUE(Play(AnimScript().Op("wait", { 20 }).Op("end")));
    // Counted after Play, so the running animation's own blocks are part of the number the heap
    // must come back to.
    const u32 blocks = Heap_GetBlockCount(test::kAnimHeap);
    MoveAnimSoundTaskData *data = MoveAnim_NewSoundTaskData(system_);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->behaviour, MOVE_ANIM_SOUND_NONE);
    EXPECT_EQ(data->system, system_);
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u) << "not counted before it starts";
    data->behaviour = MOVE_ANIM_SOUND_DELAYED;
    data->id = 7;
    // An interval of 2 plays on the task's third frame. The task starts before any frame has
    // passed, so that is also the animation's frame 3, one earlier than an opcode with the same
    // delay would manage.
    data->interval = 2;
    data->currentPan = -64;
    MoveAnim_StartSoundTaskData(system_, data);
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 1u);
    for (int f = 0; f < 4; f++) {
        Frame();
    }
    EXPECT_EQ(sound_.FramesOf('p', 7), std::vector<u32>({ 3 })) << "on the task's third frame";
    EXPECT_EQ(sound_.ValuesOf('e'), std::vector<s32>({ -64 }));
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
    EXPECT_EQ(Heap_GetBlockCount(test::kAnimHeap), blocks) << "the record freed";

    MoveAnimSoundTaskData *odd = MoveAnim_NewSoundTaskData(system_);
    ASSERT_NE(odd, nullptr);
    odd->behaviour = 9;
    MoveAnim_StartSoundTaskData(system_, odd);
    // One frame is enough to end a task whose behaviour is outside the table, and its record is
    // freed too, as the block count at the end shows.
    Frame();
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
    MoveAnim_StartSoundTaskData(system_, nullptr);
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
    EXPECT_EQ(MoveAnim_NewSoundTaskData(nullptr), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(test::kAnimHeap), blocks);
}

} // namespace
