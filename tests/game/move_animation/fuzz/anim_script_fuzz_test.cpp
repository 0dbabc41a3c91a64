/*
 * Feeds randomly built scripts to the animation system and checks that a run can be torn down
 * without leaving tasks or memory behind. For each input a test seeds its generator, draws an
 * environment and a script, runs it up to a frame cap, deletes the system and checks the task
 * lists; heaps are compared after each input or once at the end. The first test mixes opcodes and
 * raw words, while the others take effects from fixed lists and write well-formed scripts around
 * hostile arguments. Faults are expected, and it is the state left afterwards that counts.
 */
#include "../move_anim_fixture.h"

#include "support/anim_sprite_data.h"
#include "support/creature_picture_fixture.h"
#include "support/display_hardware.h"
#include "support/fuzz.h"
#include "support/trainer_picture_builder.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/picture_change.h"
#include "game/system/numbers/random.h"

#include <random>

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

// A random script may wait or loop without end, so a run is cut off here and the system is deleted
// in whatever state it has reached.
constexpr u32 kFrameCap = 400;

// Opcodes whose handlers exist, with their operand counts (45 and 78 are
// followed by a count of words of their own).
struct OpcodeShape {
    u32 opcode;
    u32 operands;
};
// ValidScript relies on these counts to keep its place: one wrong number puts the later opcodes of
// a script out of step. Each opcode stands here once, so all are equally likely to be drawn;
// listing one twice would double its share.
constexpr OpcodeShape kShapes[] = {
    { 0, 1 }, { 1, 0 }, { 2, 1 }, { 3, 0 }, { 4, 0 }, { 5, 1 }, { 10, 1 }, { 11, 0 }, { 12, 2 }, { 13, 2 },
    { 14, 2 }, { 15, 1 }, { 22, 2 }, { 23, 1 }, { 24, 5 }, { 25, 4 }, { 26, 3 }, { 29, 0 }, { 30, 3 }, { 33, 1 },
    { 35, 5 }, { 36, 5 }, { 44, 1 }, { 45, 1 }, { 64, 3 }, { 65, 3 }, { 66, 1 }, { 67, 0 }, { 70, 6 }, { 71, 1 },
    { 72, 1 }, { 78, 8 }, { 16, 2 }, { 85, 0 }, { 6, 0 },
    { 56, 0 }, { 57, 1 }, { 58, 4 }, { 59, 0 }, { 60, 1 }, { 61, 1 }, { 73, 8 }, { 74, 2 }, { 75, 3 }, { 76, 2 },
    { 77, 2 }, { 79, 8 }, { 80, 1 }, { 81, 2 }, { 82, 3 }, { 83, 1 },
    { 8, 2 }, { 9, 0 }, { 17, 2 }, { 18, 2 }, { 19, 0 }, { 20, 0 }, { 21, 1 }, { 34, 3 }, { 31, 2 }, { 32, 1 },
};

class AnimScriptFuzzTest : public MoveAnimFixture {
protected:
    // Seeded again for each input from the input's number, so the draws of a failing input do not
    // depend on the inputs before it. The game's own random numbers come from a separate
    // generator.
    std::mt19937 random_;
    test::TrainerPictureScreen screen_;

