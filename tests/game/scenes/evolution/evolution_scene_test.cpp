// The evolution scene run headless frame by frame: its messages, the
// letterbox and the flicker, the cancel key, the change of the creature and
// what notes it, the moves of the new kind (with the summary run as a
// sub-process), the after-evolution methods and hostile input.
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/evolution/evolution_scene_internal.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/party_screens/summary/summary_screen_internal.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "reg/reg_display.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/evolution_scene_data.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/sound_layer.h"
#include "support/summary_keys.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The heap each scene is given. NewScene creates it on demand and FreeScene destroys it together
// with the scene, so the blocks of one case cannot take room from the next.
constexpr u32 kHeap = 73;
constexpr u32 kHeapSize = 0x60000;
// AddCreature sets the experience to the cube of this, 10 * 10 * 10 = 1000, to agree with the
// level. The learnset of EvolutionMovesTest is built around it too, with moves at levels 9 and 10,
// so changing it changes which moves are learned.
constexpr u32 kLevel = 10;
// A bound, not a running time: a scene that hangs leaves the loop here and fails the check at the
// end of Run instead of blocking the test program.
constexpr int kMaxFrames = 9000;

using Entries = std::vector<u16>;

// Kept outside the fixture because the observer that fills it is a lambda without captures. It
// outlives a test, so a test that reads it has to clear it first.
std::vector<u32> sScoreEvents;

// For fields that fit one u32. The name is an array of codes and goes through Creature_SetValue
// directly.
void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// Compares character codes and returns text only so that a failure reads well. The code after the
// last letter has to be the terminator 0xFFFF, so a longer name that merely begins with "Kind 8"
// gives "other".
std::string Nickname(const CreatureRecord *creature)
{
    u16 chars[11] = {};
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, chars);
    const test::Codes expected = test::GameChars("Kind 8");
    return std::equal(expected.begin(), expected.end(), chars) && chars[expected.size()] == 0xFFFF ? "Kind 8"
                                                                                                  : "other";
}

