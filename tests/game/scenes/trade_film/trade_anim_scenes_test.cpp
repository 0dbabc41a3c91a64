// The trade film's farewell and departure scenes played by the driver,
// headless: the messages and cry by mode and for an egg, the wipe out at
// the second bounce, the streaks' fixed layout and the generator given
// back, pairs shown only after their first wrap, the screens swapped, and
// films whose archive members are missing, short or hostile still ending.
#include "trade_anim_scene_fixture.h"

namespace {

using namespace trade_scene_test;

// Send only shows entry 4 alone and no cry; an exchange entries 0 and 1
// with the cry, delayed by the kind's animation byte; an egg (and a
// damaged record, read as a bad egg) entry 1 without a cry.
TEST_F(TradeAnimScenesTest, TheFarewellShowsItsEntriesByModeAndCriesOnlyForACreature)
{
    struct Case {
        const char *name;
        u32 mode;
        bool egg;
        bool damaged;
        std::vector<int> entries;
        bool cry;
    };
    const Case cases[] = {
        { "exchange", TRADE_ANIM_MODE_EXCHANGE, false, false, { 0, 1 }, true },
        { "send only", TRADE_ANIM_MODE_SEND, false, false, { 4 }, false },
        { "egg", TRADE_ANIM_MODE_EXCHANGE, true, false, { 0, 1 }, false },
        { "damaged", TRADE_ANIM_MODE_EXCHANGE, false, true, { 0, 1 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sent_ = test::MakeCreature({ .species = 25 });
        if (c.egg) {
            u32 egg = 1;
            Creature_SetValue(&sent_, CREATURE_VALUE_EGG_FLAG, &egg);
        }
        if (c.damaged) {
            reinterpret_cast<u8 *>(Creature_GetBoxForm(&sent_))[0x20] ^= 0x5A;
        }
        Sound_StopCreatureCry(0);
        args_.mode = c.mode;
        Start();
        std::vector<int> entries;
        bool cried = false;
        Play(2000, [&] {
            TradeFarewellScene *s = Farewell();
            if (s == nullptr) {
                return process_ != nullptr && static_cast<TradeAnimApp *>(Process_GetData(process_))->sceneIndex > 0;
            }
            const int entry = EntryOf(s->text);
            if (entry >= 0 && (entries.empty() || entries.back() != entry)) {
                entries.push_back(entry);
            }
            cried = cried || Sound_IsCreatureCryPlaying();
            return false;
        });
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(cried, c.cry);
        if (process_ != nullptr) {
            auto *app = static_cast<TradeAnimApp *>(Process_GetData(process_));
            EXPECT_EQ(TradeAnim_GetSentSpecies(app), c.damaged ? CREATURE_SPECIES_BAD_EGG_VALUE : 25u);
            u32 sub = 0;
            TradeAnim_Exit(process_, &sub);
            Process_Free(process_);
            process_ = nullptr;
        }
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
    }
}

// Frame by frame: the ball falls into view, the wipe out begins on the
// main step after the second bounce, and the scene ends only once the
// bounce is over and the wipe done.
TEST_F(TradeAnimScenesTest, TheWipeOutStartsAtTheSecondBounceAndTheSceneWaitsForTheBounce)
{
    Start();
    int frame = 0;
    int secondBounce = -1;
    int wipeStarted = -1;
    int bounceEnded = -1;
    int sceneEnded = -1;
    bool bounced = false;
    Play(2000, [&] {
        ++frame;
        TradeFarewellScene *s = Farewell();
        if (s == nullptr) {
            if (bounced && sceneEnded < 0) {
                sceneEnded = frame;
                EXPECT_TRUE(ScreenWipe_IsDone());
            }
            return sceneEnded >= 0;
        }
        if (s->bounce.task != nullptr) {
            bounced = true;
        }
        if (secondBounce < 0 && s->bounce.count == 2) {
            secondBounce = frame;
        }
        if (wipeStarted < 0 && !ScreenWipe_IsDone() && bounced) {
            wipeStarted = frame;
            EXPECT_NE(s->bounce.task, nullptr) << "the ball still moves";
        }
        if (bounced && bounceEnded < 0 && s->bounce.task == nullptr) {
            bounceEnded = frame;
        }
        return false;
    });
    ASSERT_GT(secondBounce, 0);
    EXPECT_EQ(wipeStarted, secondBounce + 1);
    EXPECT_GT(bounceEnded, wipeStarted + 24) << "the bounce outlasts the 24-frame wipe";
    // The step after the last reports the end; the driver exits it then.
    EXPECT_EQ(sceneEnded, bounceEnded + 2);
    EXPECT_EQ(Sound_CountLoggedEffect(TRADE_BOUNCE_SOUND), 3u);
    EXPECT_EQ(Sound_CountLoggedEffect(1704), 1u);
}

struct StreakRun {
    std::vector<std::pair<s32, s32>> layout; // sprite A of each pair after set-up
    u32 afterExit = 0;                       // the generator's next value after the scene
    bool shownBeforeWrap = false;
    u32 pairsShown = 0;
    bool swapped = false;
    u32 lightSounds = 0;
};

// Departure scenes run from different generator states.
TEST_F(TradeAnimScenesTest, TheStreaksAreTheSameEveryRunAndTheGeneratorContinuesAfter)
{
    std::vector<StreakRun> runs;
    for (u32 seed : { 1u, 0xDEADBEEFu }) {
        SCOPED_TRACE(seed);
        RandomMT_Init(seed);
        Sound_ResetEffectLog();
        // What the scene's init draws, and where the generator goes after.
        RandomMT_Init(seed);
        const u32 drawn = RandomMT_Next();
        RandomMT_Init(drawn);
        const u32 expected = RandomMT_Next();
        RandomMT_Init(seed);
        args_.mode = TRADE_ANIM_MODE_SEND;
        Start();
        StreakRun run;
        std::vector<s32> lastY(TRADE_STREAK_PAIRS, 0);
        bool inDeparture = false;
        Play(4000, [&] {
            TradeDepartureScene *s = Departure();
            if (s == nullptr) {
                if (inDeparture) {
                    run.afterExit = RandomMT_Next();
                    return true;
                }
                return false;
            }
            if (!inDeparture && s->streaks[0] != nullptr) {
                inDeparture = true;
                for (u32 i = 0; i < TRADE_STREAK_PAIRS; ++i) {
                    const FixedVec3 *at = Sprite_GetPosition(s->streaks[i * 2]);
                    run.layout.emplace_back(at->x >> 12, at->y >> 12);
                    lastY[i] = at->y;
                }
            }
            run.swapped = run.swapped || (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0;
            TradeStreaks *streaks = TradeScroll_GetStreaks(s->scrollTask);
            for (u32 i = 0; i < TRADE_STREAK_PAIRS && s->streaks[i * 2] != nullptr; ++i) {
                const s32 y = Sprite_GetPosition(s->streaks[i * 2])->y;
                const bool shown = Sprite_GetDrawFlag(s->streaks[i * 2]) != 0;
                const bool wrapped = y < lastY[i];
                if (shown && Sprite_GetDrawFlag(s->streaks[i * 2 + 1]) == 0) {
                    ADD_FAILURE() << "pair " << i << " half shown";
                }
                if (shown && lastY[i] != -1) {
                    // The first frame shown is a wrap of a revealed pair.
                    if (!wrapped || TradeStreaks_IsRevealed(streaks, i) == 0) {
                        run.shownBeforeWrap = true;
                    }
                    run.pairsShown++;
                    lastY[i] = -1;
                } else if (lastY[i] != -1) {
                    lastY[i] = y;
                }
            }
            return false;
        });
        run.lightSounds = Sound_CountLoggedEffect(TRADE_LIGHT_SOUND);
        EXPECT_EQ(run.afterExit, expected) << "seeded with the value drawn at init";
        EXPECT_FALSE(run.shownBeforeWrap);
        EXPECT_GT(run.pairsShown, 0u);
        EXPECT_TRUE(run.swapped) << "the main engine moved to the upper screen";
        EXPECT_GE(run.lightSounds, 2u) << "a pulse every 30 frames";
        ASSERT_EQ(run.layout.size(), TRADE_STREAK_PAIRS);
        for (const auto &[x, y] : run.layout) {
            EXPECT_GE(x, 12);
            EXPECT_LT(x, 244);
            EXPECT_GE(y, -28);
            EXPECT_LT(y, 424);
        }
        runs.push_back(run);
        // Let the film finish.
        Play(400);
    }
    EXPECT_EQ(runs[0].layout, runs[1].layout);
    EXPECT_NE(runs[0].afterExit, runs[1].afterExit);
}

// Background variant n takes palette colours from byte 32 + 64 n.
TEST_F(TradeAnimScenesTest, TheDepartureTakesItsVariantsPaletteSlice)
{
    for (u32 variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        args_.timeOfDay = variant;
        args_.mode = TRADE_ANIM_MODE_SEND;
        Start();
        Play(3000, [&] { return Departure() != nullptr && Departure()->streaks[0] != nullptr; });
        const u16 *main = reinterpret_cast<const u16 *>(PaletteImage);
        const u16 *sub = reinterpret_cast<const u16 *>(PaletteImage + 0x400);
        const std::map<u32, std::vector<u8>> members = test::TradeSceneMembers();
        // The palette file's colours begin after its headers.
        const std::vector<u8> &file = members.at(3);
        const u32 colours = static_cast<u32>(file.size()) - (16 + 4 * 32) * 2;
        u16 expected = 0;
        std::memcpy(&expected, file.data() + colours + 32 + 64 * variant, 2);
        EXPECT_EQ(main[16], expected);
        EXPECT_EQ(sub[16], expected);
        u32 sub2 = 0;
        TradeAnim_Exit(process_, &sub2);
        Process_Free(process_);
        process_ = nullptr;
    }
}

// Archive 93 gone, or every member cut to 4 bytes or emptied, the
// pictures' frames and the animation records cut short, or a hostile
// creature: every scene draws what it can and the film still ends.
TEST_F(TradeAnimScenesTest, MissingOrShortMembersAndHostileCreaturesStillEndTheFilm)
{
    struct Case {
        const char *name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        { "no archive 93", [] { std::remove(Archive_GetPath(93)); } },
        { "short members",
            [] {
                std::map<u32, std::vector<u8>> members;
                for (const auto &[n, bytes] : test::TradeSceneMembers()) {
                    members[n] = std::vector<u8>(4, 0x10);
                }
                test::WriteArchiveMembers(Archive_GetPath(93), members);
            } },
        { "no archive 147", [] { std::remove(Archive_GetPath(147)); } },
        { "empty members",
            [] {
                std::map<u32, std::vector<u8>> members;
                for (const auto &[n, bytes] : test::TradeSceneMembers()) {
                    members[n] = {};
                }
                test::WriteArchiveMembers(Archive_GetPath(93), members);
            } },
        { "short frames and animation records",
            [] {
                std::vector<std::vector<u8>> frames(264, std::vector<u8>(6, 0x10));
                test::WriteDataFile(Archive_GetPath(7), test::BuildArchive(frames));
                test::WriteDataFile(Archive_GetPath(147), test::BuildArchive({ std::vector<u8>(3, 0) }));
            } },
        { "kind 600 sent",
            [this] {
                u32 kind = 600;
                Creature_SetValue(&sent_, CREATURE_VALUE_SPECIES, &kind);
            } },
        { "kind 0xFFFF received",
            [this] {
                u32 kind = 0xFFFF;
                Creature_SetValue(&received_, CREATURE_VALUE_SPECIES, &kind);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteTradeSceneArchives(kKinds);
        sent_ = test::MakeCreature({ .species = 25 });
        received_ = test::MakeCreature({ .species = 133 });
        c.damage();
        args_.mode = TRADE_ANIM_MODE_EXCHANGE;
        Start();
        Frame();
        auto *app = static_cast<TradeAnimApp *>(Process_GetData(process_));
        ASSERT_NE(app, nullptr);
        for (u16 kind : { TradeAnim_GetSentSpecies(app), TradeAnim_GetReceivedSpecies(app) }) {
            EXPECT_TRUE((kind >= 1 && kind <= 493) || kind == CREATURE_SPECIES_BAD_EGG_VALUE) << kind;
        }
        const int frames = Play(4000);
        EXPECT_LT(frames, 4000);
        EXPECT_EQ(process_, nullptr);
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_HEAP_ID));
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
    }
}

} // namespace

namespace {

// A film ended at any moment (a reset) leaves no task of its own behind:
// the zoom, lights, flight, scroll and streaks, bounce and brightening all
// go with their scene, and the lists run on without touching freed blocks.
TEST_F(TradeAnimScenesTest, AFilmCutShortLeavesNoTaskBehind)
{
    struct Case {
        const char *name;
        std::function<bool(TradeAnimScenesTest *)> moment;
    };
    const Case cases[] = {
        { "farewell brightening", [](TradeAnimScenesTest *t) {
             return t->Farewell() != nullptr && t->Farewell()->brightness.task != nullptr;
         } },
        { "farewell bounce", [](TradeAnimScenesTest *t) {
             return t->Farewell() != nullptr && t->Farewell()->bounce.task != nullptr;
         } },
        { "departure zoom", [](TradeAnimScenesTest *t) {
             return t->Departure() != nullptr && t->Departure()->zoom != nullptr && t->Departure()->zoomDone == 0;
         } },
        { "departure flight", [](TradeAnimScenesTest *t) {
             return t->Departure() != nullptr && t->Departure()->flight != nullptr;
         } },
        { "departure streaks", [](TradeAnimScenesTest *t) {
             return t->Departure() != nullptr && TradeScroll_GetStreaks(t->Departure()->scrollTask) != nullptr;
         } },
    };
    const u16 mainTasks = SysTask_GetUsedCount(SysTask_GetMainList());
    const u16 endTasks = SysTask_GetUsedCount(SysTask_GetVBlankList());
    const u16 irqTasks = SysTask_GetUsedCount(SysTask_GetIrqList());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Play(3000, [&] { return c.moment(this); });
        ASSERT_NE(process_, nullptr);
        ASSERT_TRUE(c.moment(this));
        u32 sub = 0;
        TradeAnim_Exit(process_, &sub);
        Process_Free(process_);
        process_ = nullptr;
        for (int i = 0; i < 3; ++i) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetIrqList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), mainTasks);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), endTasks);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), irqTasks);
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_HEAP_ID));
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
        EXPECT_EQ(TradeAnim_GetDeferredFreeCount(), 0u);
    }
}

} // namespace