    // Makes no creature sprites, palettes or BG configuration. The tests that need them make their
    // own, before they take their heap baselines.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        MoveAnimFixture::SetUp();
        ASSERT_TRUE(screen_.SetUp(HEAP_ID_APPLICATION, 1));
        test::WriteAnimSpriteArchives();
    }
    // The base teardown goes first, because environment_ can still point to the screen's sprite
    // system.
    void TearDown() override
    {
        MoveAnimFixture::TearDown();
        screen_.Free();
    }

    // Gives a number from 0 to n - 1. n = 0 returns 0 without drawing, since a remainder by zero
    // is undefined. Every other call draws exactly once, so adding or removing a call changes
    // everything drawn after it for the same seed.
    u32 Below(u32 n) { return n == 0 ? 0 : static_cast<u32>(random_() % n); }

    u32 Operand()
    {
        static const u32 kEdges[] = { 0, 1, 2, 3, 9, 10, 11, 12, 83, 84, 255, 256, 0x7FFFFFFF, 0xFFFFFFFF };
        // A quarter of the operands are edge values, a quarter are any 32-bit number and half are
        // 0 to 7, small enough that many of them name a slot or a battler that exists.
        switch (Below(4)) {
        case 0:
            return kEdges[Below(std::size(kEdges))];
        case 1:
            return random_();
        default:
            return Below(8);
        }
    }

    // Writes 1 to 24 opcodes, each with its proper number of operands, so that a hostile operand
    // reaches the handler it is meant for. RandomWords gives up this structure.
    std::vector<u32> ValidScript()
    {
        std::vector<u32> words;
        u32 length = 1 + Below(24);
        for (u32 i = 0; i < length; i++) {
            const OpcodeShape &shape = kShapes[Below(std::size(kShapes))];
            words.push_back(shape.opcode);
            for (u32 k = 0; k < shape.operands; k++) {
                // Effect ids mostly among the built ones.
                words.push_back(shape.opcode == 45 && k == 0 ? Below(90) : Operand());
            }
            if (shape.opcode == 45 || shape.opcode == 78) {
                // A third of the counts are hostile operands and the others are 0 to 11. At most
                // 14 words are written after the count, so one such as 0xFFFFFFFF claims far more
                // words than follow, while counts up to 14 are met exactly.
                u32 count = Below(3) == 0 ? Operand() : Below(12);
                words.push_back(count);
                for (u32 k = 0; k < count && k < 14; k++) {
                    words.push_back(Operand());
                }
            }
        }
        // Half of the scripts are closed with opcode 4, which has no operands; the others simply
        // stop after the last opcode drawn.
        if (Below(2) == 0) {
            words.push_back(4);
        }
        return words;
    }

    // Gives 1 to 40 words with no structure. Two thirds stay below 90, the range that holds the
    // opcodes in kShapes, so a word read as an opcode often is one and the words after it become
    // its operands by chance.
    std::vector<u32> RandomWords()
    {
        std::vector<u32> words(1 + Below(40));
        for (u32 &w : words) {
            w = Below(3) == 0 ? random_() : Below(90);
        }
        return words;
    }
};

TEST_F(AnimScriptFuzzTest, HostileScriptsEndCleanly)
{
    // The system made by the fixture goes first, so both baselines are taken with no system alive
    // and each turn can be measured against the same two numbers.
    DeleteSystem();
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 appStart = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    const u32 count = test::FuzzCount();
    for (u32 input = 0; input < count; input++) {
        SCOPED_TRACE(input);
        random_.seed(0xA114 + input);
        std::vector<u32> words = Below(2) == 0 ? ValidScript() : RandomWords();
        AnimScript script;
        for (u32 w : words) {
            script.Word(w);
        }
        // Drawn once for each input and not touched again in the frame loop, so a script that
        // waits for a sound to stop may wait until the cap.
        sound_.effectPlaying = Below(4) == 0;
        sound_.cryPlaying = Below(8) == 0;
        sound_.playingOnPlayer = Below(2);
        params_.variant = static_cast<u16>(Below(4));
        params_.conditionWord = Operand();
        params_.flag = static_cast<u8>(Below(2));
        // Types and battleType are drawn independently, so a script also meets pairings that do
        // not fit the kind of battle.
        environment_.battlerTypes[0] = static_cast<u8>(Below(7));
        environment_.battlerTypes[1] = static_cast<u8>(Below(7));
        // One input in four has no sprite system, so the opcodes that make managers and sprites
        // have to cope with a null.
        environment_.spriteSystem = Below(4) == 0 ? nullptr : screen_.system;
        environment_.battleType = Below(4);

        system_ = MoveAnim_Create(test::kAnimHeap);
        ASSERT_NE(system_, nullptr);
        MoveAnim_SetMode(system_, Below(4) == 0 ? MOVE_ANIM_MODE_CONTEST : MOVE_ANIM_MODE_BATTLE);
        MoveAnim_ResetFaultLog();
        // A refused script is a normal outcome. Anything it left behind would still show in the
        // checks of the next input that plays, because the baselines do not move.
        if (!Play(script)) {
            DeleteSystem();
            continue;
        }
        for (u32 frame = 0; frame < kFrameCap && MoveAnim_IsRunning(system_); frame++) {
            Frame();
        }
        bool faulted = false;
        for (u32 kind = 0; kind < MOVE_ANIM_FAULT_KINDS; kind++) {
            // The five kinds listed are treated as faults that do not excuse a script from the
            // check below: a script that named an empty slot still has to wait for its other
            // tasks. After any other kind the script may have stopped early, and nothing is
            // claimed about its tasks.
            faulted = faulted || (kind != MOVE_ANIM_FAULT_BAD_SLOT && kind != MOVE_ANIM_FAULT_BAD_EFFECT
                && kind != MOVE_ANIM_FAULT_EFFECT_NOT_BUILT && kind != MOVE_ANIM_FAULT_COUNT_TOO_LARGE
                && kind != MOVE_ANIM_FAULT_MISSING_MEMBER
                && MoveAnim_GetFaultLog()->counts[kind] != 0);
        }
        // An end that finished by itself waited for every task.
        if (!MoveAnim_IsRunning(system_) && !faulted) {
            // Not reached when the cap cut the run short. Tasks may then still be live, and the
            // delete below has to clear them.
            EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
            EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
        }
        DeleteSystem();
        // These are fatal assertions because a task or block left by one input would make the
        // checks of the later inputs fail as well.
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        ASSERT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart);
        ASSERT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), appStart) << "sprites and managers all freed";
    }
}