// Per frame, in the main loop's order, without the host's window.
void FrameAfterInput()
{
    // Input is left out of this function so that Run can follow either Frame's own input or the
    // summary's keys with the same steps. The print list runs on both sides of the swap request,
    // and the vertical blank work comes last.
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

// The buttons have to be held before Input_Update, which is what turns them into this frame's
// input. A key counts as newly pressed only after a frame without it, which is why the tests
// alternate between holding and releasing.
void Frame(const std::vector<SimButton> &keys = {})
{
    test::HoldButtons(keys);
    Input_Update();
    FrameAfterInput();
}

// What Run gathers by looking at the scene after each frame. Entries and states are noted when
// they differ from the last one noted, so a repeat in a row leaves one element, and of two changes
// within one frame only the later is seen.
struct Observed {
    Entries entries;       // each printed entry once, in order
    std::vector<u8> states;
    std::vector<u8> tops;  // the letterbox top per frame
    std::vector<u32> swaps; // frames between flicker phase changes
    bool stopped = false;
};

// Holds everything the scene reads and writes, so that tests can check it after the run. A case
// goes AddCreature, NewScene, Run, checks, FreeScene; Run leaves the scene alive so that its final
// fields can still be read. Tests with several cases also empty the party between them, and reset
// the records and the index where they count on a fresh start.
class EvolutionSceneTest : public testing::Test {
protected:
    test::TempDir dir_;
    Party party_ {};
    Bag bag_ {};
    // Raw bytes, because the size is known only from IndexProgress_GetSize at run time; Index()
    // gives the typed view. The same holds for watch_ and Watch().
    std::vector<u8> index_;
    GameRecords records_ {};
    std::vector<u8> watch_;
    Options options_ {};
    // Owned by the fixture and released by FreeScene. It is null before NewScene and also after a
    // call in which the scene was refused.
    EvolutionScene *scene_ = nullptr;
    // Keys for the summary while the scene runs it; null leaves it to the
    // run's own keys.
    test::SummaryKeys *summaryKeys_ = nullptr;

    // The heaps come first, since the fonts are loaded into the application heap. WriteData is
    // virtual, and GoogleTest calls SetUp on the fully constructed fixture, so a derived fixture's
    // data are on disk before any test body runs.
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::ResetTextSystems();
        Font_InitManager();
        WriteData({});
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        index_.assign(IndexProgress_GetSize(), 0);
        IndexProgress_Init(index_.data());
        std::memset(&records_, 0, sizeof records_);
        watch_.assign(WatchSaveData_GetSize(), 0);
        WatchSaveData_Init(watch_.data());
        Options_Init(&options_);
        Sound_ResetEffectLog();
        test::ReleaseAllInput();
    }

    // Also frees the scene when a failed ASSERT has left the test body early.
    void TearDown() override
    {
        FreeScene();
        test::ReleaseAllInput();
    }

    // The map goes from a kind to its learnset, a list of pairs of level and move. Here the scene
    // gets the map as passed, which SetUp leaves empty, so no move is learned after the evolution.
    virtual void WriteData(const std::map<u32, std::vector<std::pair<u32, u32>>> &learnsets)
    {
        test::WriteEvolutionSceneData(learnsets);
    }

    // Moves are numbered from 100 by slot: moves = 4 gives 100, 101, 102, 103, and the slots left
    // over stay free. The pointer returned is to the party's record and not to the local one, so
    // tests see through it what the scene changes. The party must have room, as the new creature
    // is looked up as the last one.
    CreatureRecord *AddCreature(u32 kind = test::kEvolutionOldKind, u32 moves = 1)
    {
        CreatureRecord creature = test::MakeCreature({ .species = kind });
        Set(&creature, CREATURE_VALUE_EXPERIENCE, kLevel * kLevel * kLevel);
        Set(&creature, CREATURE_VALUE_LEVEL, kLevel);
        for (u32 slot = 0; slot < moves; ++slot) {
            Set(&creature, CREATURE_VALUE_MOVE_1 + slot, 100 + slot);
        }
        // Has to follow the level, from which the stats are worked out; tests compare these stats
        // with those after the evolution.
        Creature_CalcStats(&creature);
        Creature_SetValue(&creature, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
        Party_AddCreature(&party_, &creature);
        return Party_GetCreature(&party_, Party_GetCount(&party_) - 1);
    }

    // Valid as long as the vector is not resized, and SetUp sizes it once per test.
    IndexProgress *Index() { return reinterpret_cast<IndexProgress *>(index_.data()); }
    WatchSaveData *Watch() { return reinterpret_cast<WatchSaveData *>(watch_.data()); }

    // The defaults describe a plain evolution: method 4 touches neither the held item nor the bag.
    // The heap is created only if it is not there yet, so after a refused scene the same heap
    // serves the next call and its block count can be checked. With withParty false the scene gets
    // no party, though the creature still lies in party_.
    EvolutionScene *NewScene(CreatureRecord *creature, u32 flags, s32 method = 4, u32 kind = test::kEvolutionNewKind,
        bool withParty = true)
    {
        if (!Heap_Exists(kHeap)) {
            EXPECT_TRUE(Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize));
        }
        scene_ = EvolutionScene_New(withParty ? &party_ : nullptr, creature, kind, &options_, 1, Index(), &bag_,
            &records_, Watch(), method, flags, kHeap);
        return scene_;
    }

    // The scene goes before the heap it was created with. Both steps check first, so the call does
    // nothing when repeated, as happens when a test frees its last scene and TearDown follows.
    void FreeScene()
    {
        if (scene_ != nullptr) {
            EvolutionScene_Free(scene_);
            scene_ = nullptr;
        }
        if (Heap_Exists(kHeap)) {
            Heap_Destroy(kHeap);
        }
    }

    // To the end; keys(scene, frame) gives the keys of each frame.
    Observed Run(const std::function<std::vector<SimButton>(EvolutionScene *)> &keys = {})
    {
        Observed seen;
        // Entry 0 stands for nothing printed yet, so it would not be noted.
        u16 lastEntry = 0;
        u32 sinceSwap = 0;
        u8 phase = 0;
        bool flickering = false;
        for (int frame = 0; frame < kMaxFrames && !EvolutionScene_IsDone(scene_); ++frame) {
            // Read before the frame runs. Together with the check after the frame it counts only
            // frames with the flicker on at both ends, so the frame in which the flicker starts is
            // left out of the first length.
            const bool flickered = scene_->flicker != 0;
            std::vector<SimButton> held = keys ? keys(scene_) : std::vector<SimButton> {};
            // Asked anew each frame, because the summary comes and goes within the run. The held
            // keys worked out above are dropped for such a frame, but the key function has still
            // been called and can watch the scene.
            if (summaryKeys_ != nullptr && test::SummaryKeys::IsRunning(scene_->summary)) {
                // The summary's keys replace the frame's input.
                summaryKeys_->Frame(scene_->summary);
                FrameAfterInput();
            } else {
                Frame(held);
            }
            if (scene_->lastEntry != lastEntry) {
                lastEntry = scene_->lastEntry;
                seen.entries.push_back(lastEntry);
            }
            if (seen.states.empty() || seen.states.back() != scene_->state) {
                seen.states.push_back(scene_->state);
            }
            seen.tops.push_back(scene_->letterbox.top);
            if (scene_->flicker != 0 && flickered) {
                flickering = true;
                sinceSwap++;
                // The lowest bit of the flicker value is its phase. The frame that brings the
                // change is counted in the length that ends with it, and counting then starts
                // again from 0.
                if ((scene_->flicker & 1) != phase) {
                    phase = scene_->flicker & 1;
                    seen.swaps.push_back(sinceSwap);
                    sinceSwap = 0;
                }
            } else if (flickering) {
                flickering = false;
            }
            // Kept once seen, since the state may have moved on by the time the scene is done.
            seen.stopped = seen.stopped || scene_->state == EVOLUTION_STATE_STOPPED;
        }
        EXPECT_TRUE(EvolutionScene_IsDone(scene_)) << "the scene ends";
        return seen;
    }
};

// Answers each yes/no question of the scene with the next of the answers
// (A yes, B no).
std::function<std::vector<SimButton>(EvolutionScene *)> Answer(std::vector<SimButton> answers)
{
    // Both values are shared pointers because std::function copies the lambda: every copy has to
    // work through the same queue and the same press state. Run may therefore take the function by
    // value or by reference without repeating answers.
    auto pending = std::make_shared<std::vector<SimButton>>(std::move(answers));
    auto press = std::make_shared<bool>(false);
    return [pending, press](EvolutionScene *scene) -> std::vector<SimButton> {
        // With no question open the press state goes back to released, so the next question gets
        // its key on the first frame it is seen and again on every second frame after that. Once
        // the queue is empty nothing more is pressed.
        if (scene->yesNo == nullptr || pending->empty()) {
            *press = false;
            return {};
        }
        // A key newly pressed every other frame.
        *press = !*press;
        if (!*press) {
            return {};
        }
        const SimButton key = pending->front();
        // An answer leaves the queue only when its key is sent in state 21 or 35. In another state
        // that has the yes/no menu open, the key is sent but stays first in the queue, so an early
        // press does not use up the answer meant for the question.
        if (scene->state == 21 || scene->state == 35) {
            pending->erase(pending->begin());
        }
        return { key };
    };
}

TEST_F(EvolutionSceneTest, TheEvolutionChangesTheCreatureAndNotesIt)
{
    // The list is shared by the whole program, so events of an earlier test must not count here.
    sScoreEvents.clear();
    GameRecords_SetScoreObserver([](u32 event) { sScoreEvents.push_back(event); });
    CreatureRecord *creature = AddCreature();
    const u32 oldHp = Get(creature, CREATURE_VALUE_MAX_HP);
    const u32 oldAbility = Get(creature, CREATURE_VALUE_ABILITY);
    const u32 personality = Get(creature, CREATURE_VALUE_PERSONALITY);
    ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
    EXPECT_EQ(scene_->oldKind, test::kEvolutionOldKind);
    EXPECT_EQ(scene_->heapId, kHeap);

    const Observed seen = Run();
    // Taken off right after the run, so that later tests do not go on adding to the list.
    GameRecords_SetScoreObserver(nullptr);

    EXPECT_EQ(seen.entries, (Entries { 915, 918 }));
    EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), test::kEvolutionNewKind);
    // The personality has to survive: the evolution changes the kind of the same creature and does
    // not make a new one.
    EXPECT_EQ(Get(creature, CREATURE_VALUE_PERSONALITY), personality);
    EXPECT_NE(Get(creature, CREATURE_VALUE_MAX_HP), oldHp) << "stats of the new kind";
    EXPECT_NE(Get(creature, CREATURE_VALUE_ABILITY), oldAbility) << "an ability of the new kind";
    EXPECT_EQ(Nickname(creature), "Kind 8") << "the name follows the kind";
    EXPECT_NE(IndexProgress_IsCaught(Index(), test::kEvolutionNewKind), 0u);
    // Record 12 goes up by one with each evolution, and SetUp zeroed it.
    EXPECT_EQ(GameRecords_Get(&records_, 12), 1u);
    EXPECT_EQ(sScoreEvents, (std::vector<u32> { 22 }));
    ASSERT_EQ(WatchSaveData_CountHistory(Watch()), 1u);
    u32 logged = 0;
    u32 form = 0;
    WatchSaveData_GetHistoryEntry(Watch(), 0, &logged, &form);
    EXPECT_EQ(logged, test::kEvolutionNewKind);
    // Each effect is counted over the whole run, so a sound started again on every frame of its
    // state would show as more than 1.
    for (u32 effect : { 1529u, 1530u, 1531u, 1532u }) {
        EXPECT_EQ(Sound_CountLoggedEffect(effect), 1u) << effect;
    }
    EXPECT_FALSE(seen.stopped);
}