// The effects that move the battlers' pictures, with hostile argument
// words, among present, inactive and absent pictures.
TEST_F(AnimScriptFuzzTest, PictureEffectsWithHostileWordsEndCleanly)
{
    static constexpr u32 kIds[] = { 4, 5, 6, 9, 10, 13, 14, 15, 16, 19, 25, 27, 29, 30, 31, 33, 34, 35, 36, 38, 42, 43,
        47, 48, 50, 51, 52, 53, 54, 57, 58, 60, 61, 63, 71, 77 };
    test::WriteCreaturePictureArchives();
    std::map<u32, std::vector<u8>> heights;
    for (u32 picture = 0; picture < 4; picture++) {
        heights[picture] = { 0 };
    }
    test::WriteArchiveMembers(Archive_GetPath(5), heights);
    test::WriteArchiveMembers(Archive_GetPath(PICTURE_DATA_ARCHIVE), { { 0, std::vector<u8>(89, 0) } });
    test::WriteArchiveMembers(Archive_GetPath(PICTURE_HEIGHT_ARCHIVE), { { 134, { 0 } }, { 135, { 0 } } });
    DeleteSystem();
    CreatureSpriteManager *sprites = CreatureSprite_NewManager(test::kAnimHeap);
    BgConfig *bg = Bg_NewConfig(test::kAnimHeap);
    PaletteData *palette = PaletteData_New(test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
    BattleCreaturePicture pictures[4] {};
    const CreaturePictureSpec spec { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
    // Taken with the shared manager, BG configuration and palette already made, so only what the
    // inputs allocate can bring the free size below it.
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 count = test::FuzzCount();
    for (u32 input = 0; input < count; input++) {
        SCOPED_TRACE(input);
        random_.seed(0xB124 + input);
        const bool isDouble = Below(2) == 0;
        environment_.battleType = isDouble ? 2 : Below(2) * 8;
        for (u32 b = 0; b < 4; b++) {
            // A double battle gives the four battlers types 2 to 5; a single one gives 0 and 1 to
            // the first two and marks the others absent. One battler in six then has its type
            // drawn again, which may contradict the kind of battle.
            environment_.battlerTypes[b] = isDouble ? static_cast<u8>(2 + b)
                : b < 2                           ? static_cast<u8>(b)
                                                  : MOVE_ANIM_TYPE_ABSENT;
            if (Below(6) == 0) {
                environment_.battlerTypes[b] = static_cast<u8>(Below(7) == 6 ? MOVE_ANIM_TYPE_ABSENT : Below(6));
            }
            CreatureSprite *sprite = CreatureSprite_AddAt(sprites, &spec, static_cast<s32>(Below(256)),
                static_cast<s32>(Below(192)), 0, b, b, nullptr, nullptr);
            // Some pictures are missing, some inactive.
            switch (Below(5)) {
            case 0:
                // The sprite stays in the manager and goes with CreatureSprite_DeleteAll at the
                // end of the turn; only the environment does not know about it.
                environment_.creatureSprites[b] = nullptr;
                break;
            case 1:
                // Deleted but still pointed to, which gives the effects an inactive picture
                // instead of a missing one.
                CreatureSprite_Delete(sprite);
                environment_.creatureSprites[b] = sprite;
                break;
            default:
                environment_.creatureSprites[b] = sprite;
                break;
            }
            // A third of the offsets are operands that may use all 32 bits; the cast makes
            // 0xFFFFFFFF into -1.
            pictures[b].heightOffset = static_cast<s32>(Below(3) == 0 ? Operand() : Below(40));
            environment_.pictures[b] = Below(5) == 0 ? nullptr : &pictures[b];
        }
        // The two are drawn separately, so the attacker can also be the defender, and either can
        // be a battler marked absent.
        params_.attacker = static_cast<u16>(Below(4));
        params_.defender = static_cast<u16>(Below(4));
        environment_.bgConfig = Below(3) == 0 ? nullptr : bg;
        environment_.paletteData = Below(3) == 0 ? nullptr : palette;
        AnimScript script;
        const u32 effects = 1 + Below(3);
        for (u32 e = 0; e < effects; e++) {
            script.Op("effect").Word(kIds[Below(std::size(kIds))]);
            // The count is honest here: 0 to 10, followed by exactly that many words. What is
            // hostile is their values, and an effect may get fewer words than it uses.
            const u32 words = Below(11);
            script.Word(words);
            for (u32 k = 0; k < words; k++) {
                // Small words keep most effects short enough to end.
                script.Word(Below(3) == 0 ? Operand() : Below(300));
            }
        }
        script.Op("wait_effects").Op("end");

        system_ = MoveAnim_Create(test::kAnimHeap);
        ASSERT_NE(system_, nullptr);
        MoveAnim_SetMode(system_, Below(4) == 0 ? MOVE_ANIM_MODE_CONTEST : MOVE_ANIM_MODE_BATTLE);
        if (Play(script)) {
            for (u32 frame = 0; frame < kFrameCap && MoveAnim_IsRunning(system_); frame++) {
                Frame();
            }
        }
        // The effects go before the pictures they move; in the other order their tasks would be
        // left holding pointers to deleted sprites. Deleting all sprites then makes room for the
        // four of the next input.
        DeleteSystem();
        CreatureSprite_DeleteAll(sprites);
        // A background fade the effects started runs out on its own.
        for (u32 frame = 0; frame < 5000 && SysTask_GetUsedCount(SysTask_GetMainList()) != 0; frame++) {
            // The system is gone, but the fade's task is still in the main list and needs frames
            // to finish. It works on the shared palette, which is therefore freed only after the
            // loop. The bound of 5000 turns a task that never ends into a failed assertion instead
            // of a hang.
            Frame();
        }
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    }
    CreatureSprite_FreeManager(sprites);
    PaletteData_Free(palette);
    Heap_Free(bg);
    // At least and not equal, because the manager, palette and BG configuration were still
    // allocated when the baseline was taken and have been freed since.
    EXPECT_GE(Heap_GetFreeSize(test::kAnimHeap), heapStart);
}

// Opcode 78's sprite effects and the effects on own sprites, with hostile
// words, slots and counts, among present, inactive and absent pictures;
// some scripts delete the animation while its effects still run.
TEST_F(AnimScriptFuzzTest, SpriteEffectsWithHostileWordsEndCleanly)
{
    // Sprite effects 1, 3 and 17 are left to the copy effects' test below. 0xFFFFFFFF is an id far
    // outside the range of the others.
    static constexpr u32 kSpriteIds[] = { 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23,
        24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 0xFFFFFFFF };
    static constexpr u32 kOwnIds[] = { 35, 38, 58, 63 };
    constexpr u32 kM = test::kAnimSpriteMember;
    constexpr u32 kNone = static_cast<u32>(SPRITE_RESOURCE_NONE - 5000);
    test::WriteCreaturePictureArchives();
    DeleteSystem();
    CreatureSpriteManager *sprites = CreatureSprite_NewManager(test::kAnimHeap);
    PaletteData *palette = PaletteData_New(test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_OBJ, 512, test::kAnimHeap);
    BattleCreaturePicture pictures[4] {};
    // The four pictures share this one buffer and hold pointers into it, so it lives outside the
    // loop and keeps its size.
    std::vector<u8> tiles(3200, 0x22);
    const CreaturePictureSpec spec { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 appStart = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    const u32 count = test::FuzzCount();
    for (u32 input = 0; input < count; input++) {
        SCOPED_TRACE(input);
        random_.seed(0xC125 + input);
        const bool isDouble = Below(2) == 0;
        environment_.battleType = isDouble ? 2 : 0;
        for (u32 b = 0; b < 4; b++) {
            environment_.battlerTypes[b] = isDouble ? static_cast<u8>(2 + b)
                : b < 2                           ? static_cast<u8>(b)
                                                  : MOVE_ANIM_TYPE_ABSENT;
            CreatureSprite *sprite = CreatureSprite_AddAt(sprites, &spec, static_cast<s32>(Below(256)),
                static_cast<s32>(Below(192)), 0, b, b, nullptr, nullptr);
            switch (Below(5)) {
            case 0:
                environment_.creatureSprites[b] = nullptr;
                break;
            case 1:
                CreatureSprite_Delete(sprite);
                environment_.creatureSprites[b] = sprite;
                break;
            default:
                environment_.creatureSprites[b] = sprite;
                break;
            }
            // Unlike the sprites, the picture records are present for each battler in this test,
            // so an effect that gives up does so because of a sprite or an environment pointer.
            pictures[b] = { tiles.data(), 27, 75, static_cast<s32>(Below(40)) };
            environment_.pictures[b] = &pictures[b];
        }
        params_.attacker = static_cast<u16>(Below(4));
        params_.defender = static_cast<u16>(Below(4));
        environment_.spriteSystem = Below(8) == 0 ? nullptr : screen_.system;
        environment_.paletteData = Below(4) == 0 ? nullptr : palette;
        AnimScript script;
        // One slot, 0 or 1, is loaded for each script. The other stays empty, so a wrong target
        // can also hit a slot that is valid but has no manager.
        const u32 slot = Below(2);
        // The manager comes first and its characters, palette, cells and animations follow into
        // the same slot, ready for the sprite effects that name this slot.
        script.Op("sprite_manager", { slot, 1 + Below(24), 2, 2, 2, 2, 0, 0 })
            .Op("sprite_chars", { slot, kM })
            .Op("sprite_palette", { slot, kM, 1 })
            .Op("sprite_cells", { slot, kM })
            .Op("sprite_anims", { slot, kM });
        if (Below(2) == 0) {
            script.Op("own_manager").Op("own_graphics", { 0 });
            // owns is drawn once in the initialiser; Below(4) in the condition would give a new
            // number on each turn. The own sprites fill slots 0 to owns - 1 without gaps.
            for (u32 own = 0, owns = Below(4); own < owns; own++) {
                script.Op("own_sprite", { Below(3), Below(2), own, 0 });
            }
        }
        const u32 effects = 1 + Below(3);
        for (u32 e = 0; e < effects; e++) {
            const u32 words = Below(11);
            // About a quarter of the effects come through the plain effect opcode and work on own
            // sprites, which half of the scripts have not made.
            if (Below(4) == 0) {
                script.Op("effect").Word(kOwnIds[Below(std::size(kOwnIds))]).Word(words);
            } else {
                // Mostly the loaded slot, sometimes an empty or a wrong one.
                const u32 target = Below(4) == 0 ? Operand() : slot;
                // Eight operands and then the count, in line with the entry { 78, 8 } in kShapes.
                // With one word missing, the count would be read as an operand and the first
                // argument as the count.
                script.Op("sprite_effect")
                    .Word(target)
                    .Word(kSpriteIds[Below(std::size(kSpriteIds))])
                    .Word(kM)
                    .Word(kM)
                    .Word(kM)
                    .Word(kM)
                    .Word(kNone)
                    .Word(kNone)
                    .Word(words);
            }
            for (u32 k = 0; k < words; k++) {
                script.Word(Below(3) == 0 ? Operand() : Below(20));
            }
        }
        script.Op("wait_effects").Op("end");

        system_ = MoveAnim_Create(test::kAnimHeap);
        ASSERT_NE(system_, nullptr);
        MoveAnim_SetMode(system_, Below(4) == 0 ? MOVE_ANIM_MODE_CONTEST : MOVE_ANIM_MODE_BATTLE);
        // A third of the runs stop after 0 to 59 frames, when effects may still be live. With 0
        // frames the delete meets a script that was accepted but never stepped by this loop.
        const u32 frames = Below(3) == 0 ? Below(60) : kFrameCap;
        if (Play(script)) {
            for (u32 frame = 0; frame < frames && MoveAnim_IsRunning(system_); frame++) {
                Frame();
                // Drawing on each frame makes use of what the effects wrote into the pictures, so
                // a bad value can show here and not only in the effect that stored it.
                CreatureSprite_DrawAll(sprites);
            }
        }
        DeleteSystem();
        CreatureSprite_DeleteAll(sprites);
        // A palette fade the effects started runs out on its own.
        for (u32 frame = 0; frame < 5000 && SysTask_GetUsedCount(SysTask_GetMainList()) != 0; frame++) {
            Frame();
        }
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u) << "no task left on a freed record";
        // Exact, unlike the check after the picture effects: the manager and the palette are still
        // allocated, just as they were for the baseline, so a difference comes from the inputs.
        ASSERT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart);
        ASSERT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), appStart) << "sprites and managers all freed";
    }
    CreatureSprite_FreeManager(sprites);
    PaletteData_Free(palette);
}