TEST_F(EvolutionSceneTest, TheLetterboxClosesTwoRowsAFrameAndTheFlickerSpeedsUp)
{
    ASSERT_NE(NewScene(AddCreature(), EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
    const Observed seen = Run();

    // Closing: 0, 2, ... 40, held; opening: 38 ... 0.
    std::vector<u8> closing;
    // Drops the frames with the letterbox fully open and folds repeats, so the frames held at 40
    // leave a single 40. What remains is the path of the top edge, whatever the length of the
    // hold.
    for (u8 top : seen.tops) {
        if (top != 0 && (closing.empty() || closing.back() != top)) {
            closing.push_back(top);
        }
    }
    std::vector<u8> expected;
    // 2 to 40 in steps of two gives 20 values; the way back from 38 to 2 gives 19, as 40 is
    // already in the list.
    for (u8 top = 2; top <= 40; top += 2) {
        expected.push_back(top);
    }
    // The loop must stop at 2: top is unsigned, so a condition of top >= 0 would hold forever.
    for (u8 top = 38; top >= 2; top -= 2) {
        expected.push_back(top);
    }
    EXPECT_EQ(closing, expected);
    // Stops the test before the range of ten below could reach past the end of a shorter list.
    ASSERT_GE(seen.swaps.size(), 10u);
    // Each length comes twice, once for either phase, and then halves. The first ten changes take
    // 2 * (32 + 16 + 8 + 4 + 2) = 124 frames.
    EXPECT_EQ(std::vector<u32>(seen.swaps.begin(), seen.swaps.begin() + 10),
        (std::vector<u32> { 32, 32, 16, 16, 8, 8, 4, 4, 2, 2 }));
    EXPECT_EQ(seen.swaps.back(), 2u) << "2 + 2 from then on";
}

TEST_F(EvolutionSceneTest, TheIntroductionHasOneOrTwoMessagesByFlagsBit1)
{
    struct Case {
        u32 flags;
        Entries entries;
    };
    // Two sets without the two-message flag and two with it: the flag alone is enough, and the
    // battle set behaves as if it contains it.
    const Case cases[] = {
        { EVOLUTION_SCENE_FLAGS_ITEM, { 915, 918 } },
        { EVOLUTION_SCENE_FLAGS_LEVEL, { 915, 918 } },
        { EVOLUTION_SCENE_FLAG_TWO_INTRO_MESSAGES, { 916, 917, 918 } },
        { EVOLUTION_SCENE_FLAGS_BATTLE, { 916, 917, 918 } },
    };
    for (const Case &c : cases) {
        ASSERT_NE(NewScene(AddCreature(), c.flags), nullptr);
        EXPECT_EQ(Run().entries, c.entries) << c.flags;
        FreeScene();
        // Each case adds a creature, so the party is emptied to keep them from piling up.
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
    }
}

TEST_F(EvolutionSceneTest, BStopsOnlyDuringTheFlickerAndOnlyWhenAllowed)
{
    struct Case {
        u32 flags;
        u8 state;  // B is held from this state on, for its frames
        bool stops;
    };
    // The first three cases use the same flags and differ only in when B is pressed: before,
    // during and after the flicker. The last two press during the flicker and differ in whether
    // the flags allow a stop.
    const Case cases[] = {
        { EVOLUTION_SCENE_FLAGS_LEVEL, EVOLUTION_STATE_LETTERBOX, false },
        { EVOLUTION_SCENE_FLAGS_LEVEL, EVOLUTION_STATE_FLICKER, true },
        { EVOLUTION_SCENE_FLAGS_LEVEL, EVOLUTION_STATE_OPEN, false },
        { EVOLUTION_SCENE_FLAGS_ITEM, EVOLUTION_STATE_FLICKER, false },
        { EVOLUTION_SCENE_FLAGS_BATTLE, EVOLUTION_STATE_FLICKER, true },
    };
    for (const Case &c : cases) {
        CreatureRecord *creature = AddCreature();
        const u32 hp = Get(creature, CREATURE_VALUE_MAX_HP);
        ASSERT_NE(NewScene(creature, c.flags), nullptr);
        bool held = false;
        int frame = 0;
        const Observed seen = Run([&](EvolutionScene *scene) -> std::vector<SimButton> {
            // B pressed anew on every other frame of the state.
            if (scene->state != c.state) {
                return {};
            }
            held = !held;
            frame++;
            return held ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {};
        });
        // Without this a case that expects no stop would pass even if its state never came and B
        // was never pressed.
        EXPECT_GT(frame, 0) << "the state was reached";
        EXPECT_EQ(seen.stopped, c.stops) << c.flags << " " << int { c.state };
        if (c.stops) {
            ASSERT_FALSE(seen.entries.empty());
            EXPECT_EQ(seen.entries.back(), 919);
            // 919 takes the place of 918, the entry a completed evolution prints; both must not
            // appear in one run.
            EXPECT_EQ(std::count(seen.entries.begin(), seen.entries.end(), 918), 0);
            EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), test::kEvolutionOldKind) << "nothing changed";
            EXPECT_EQ(Get(creature, CREATURE_VALUE_MAX_HP), hp);
            EXPECT_EQ(GameRecords_Get(&records_, 12), 0u);
            EXPECT_EQ(IndexProgress_IsCaught(Index(), test::kEvolutionNewKind), 0u);
            // A stop has to tidy up as well: the letterbox is open again and the particles are
            // gone before the scene reports that it is done.
            EXPECT_EQ(scene_->letterbox.top, 0);
            EXPECT_EQ(scene_->particles, nullptr);
        } else {
            EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), test::kEvolutionNewKind);
        }
        FreeScene();
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        // The cases that stop expect a zero record and an uncaught new kind, so what a completed
        // evolution noted in an earlier case is wiped.
        std::memset(&records_, 0, sizeof records_);
        IndexProgress_Init(index_.data());
        test::ReleaseAllInput();
    }
}

// The scene's sounds on a sound archive of their own: the cries, the
// music, which runs on to the scene's end (the callers stop it) and which
// a stop ends at once, and the effects.
TEST_F(EvolutionSceneTest, TheCriesTheMusicAndTheEffectsPlayInOrderAndAStopEndsTheMusic)
{
    test::SoundArchiveDesc archive = test::SparseSoundArchive(1540);
    archive.sequences[EVOLUTION_SCENE_MUSIC] = test::TimedSequence(0, 1);
    for (u32 effect : { 1529u, 1530u, 1531u, 1532u }) {
        archive.sequences[effect] = test::TimedSequence(4, 2);
    }
    const u32 oldCry = Sound_GetCrySequence(test::kEvolutionOldKind, 0);
    const u32 newCry = Sound_GetCrySequence(test::kEvolutionNewKind, 0);
    archive.sequences[oldCry] = test::TimedSequence(8, 3);
    archive.sequences[newCry] = test::TimedSequence(8, 3);
    test::SoundLayer sound { archive };
    struct Case {
        u32 flags;
        bool pressB;
        std::vector<u32> prepared;
        u32 musicPlaying;
    };
    // The old kind cries as the scene opens, the new one after the flash;
    // a stopped evolution has the old one cry again.
    const Case cases[] = {
        { EVOLUTION_SCENE_FLAGS_ITEM, false, { oldCry, EVOLUTION_SCENE_MUSIC, 1529, 1530, 1531, 1532, newCry }, 1 },
        { EVOLUTION_SCENE_FLAGS_LEVEL, true, { oldCry, EVOLUTION_SCENE_MUSIC, 1529, 1530, oldCry }, 0 },
    };
    // The second case breaks off in the flicker, so 1531 and 1532 are never prepared there and the
    // old cry stands where the new one would.
    for (const Case &c : cases) {
        ASSERT_NE(NewScene(AddCreature(), c.flags), nullptr);
        std::vector<u32> prepared;
        bool held = false;
        const Observed seen = Run([&](EvolutionScene *scene) -> std::vector<SimButton> {
            // The key function runs once before each frame of the scene, which makes it the place
            // to advance the sound layer as well. What it collects was therefore asked for by the
            // frame before.
            for (u32 id : sound.Prepared(sound.Frame())) {
                prepared.push_back(id);
            }
            // The driver's frame: sequences tick on to their end.
            test::SoundLayer::RunDriver(1);
            // Gives on, off, on, off while the flicker lasts, and stays false throughout when
            // pressB is false.
            held = c.pressB && scene->state == EVOLUTION_STATE_FLICKER && !held;
            return held ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {};
        });
        sound.Frames(2);
        EXPECT_EQ(seen.stopped, c.pressB);
        EXPECT_EQ(prepared, c.prepared) << c.flags;
        EXPECT_EQ(Sound_CountPlayingOnPlayerOf(EVOLUTION_SCENE_MUSIC), c.musicPlaying) << c.flags;
        // After a completed evolution the music is still playing here. It has to end now, or it
        // would be counted in the next case.
        Sound_StopAll();
        sound.Frames(2);
        FreeScene();
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        test::ReleaseAllInput();
    }
}

TEST_F(EvolutionSceneTest, ANicknamedCreatureKeepsItsName)
{
    CreatureRecord *creature = AddCreature();
    test::Codes name = test::GameChars("SPARKY");
    // Added before the name is set, so the comparison at the end covers 7 codes, the six letters
    // and the terminator, and would notice a name that had grown longer.
    name.push_back(0xFFFF);
    Creature_SetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    // The characters alone do not mark the name as chosen. A default name without this mark
    // follows the kind, as the first test shows.
    Set(creature, CREATURE_VALUE_NICKNAMED, 1);
    ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
    Run();
    u16 chars[11] = {};
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, chars);
    EXPECT_TRUE(std::equal(name.begin(), name.end(), chars));
    EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), test::kEvolutionNewKind);
}

TEST_F(EvolutionSceneTest, TheMessageLinesNeverFadeAndTheNarrowLetterboxLeavesTheMessageBox)
{
    ASSERT_NE(NewScene(AddCreature(), EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
    // A palette has 16 colours, so this is colour 1 of palette 10, and the next is colour 15 of
    // palette 11. Both are taken from the unfaded buffer before the first frame, as the values the
    // faded buffer must keep.
    const u16 frameColour = PaletteData_GetUnfadedBuffer(scene_->paletteData, 0)[16 * 10 + 1];
    const u16 textColour = PaletteData_GetUnfadedBuffer(scene_->paletteData, 0)[16 * 11 + 15];
    bool sawWhite = false;
    bool sawNarrowest = false;
    // A loop of its own instead of Run, because the palettes and the display registers have to be
    // read after every frame.
    for (int frame = 0; frame < kMaxFrames && !EvolutionScene_IsDone(scene_); ++frame) {
        Frame();
        const u16 *faded = PaletteData_GetFadedBuffer(scene_->paletteData, 0);
        if (scene_->state >= EVOLUTION_STATE_FLICKER && scene_->state <= 10) {
            EXPECT_EQ(faded[16 * 10 + 1], frameColour) << "frame " << frame;
            EXPECT_EQ(faded[16 * 11 + 15], textColour) << "frame " << frame;
            // 0x7FFF is white, with all 5 bits of red, green and blue set. Seeing it once proves
            // that a fade was going on while the message colours held still.
            sawWhite = sawWhite || faded[1] == 0x7FFF;
        }
        if (scene_->letterbox.top == 40) {
            sawNarrowest = true;
            // The high byte is the first row of the window and the low byte the row after its
            // last, so the picture is rows 40 to 119, 80 rows high.
            EXPECT_EQ(DisplayRegisters.main.win0v, (40 << 8) | 120);
            // The message box (rows 152-183) lies outside window 0, where BG1 shows.
            EXPECT_NE(DisplayRegisters.main.winout & 0x02, 0);
            // The five low bits are BG0 to BG3 and the sprites: inside the window every layer is
            // shown.
            EXPECT_EQ(DisplayRegisters.main.winin & 0x1F, 0x1F);
        }
    }
    EXPECT_TRUE(sawWhite) << "the background went white";
    EXPECT_TRUE(sawNarrowest);
}

// Gives the new kind a learnset. SetUp calls the override below, which ignores the map it is
// passed. Move 101 is known only to a creature made with at least two moves, so the tests here add
// theirs with 2 or 4.
class EvolutionMovesTest : public EvolutionSceneTest {
protected:
    void WriteData(const std::map<u32, std::vector<std::pair<u32, u32>>> &) override
    {
        // Kind 8 learns 30 at level 9 (passed over), 33 and 45 at 10, and
        // 101 (known) at 10.
        test::WriteEvolutionSceneData({ { test::kEvolutionNewKind, { { 9, 30 }, { 10, 33 }, { 10, 101 }, { 10, 45 } } } });
    }
};

TEST_F(EvolutionMovesTest, TwoMovesOfTheLevelAreLearnedOneAfterTheOther)
{
    CreatureRecord *creature = AddCreature(test::kEvolutionOldKind, 2);
    ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
    // Entry 4 stands once in the list although two moves are learned, because Run notes an entry
    // only when it differs from the last.
    EXPECT_EQ(Run().entries, (Entries { 915, 918, 4 })) << "entry 4 printed for each move";
    const u32 moves[4] = { Get(creature, CREATURE_VALUE_MOVE_1), Get(creature, CREATURE_VALUE_MOVE_1 + 1),
        Get(creature, CREATURE_VALUE_MOVE_1 + 2), Get(creature, CREATURE_VALUE_MOVE_1 + 3) };
    // The new moves fill the free slots in the order of the learnset, 33 into slot 2 and 45 into
    // slot 3; 101 is known already and takes no slot.
    EXPECT_EQ(std::vector<u32>(moves, moves + 4), (std::vector<u32> { 100, 101, 33, 45 }));
}

TEST_F(EvolutionMovesTest, AFullMoveListAsksWhichMoveToForget)
{
    test::WriteEvolutionSummaryData();
    // The answers cover both moves of the level, 33 first and 45 after it, since a full list
    // raises the questions for each.
    struct Case {
        const char *name;
        std::vector<SimButton> answers;
        std::vector<SimButton> summaryKeys;  // then B
        bool summary;                        // the summary is run
        u8 chosenSlot;                       // its answer
        u8 cancelled;
        Entries entries;
        std::vector<u32> moves;  // after both moves of the level
    };
    // The result wherever nothing is forgotten: the four moves AddCreature gave.
    const std::vector<u32> kept { 100, 101, 102, 103 };
    // In the first case A agrees to forget a move, and the summary's Down, Down, A picks slot 2,
    // so 33 replaces 102 (entries 1199 to 1202). For 45, B declines (1197) and A confirms giving
    // it up (1198). In the second case the B after 1197 leads back to 1193, and the same move is
    // asked about again.
    const Case cases[] = {
        { "forget slot 2, then give up the second", { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_A },
            { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A }, true, 2, 0,
            { 915, 918, 1193, 1194, 1195, 1199, 1200, 1201, 1202, 1193, 1194, 1195, 1197, 1198 },
            { 100, 101, 33, 103 } },
        { "decline, then no returns to the question", { SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_A,
                                                         SIM_BUTTON_B, SIM_BUTTON_A },
            {}, false, 0, 0,
            { 915, 918, 1193, 1194, 1195, 1197, 1193, 1194, 1195, 1197, 1198, 1193, 1194, 1195, 1197, 1198 }, kept },
        { "slot 4 from the summary is declining", { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_A },
            { SIM_BUTTON_UP, SIM_BUTTON_A }, true, SUMMARY_NO_MOVE_CHOSEN, 0,
            { 915, 918, 1193, 1194, 1195, 1197, 1198, 1193, 1194, 1195, 1197, 1198 }, kept },
        { "leaving the summary by B is declining", { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_A },
            { SIM_BUTTON_DOWN, SIM_BUTTON_B }, true, SUMMARY_NO_MOVE_CHOSEN, 1,
            { 915, 918, 1193, 1194, 1195, 1197, 1198, 1193, 1194, 1195, 1197, 1198 }, kept },
    };
    for (const Case &c : cases) {
        CreatureRecord *creature = AddCreature(test::kEvolutionOldKind, 4);
        // PP-ups on slot 2, the slot the first case overwrites, so that a count carried over to
        // the new move would be seen.
        Set(creature, CREATURE_VALUE_PP_UPS_1 + 2, 3);
        test::SummaryKeys summaryKeys(c.summaryKeys);
        // Points at a local of this turn of the loop, so it is set back to null after the run,
        // before that local goes.
        summaryKeys_ = &summaryKeys;
        ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
        bool sawSummary = false;
        bool sawRunning = false;
        bool sawChoice = false;
        // 0xFF means the answer has not been read yet; the key function below reads it once the
        // summary has been seen and is gone.
        u8 chosenSlot = 0xFF;
        u8 cancelled = 0xFF;
        auto answer = Answer(c.answers);
        const Observed seen = Run([&](EvolutionScene *scene) {
            if (scene->summary != nullptr) {
                sawSummary = true;
                const SummaryScreenArgs *args = scene->summaryArgs;
                EXPECT_EQ(args->mode, SUMMARY_MODE_LEARN_MOVE);
                EXPECT_EQ(args->count, 1);
                EXPECT_EQ(args->creatures, scene->creature);
                EXPECT_EQ(args->pageMask, (1 << SUMMARY_PAGE_BATTLE_MOVES) | (1 << SUMMARY_PAGE_CONTEST_MOVES));
                // The summary opens only for 33: in each case that runs it, the question about 45
                // is answered with B.
                EXPECT_EQ(args->moveToLearn, 33);
                EXPECT_EQ(args->contestPages, 1u);
                sawRunning = sawRunning || test::SummaryKeys::IsRunning(scene->summary);
                sawChoice = sawChoice || scene->summary->subState == SUMMARY_STATE_FORGET_MOVE;
            } else if (sawSummary && chosenSlot == 0xFF) {
                // The record the scene reads its answer from, as the run left it.
                chosenSlot = scene->summaryArgs->chosenSlot;
                cancelled = scene->summaryArgs->cancelled;
                // The summary's 3D state came and went: the scene's own is back.
                EXPECT_NE(scene->render3d, nullptr) << c.name;
                EXPECT_NE(scene->textureKey, 0u) << c.name;
                EXPECT_NE(scene->paletteKey, 0u) << c.name;
            }
            return answer(scene);
        });
        summaryKeys_ = nullptr;
        EXPECT_EQ(seen.entries, c.entries) << c.name;
        EXPECT_EQ(sawSummary, c.summary) << c.name;
        if (c.summary) {
            EXPECT_TRUE(sawRunning) << c.name << ": the summary itself ran";
            EXPECT_TRUE(sawChoice) << c.name << ": it reached the choice of a move to forget";
            EXPECT_EQ(chosenSlot, c.chosenSlot) << c.name;
            EXPECT_EQ(cancelled, c.cancelled) << c.name;
        }
        const std::vector<u32> moves { Get(creature, CREATURE_VALUE_MOVE_1), Get(creature, CREATURE_VALUE_MOVE_1 + 1),
            Get(creature, CREATURE_VALUE_MOVE_1 + 2), Get(creature, CREATURE_VALUE_MOVE_1 + 3) };
        EXPECT_EQ(moves, c.moves) << c.name;
        // Holds only in the case that forgets slot 2; in the others slot 2 keeps 102.
        if (c.moves[2] == 33) {
            EXPECT_EQ(Get(creature, CREATURE_VALUE_PP_UPS_1 + 2), 0u) << "the new move starts without PP-ups";
        }
        EXPECT_FALSE(Heap_Exists(SUMMARY_HEAP)) << c.name << ": the summary's heap went with it";
        FreeScene();
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        test::ReleaseAllInput();
    }
}

TEST_F(EvolutionMovesTest, WithoutTextsAFullMoveListGivesTheNewMovesUp)
{
    // Replaces the message archive SetUp wrote with an empty one. It has to happen before NewScene
    // so that the scene meets it from the start.
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
    CreatureRecord *creature = AddCreature(test::kEvolutionOldKind, 4);
    ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
    bool asked = false;
    // No key is ever pressed, so the scene must settle the question by itself; a scene waiting for
    // an answer would run into the frame limit. State 35 is one of the two question states that
    // Answer serves.
    Run([&](EvolutionScene *scene) {
        asked = asked || scene->state == 35;
        return std::vector<SimButton> {};
    });
    EXPECT_TRUE(asked) << "the question was reached";
    EXPECT_EQ(Get(creature, CREATURE_VALUE_MOVE_1 + 3), 103u) << "nothing forgotten";
}

TEST_F(EvolutionMovesTest, ALearnsetPositionPastTheTableLearnsNothing)
{
    // Two moves leave two free slots, so a move read from a wild position would land in slot 2
    // without any question, where the last check looks.
    CreatureRecord *creature = AddCreature(test::kEvolutionOldKind, 2);
    ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
    const Observed seen = Run([](EvolutionScene *scene) {
        // Set before the frame in which the scene runs state 12. The value is 16 below the wrap of
        // a u32, so adding a small offset or a multiple of an entry size can wrap round to a low
        // number that looks valid.
        if (scene->state == 12) {
            scene->learnsetPosition = 0xFFFF'FFF0;
        }
        return std::vector<SimButton> {};
    });
    EXPECT_EQ(seen.entries, (Entries { 915, 918 }));
    EXPECT_EQ(Get(creature, CREATURE_VALUE_MOVE_1 + 2), 0u);
}

TEST_F(EvolutionSceneTest, TheMethodDecidesWhatFollowsTheEvolution)
{
    struct Case {
        s32 method;
        bool ball;        // item 4 in the bag
        u32 partyBefore;  // creatures, the evolving one first
        bool withParty;
        u32 heldAfter;
        u32 partyAfter;
        u32 ballsAfter;
    };
    constexpr u32 kHeld = 80;
    // Methods 6, 18 and 19 use up the held item; 4, 99 and -1 leave everything alone. Methods 13
    // and 14 turn one ball into an extra creature when there is room: a party of 1 becomes 2, one
    // of 5 becomes 6, and the ball count falls from 1 to 0. Without a ball, with 6 in the party or
    // without a party nothing is added, and a ball in the bag stays there.
    const Case cases[] = {
        { 6, false, 1, true, 0, 1, 0 },
        { 18, false, 1, true, 0, 1, 0 },
        { 19, false, 1, true, 0, 1, 0 },
        { 4, false, 1, true, kHeld, 1, 0 },
        { 99, true, 1, true, kHeld, 1, 1 },
        { -1, true, 1, true, kHeld, 1, 1 },
        { 13, true, 1, true, kHeld, 2, 0 },
        { 14, true, 5, true, kHeld, 6, 0 },
        { 13, false, 1, true, kHeld, 1, 0 },
        { 14, true, 6, true, kHeld, 6, 1 },
        { 13, true, 1, false, kHeld, 1, 1 },
    };
    for (const Case &c : cases) {
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        if (c.ball) {
            ASSERT_EQ(Bag_TryAddItem(&bag_, EVOLUTION_SCENE_EXTRA_ITEM, 1, HEAP_ID_APPLICATION), 1u);
        }
        CreatureRecord *creature = AddCreature();
        Set(creature, CREATURE_VALUE_HELD_ITEM, kHeld);
        // Any value but zero will do: with the held item it shows that the extra creature's own
        // fields were cleared and not just empty from the start.
        Set(creature, CREATURE_VALUE_MARKINGS, 5);
        for (u32 i = 1; i < c.partyBefore; ++i) {
            AddCreature(1);
        }
        // Taken before the scene, so the check below measures only what this run adds.
        const u32 records = GameRecords_Get(&records_, 12);
        ASSERT_NE(NewScene(creature, c.withParty ? EVOLUTION_SCENE_FLAGS_ITEM : EVOLUTION_SCENE_FLAGS_TRADE, c.method,
                      test::kEvolutionNewKind, c.withParty),
            nullptr);
        Run();
        EXPECT_EQ(Get(creature, CREATURE_VALUE_HELD_ITEM), c.heldAfter) << c.method;
        EXPECT_EQ(Party_GetCount(&party_), c.partyAfter) << c.method << " " << c.partyBefore;
        EXPECT_EQ(Bag_GetItemQuantity(&bag_, EVOLUTION_SCENE_EXTRA_ITEM, HEAP_ID_APPLICATION), c.ballsAfter) << c.method;
        const bool added = c.partyAfter > c.partyBefore;
        // The extra creature counts as an evolution of its own, so the record goes up by 2 when
        // there is one and by 1 otherwise.
        EXPECT_EQ(GameRecords_Get(&records_, 12), records + (added ? 2 : 1)) << c.method;
        if (added) {
            const CreatureRecord *extra = Party_GetCreature(&party_, c.partyAfter - 1);
            EXPECT_EQ(Get(extra, CREATURE_VALUE_SPECIES), EVOLUTION_SCENE_EXTRA_KIND);
            EXPECT_EQ(Get(extra, CREATURE_VALUE_BALL), 4u);
            EXPECT_EQ(Get(extra, CREATURE_VALUE_HELD_ITEM), 0u);
            EXPECT_EQ(Get(extra, CREATURE_VALUE_MARKINGS), 0u);
            EXPECT_EQ(Get(extra, CREATURE_VALUE_NICKNAMED), 0u);
            EXPECT_EQ(Get(extra, CREATURE_VALUE_LEVEL), kLevel);
            // The same personality and level show that the extra is made from the evolving
            // creature, while the ball, held item, markings and nickname mark above are set anew.
            EXPECT_EQ(Get(extra, CREATURE_VALUE_PERSONALITY), Get(creature, CREATURE_VALUE_PERSONALITY));
            EXPECT_NE(IndexProgress_IsCaught(Index(), EVOLUTION_SCENE_EXTRA_KIND), 0u);
            // One entry for the new kind and one for the extra.
            EXPECT_EQ(WatchSaveData_CountHistory(Watch()), 2u);
            EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), test::kEvolutionNewKind) << "the evolved one stays";
        }
        FreeScene();
        std::memset(&records_, 0, sizeof records_);
        IndexProgress_Init(index_.data());
        WatchSaveData_Init(watch_.data());
    }
}