// The effects of copies, per-line tables, windows, quakes and overlays and
// sprite effects 1, 3 and 17 with hostile words, own sprites and script
// sprites present or missing in any slot, any battler choice and overlay
// set; some animations are deleted while their effects run.
TEST_F(AnimScriptFuzzTest, CopyEffectsWithHostileWordsEndCleanly)
{
    static constexpr u32 kIds[] = { 7, 8, 11, 12, 17, 18, 20, 21, 22, 23, 24, 26, 28, 32, 37, 39, 41, 46, 49, 59, 70,
        79, 80, 81, 82, 83 };
    static constexpr u32 kSpriteIds[] = { 1, 3, 17 };
    test::WriteCreaturePictureArchives();
    test::WriteArchiveMembers(Archive_GetPath(5), { { 0, { 6 } }, { 1, { 6 } }, { 2, { 6 } }, { 3, { 6 } } });
    std::map<u32, std::vector<u8>> overlays;
    test::AddOverlayBgSetMembers(overlays);
    test::WriteArchiveMembers(Archive_GetPath(7), overlays);
    DeleteSystem();
    CreatureSpriteManager *sprites = CreatureSprite_NewManager(test::kAnimHeap);
    BgConfig *bg = Bg_NewConfig(test::kAnimHeap);
    PaletteData *palette = PaletteData_New(test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_OBJ, 512, test::kAnimHeap);
    std::vector<u8> tiles(3200, 0x22);
    BattleCreaturePicture pictures[4] {};
    const CreaturePictureSpec spec { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
    const u32 m = test::kAnimSpriteMember;
    const u32 none = static_cast<u32>(SPRITE_RESOURCE_NONE - 5000);
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 count = test::FuzzCount();
    for (u32 input = 0; input < count; input++) {
        SCOPED_TRACE(input);
        random_.seed(0xC126 + input);
        const bool isDouble = Below(2) == 0;
        environment_.battleType = isDouble ? 2 : 0;
        environment_.spriteSystem = Below(8) == 0 ? nullptr : screen_.system;
        for (u32 b = 0; b < 4; b++) {
            environment_.battlerTypes[b] = isDouble ? static_cast<u8>(2 + b)
                : b < 2                           ? static_cast<u8>(b)
                                                  : MOVE_ANIM_TYPE_ABSENT;
            environment_.statusWord[b] = Below(4) == 0 ? 0x40 : 0;
            // A third of the coordinates are hostile operands, so a picture can lie far off the
            // 256 by 192 screen or at a negative place; 0xFFFFFFFF becomes -1.
            CreatureSprite *sprite = CreatureSprite_AddAt(sprites, &spec, static_cast<s32>(Below(3) == 0 ? Operand() : Below(256)),
                static_cast<s32>(Below(3) == 0 ? Operand() : Below(192)), 0, b, b, nullptr, nullptr);
            // A sprite is either present or missing here. There are no inactive ones, so no sprite
            // is deleted before the end of the turn.
            environment_.creatureSprites[b] = Below(5) == 0 ? nullptr : sprite;
            pictures[b] = { tiles.data(), 27, static_cast<s32>(test::kCopyPaletteMember), static_cast<s32>(Below(40)) };
            environment_.pictures[b] = Below(6) == 0 ? nullptr : &pictures[b];
        }
        params_.attacker = static_cast<u16>(Below(4));
        params_.defender = static_cast<u16>(Below(4));
        // Half of the powers are ordinary, 10 to 150 in steps of 20, as 7 * 20 + 10 = 150. The
        // others are operands cut to 16 bits, so 0xFFFFFFFF arrives as 65535.
        params_.movePower = static_cast<u16>(Below(2) == 0 ? Below(8) * 20 + 10 : Operand());
        environment_.bgConfig = Below(4) == 0 ? nullptr : bg;
        environment_.paletteData = Below(4) == 0 ? nullptr : palette;
        AnimScript script;
        if (Below(4) != 0) {
            script.Op("own_manager").Op("own_graphics", { 0 });
            // Asks for up to five own sprites in slots drawn from 0 to 5, so a slot can be asked
            // for twice and others left empty. Counting k down keeps Below(6) to a single draw.
            for (u32 k = Below(6); k > 0; k--) {
                script.Op("own_sprite", { Below(5), Below(2), Below(6), 0 });
            }
        }
        if (Below(3) != 0) {
            // Slot 0 is the only one loaded, and in only two scripts of three, while the sprite
            // effects below name slots 0 to 4. Four targets in five therefore find no manager.
            script.Op("sprite_manager", { 0, 4, 2, 2, 2, 2, 0, 0 })
                .Op("sprite_chars", { 0, m })
                .Op("sprite_palette", { 0, m, 1 })
                .Op("sprite_cells", { 0, m })
                .Op("sprite_anims", { 0, m });
            for (u32 k = Below(3); k > 0; k--) {
                script.Op("script_sprite", { 0, Below(3), m, m, m, m, none, none });
            }
        }
        const u32 effects = 1 + Below(3);
        for (u32 e = 0; e < effects; e++) {
            const bool spriteEffect = Below(3) == 0;
            if (spriteEffect) {
                script.Op("sprite_effect");
                // The items of a braced list are evaluated from left to right, so the target is
                // drawn before the effect id and the draws keep their order.
                for (u32 word : { Below(5), kSpriteIds[Below(std::size(kSpriteIds))], m, m, m, m, none, none }) {
                    script.Word(word);
                }
            } else {
                script.Op("effect").Word(kIds[Below(std::size(kIds))]);
            }
            const u32 words = Below(6);
            // Both branches stop right before the count, so the count and the argument words can
            // be written in one place for either opcode.
            script.Word(words);
            for (u32 k = 0; k < words; k++) {
                script.Word(Below(3) == 0 ? Operand() : Below(30));
            }
        }
        script.Op("wait_effects").Op("end");

        system_ = MoveAnim_Create(test::kAnimHeap);
        ASSERT_NE(system_, nullptr);
        MoveAnim_SetMode(system_, Below(4) == 0 ? MOVE_ANIM_MODE_CONTEST : MOVE_ANIM_MODE_BATTLE);
        const u32 cap = Below(3) == 0 ? Below(60) : kFrameCap;
        if (Play(script)) {
            for (u32 frame = 0; frame < cap && MoveAnim_IsRunning(system_); frame++) {
                Frame();
            }
        }
        DeleteSystem();
        CreatureSprite_DeleteAll(sprites);
        for (u32 frame = 0; frame < 5000 && SysTask_GetUsedCount(SysTask_GetMainList()) != 0; frame++) {
            Frame();
        }
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        // A transfer left in this list would go on working from the data of an effect that has
        // been deleted.
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u) << "no per-line transfer left";
    }
    CreatureSprite_FreeManager(sprites);
    PaletteData_Free(palette);
    Heap_Free(bg);
    // Compared once for all inputs together, and as a lower bound because the shared objects have
    // been freed by now.
    EXPECT_GE(Heap_GetFreeSize(test::kAnimHeap), heapStart);
}