TEST_F(EvolutionSceneTest, HostileTargetsMakeNoScene)
{
    CreatureRecord *creature = AddCreature();
    // Zero, and values above the last kind up to the largest u32. Each must be turned down before
    // anything is allocated, as the empty heap shows.
    for (u32 kind : { 0u, 494u, 0xFFFFu, 0xFFFF'FFFFu }) {
        EXPECT_EQ(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM, 4, kind), nullptr) << kind;
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u) << "nothing was allocated for " << kind;
    }
    // The target kind is fine here, so the null creature alone has to be the reason for the
    // refusal.
    EXPECT_EQ(EvolutionScene_New(&party_, nullptr, 8, &options_, 0, Index(), &bag_, &records_, Watch(), 4, 0, kHeap),
        nullptr);
    EXPECT_TRUE(EvolutionScene_IsDone(nullptr)) << "callers go on as after a finished scene";
    EvolutionScene_Free(nullptr);
    // The upper edge from the other side: the last kind itself is accepted, in the same heap the
    // refused calls left empty.
    ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM, 4, EVOLUTION_SCENE_LAST_KIND), nullptr);
    EXPECT_EQ(scene_->newKind, EVOLUTION_SCENE_LAST_KIND);
}

TEST_F(EvolutionSceneTest, WithoutRoomForTheParticlesTheEvolutionGoesOnWithout)
{
    // Left free after the filler: none, room for the system but not the
    // margin, and enough.
    struct Case {
        u32 leave;
        bool particles;
    };
    // The need in this host's terms, since the sizes left free below are compared with the host
    // heap's own count.
    const u32 need = Heap_HostSize(EVOLUTION_PARTICLE_HEAP_NEED);
    // The second case fits the need itself plus 0x8000 (32768) bytes and still gets no particles;
    // the third has 0x40000 (262144) bytes to spare. The margin the scene asks for lies between
    // the two.
    const Case cases[] = { { 0x400, false }, { need + 0x8000, false }, { need + 0x4'0000, true } };
    for (const Case &c : cases) {
        CreatureRecord *creature = AddCreature();
        ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_ITEM), nullptr);
        const u32 free = Heap_GetFreeSize(kHeap);
        // Sizes are unsigned, so without this check a heap too small for the case would make the
        // subtraction below wrap to a huge size.
        ASSERT_GT(free, c.leave + 64);
        // Taken after the scene exists, so it squeezes only what the scene allocates later. The 64
        // bytes are slack on top of the amount to be left.
        void *filler = Heap_AllocFromTail(kHeap, free - c.leave - 64);
        ASSERT_NE(filler, nullptr);
        bool sawParticles = false;
        u32 liveWithout = 0;
        Run([&](EvolutionScene *scene) {
            sawParticles = sawParticles || scene->particles != nullptr;
            // Without particles the scene must see them as inactive, also when the pointer is
            // null; otherwise it could wait for an effect that never ends.
            if (scene->particles == nullptr && EvolutionParticles_IsActive(scene->particles)) {
                liveWithout++;
            }
            return std::vector<SimButton> {};
        });
        EXPECT_EQ(sawParticles, c.particles) << c.leave;
        EXPECT_EQ(liveWithout, 0u);
        EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), test::kEvolutionNewKind) << c.leave;
        // Must come before FreeScene, which destroys the heap the filler lies in.
        Heap_Free(filler);
        FreeScene();
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
    }
}

TEST_F(EvolutionSceneTest, MissingGraphicsAndTextsLeaveASceneThatStillEnds)
{
    // Each archive becomes an empty file after SetUp has loaded the fonts, so only what the scene
    // itself loads is affected. Run's own check that the scene ends is half of this test; the
    // changed kind is the other half.
    test::WriteDataFile(Archive_GetPath(124), {});
    test::WriteDataFile(Archive_GetPath(118), {});
    test::WriteDataFile(Archive_GetPath(4), {});
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
    CreatureRecord *creature = AddCreature();
    ASSERT_NE(NewScene(creature, EVOLUTION_SCENE_FLAGS_LEVEL), nullptr);
    Run();
    EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), test::kEvolutionNewKind);
}

} // namespace