// The layer, window and mosaic effects and the picture background with
// hostile words, own sprites present or not, waves on or off: every task,
// transfer and block comes back, whether the script ends or is deleted.
TEST_F(AnimScriptFuzzTest, LayerAndWindowEffectsWithHostileWordsEndCleanly)
{
    static constexpr u32 kIds[] = { 44, 45, 55, 56, 64, 67, 68, 69, 75, 76 };
    test::WriteCreaturePictureArchives();
    DeleteSystem();
    CreatureSpriteManager *sprites = CreatureSprite_NewManager(test::kAnimHeap);
    BgConfig *bg = Bg_NewConfig(test::kAnimHeap);
    PaletteData *palette = PaletteData_New(test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
    std::vector<u8> tiles(3200, 0x12);
    BattleCreaturePicture pictures[4] {};
    const CreaturePictureSpec look { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 appStart = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    const u32 count = test::FuzzCount();
    for (u32 input = 0; input < count; input++) {
        SCOPED_TRACE(input);
        random_.seed(0xC122 + input);
        // Effect 75 takes its jolts from the game's generator, so that one is seeded too;
        // otherwise a run would depend on how many numbers the inputs before it had used.
        Random_SetSeed(input);
        const bool isDouble = Below(2) == 0;
        environment_.battleType = isDouble ? 2 : 0;
        for (u32 b = 0; b < 4; b++) {
            environment_.battlerTypes[b] = isDouble ? static_cast<u8>(2 + b) : b < 2 ? static_cast<u8>(b) : MOVE_ANIM_TYPE_ABSENT;
            CreatureSprite *sprite = CreatureSprite_AddAt(sprites, &look, static_cast<s32>(Below(256)),
                static_cast<s32>(Below(192)), 0, b, b, nullptr, nullptr);
            environment_.creatureSprites[b] = Below(5) == 0 ? nullptr : sprite;
            pictures[b] = { tiles.data(), 27, 75, static_cast<s32>(Below(3) == 0 ? Operand() : Below(40)) };
            environment_.pictures[b] = Below(5) == 0 ? nullptr : &pictures[b];
        }
        params_.attacker = static_cast<u16>(Below(4));
        params_.defender = static_cast<u16>(Below(4));
        // The sprite system, BG configuration and palette go missing independently of each other,
        // so an effect can find one of them and not the next and has to give back what it had
        // already taken.
        environment_.spriteSystem = Below(4) == 0 ? nullptr : screen_.system;
        environment_.bgConfig = Below(4) == 0 ? nullptr : bg;
        environment_.paletteData = Below(3) == 0 ? nullptr : palette;
        AnimScript script;
        if (Below(3) != 0) {
            script.Op("own_manager").Op("own_graphics", { 0 });
            // Each of the two slots is skipped one time in four, so an effect that needs an own
            // sprite can find one slot filled and the other empty.
            for (u32 slot = 0; slot < 2; slot++) {
                if (Below(4) != 0) {
                    script.Op("own_sprite", { Below(2), 0, slot, 0 });
                }
            }
        }
        if (Below(2) == 0) {
            // << binds tighter than |, so the second word carries 0x22 or 0x20 in its upper 16
            // bits and 0, 1 or 2 in its lower ones.
            script.Op("change_bg", { Below(3) == 0 ? Operand() : 5, (Below(2) == 0 ? 0x22u : 0x20u) << 16 | Below(3) });
        }
        if (Below(3) == 0) {
            script.Op("picture_bg", { Below(3) == 0 ? Operand() : Below(2), Below(3) });
        }
        const u32 effects = 1 + Below(3);
        for (u32 e = 0; e < effects; e++) {
            script.Op("effect").Word(kIds[Below(std::size(kIds))]);
            const u32 words = Below(11);
            script.Word(words);
            for (u32 k = 0; k < words; k++) {
                script.Word(Below(3) == 0 ? Operand() : Below(200));
            }
        }
        if (Below(2) == 0) {
            // Stands before wait_effects, so it can clear the picture background while effects are
            // still running, and it may also come without any picture_bg before it.
            script.Op("clear_picture_bg", { Operand() });
        }
        script.Op("wait_effects");
        if (Below(2) == 0) {
            // Comes after the effects have been waited for, but possibly without an earlier
            // change_bg to go back from.
            script.Op("change_bg_back", { 5, 0x44u << 16 | 2 });
        }
        script.Op("end");

        system_ = MoveAnim_Create(test::kAnimHeap);
        ASSERT_NE(system_, nullptr);
        MoveAnim_SetMode(system_, Below(4) == 0 ? MOVE_ANIM_MODE_CONTEST : MOVE_ANIM_MODE_BATTLE);
        // Some are deleted mid-run.
        const u32 cap = Below(3) == 0 ? Below(40) : kFrameCap;
        if (Play(script)) {
            for (u32 frame = 0; frame < cap && MoveAnim_IsRunning(system_); frame++) {
                Frame();
                // Runs the waves' V-blank transfers during the script, so they work on the state
                // each frame leaves behind and are not just counted at the end.
                SysTask_RunList(SysTask_GetVBlankList());
            }
        }
        // Deleting the system before the sprites matters most for the runs cut short, whose
        // effects may still be using them.
        DeleteSystem();
        CreatureSprite_DeleteAll(sprites);
        // A blend fade an overlay started runs out on its own.
        for (u32 frame = 0; frame < 5000 && SysTask_GetUsedCount(SysTask_GetMainList()) != 0; frame++) {
            Frame();
        }
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u) << "no wave's transfer left";
        ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
        // Exact for each input, since the manager, BG configuration and palette are still
        // allocated as they were when the baselines were taken.
        ASSERT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart);
        ASSERT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), appStart);
    }
    CreatureSprite_FreeManager(sprites);
    PaletteData_Free(palette);
    Heap_Free(bg);
}

} // namespace
