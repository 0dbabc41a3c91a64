// A wild battle of the demonstration data worked by keys only: the command
// menu's BAG, the bag's ball pocket, its first ball and USE; the engine
// throws the ball through the capture task (the ball's flight, opening,
// shakes and catch) and the creature joins the party or a box. With a full
// party and every box full the bag refuses the ball (message 45) and
// nothing is thrown. A species not caught before is followed by its new
// entry in the index (a golden), which A ends.
#include "../engine/demo_battle_fixture.h"
#include "../display/battle_window.h"
#include "game/battle/bag/bag_internal.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_tasks.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/button_cursor.h"
#include "game/data/items/bag.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/records/index_progress.h"
#include "support/ball_sprite_data.h"
#include "support/battle_bag_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/battle_script_builder.h"
#include "game/creature_index/entry/new_entry_display.h"
#include "game/graphics/creature/creature_sprite.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/host_clock.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/menu_screen_archive.h"
#include "support/menu_sprite_data.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr u32 kPlayerKind = 7;
constexpr u32 kWildKind = 16;
// The sure ball: caught whatever the creature's HP.
constexpr u32 kSureBall = test::kBagSureBall;
constexpr u8 kBallPocketButton = 2;

std::string sLog;

void Collect(const char *line)
{
    sLog += line;
    sLog += "\n";
}

class BattleBagCatchTest : public test::DemoBattleFixture {
protected:
    Process *process_ = nullptr;
    BattleSystem *system_ = nullptr;
    std::unique_ptr<BoxStorage> boxes_ = std::make_unique<BoxStorage>();
    std::vector<u8> index_ = std::vector<u8>(IndexProgress_GetSize());
    u32 frames_ = 0;
    u32 pressedAt_ = 0;

    // The screens, the command menu's and the bag's data; the catch's
    // sub-script (11) starts the capture task and waits for it.
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        test::WriteBattleScreenData();
        test::WriteMenuBackgrounds();
        test::WriteBattleBagTexts();
        test::WritePlatformArchive({}, [](std::vector<std::vector<u8>> &members) {
            test::AddBallSpriteMembers(members, { test::kMasterBallSprite, test::kStandardBallSprite });
        });
        test::WriteTrainerPictureArchives();
        test::WriteTextSpriteCellArchive();
        test::WriteCreatureIconArchive(kWildKind);
        test::WriteBattleCreaturePictures({ kPlayerKind, kWildKind });
        test::WritePointingHandArchive();
        test::WriteBattleBagGraphics();
        test::WriteCreatureKindArchives({ .catchRate = 3, .growthRate = 1 });
        std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
        subs[11] = test::BattleScriptBuilder()
                       .Op(test::kBtlStartCaptureSequence, { 1 })
                       .Op(test::kBtlWaitForEngineTask)
                       .Return()
                       .Build();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[kSureBall] = test::ItemRecord({ { ITEM_PARAM_POCKET, 2 }, { ITEM_PARAM_BATTLE_POCKET, 1 << 0 } });
        test::WriteGameArchive(BATTLE_ITEM_ARCHIVE, items);
    }

    // A wild battle with `party` of the player's creatures, the boxes
    // empty or full, one sure ball in the bag.
    void Open(u32 party, bool boxesFull)
    {
        NewSetup(BATTLE_TYPE_WILD);
        test::GiveBattleDemoBadges(setup_);
        for (u32 i = 0; i < party; i++) {
            test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 200, 100, 100, 10, test::kDemoMove, 50 });
        }
        test::AddBattleDemoFighter(setup_, 1, { kWildKind, 30, 10, 100, 10 });
        BoxStorage_InitEmpty(boxes_.get());
        if (boxesFull) {
            const BoxCreatureRecord *stored = Creature_GetBoxForm(Party_GetCreature(setup_->parties[0], 0));
            for (s32 box = 0; box < static_cast<s32>(BOX_STORAGE_BOX_COUNT); box++) {
                while (BoxStorage_StoreInBox(boxes_.get(), box, stored) != 0) {
                }
            }
        }
        setup_->boxStorage = boxes_.get();
        IndexProgress_Init(index_.data());
        setup_->indexProgress = reinterpret_cast<IndexProgress *>(index_.data());
        if (setup_->bagCursor == nullptr) {
            setup_->bagCursor = BagCursor_New(HEAP_ID_APPLICATION);
        }
        Bag_TryAddItem(setup_->bag, kSureBall, 1, HEAP_ID_APPLICATION);
        sLog.clear();
        BattleScript_SetLogSink(Collect);
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    }

    // While the new entry shows, A only when the test says.
    bool holdEntry_ = false;

    // A key for one frame, no more than one each fourth frame.
    void Press(SimButton key)
    {
        if (frames_ - pressedAt_ >= 4) {
            test::HoldButtons({ key });
            pressedAt_ = frames_;
        }
    }

    // The player's hand: BAG on the command menu, the ball pocket, its
    // first slot and USE in the bag, no on the nickname question, A for
    // the messages in between; nothing while a screen fades.
    void Play()
    {
        const BattleMenu *menu = process_->subState == BATTLE_APP_RUN ? system_->bottomScreen : nullptr;
        const BattleBagScreen *bag = BattleBag_GetOpenScreen();
        if (bag != nullptr) {
            const ButtonCursor *cursor = bag->cursor;
            if (PaletteData_GetFadingKinds(system_->paletteData) != 0 || cursor == nullptr) {
                return;
            }
            const bool onBall = cursor->active != 0 && cursor->current == kBallPocketButton;
            if (bag->state == BAG_STATE_POCKETS) {
                Press(onBall ? SIM_BUTTON_A : SIM_BUTTON_RIGHT);
            } else if (bag->state == BAG_STATE_LIST || bag->state == BAG_STATE_ITEM) {
                Press(cursor->active != 0 && cursor->current == 0 ? SIM_BUTTON_A : SIM_BUTTON_LEFT);
            } else if (bag->state == BAG_STATE_WAIT_INPUT) {
                Press(SIM_BUTTON_A);
            }
            return;
        }
        if (menu != nullptr && menu->screen == BATTLE_MENU_COMMAND) {
            if (BattleMenu_IsSettled(menu) == 0) {
                return;
            }
            if (menu->cursorShown == 0 || menu->cursorRow != 1) {
                Press(SIM_BUTTON_DOWN);
            } else {
                Press(menu->cursorColumn != 0 ? SIM_BUTTON_LEFT : SIM_BUTTON_A);
            }
            return;
        }
        if (menu != nullptr && menu->screen >= BATTLE_MENU_SWITCH_QUESTION && menu->screen <= BATTLE_MENU_CHOICE_17) {
            if (BattleMenu_IsSettled(menu) != 0) {
                Press(SIM_BUTTON_B);
            }
            return;
        }
        const bool onEntry = process_->subState == BATTLE_APP_RUN && system_->ctx != nullptr
            && BattleTask_GetCaptureNewEntry(system_->ctx) != nullptr;
        if (frames_ % 2 == 0 && !(onEntry && holdEntry_)) {
            test::HoldButtons({ SIM_BUTTON_A });
        }
    }

    int Frame()
    {
        test::ReleaseAllInput();
        if (system_ != nullptr) {
            Play();
        }
        frames_++;
        const int ended = test::RunGameFrame(process_);
        system_ = static_cast<BattleSystem *>(Process_GetData(process_));
        return ended;
    }
};

TEST_F(BattleBagCatchTest, ABallChosenByKeysIsThrownAndCatchesOrIsRefusedWithEveryBoxFull)
{
    struct Case {
        const char *name;
        u32 party;
        bool boxesFull;
        const char *expect;
    };
    const Case cases[] = {
        { "caught into the party", 1, false, "thrown 1 shakes 3 opened 1 refused 0 party 2 boxed 0 balls 0" },
        { "a full party: caught into a box", 6, false, "thrown 1 shakes 3 opened 1 refused 0 party 6 boxed 1 balls 0" },
        { "a full party and every box full", 6, true, "thrown 0 shakes 0 opened 0 refused 1 party 6 boxed 540 balls 1" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ChildResult child = test::ForkRun([&] {
            test::OpenBattleWindow();
            Font_Load(2, HEAP_ID_APPLICATION);
            Open(c.party, c.boxesFull);
            s32 shakes = 0;
            bool opened = false;
            bool thrown = false;
            bool refused = false;
            u32 refusedAt = 0;
            while (frames_ < 4000 && Frame() == 0) {
                BattleBagScreen *bag = BattleBag_GetOpenScreen();
                if (process_->subState == BATTLE_APP_RUN && system_->ctx != nullptr) {
                    if (const BallThrow *ball = BattleTask_GetCaptureBall(system_->ctx)) {
                        thrown = true;
                        shakes = std::max(shakes, ball->shakeNumber);
                        opened = opened || ball->captureState == 3;
                    }
                }
                // Refused: the message shows on the item page, which stays
                // open; nothing more to see in this battle.
                if (bag != nullptr && bag->state == BAG_STATE_WAIT_INPUT && !refused) {
                    refused = sLog.find("battle bag: message 45 of bank 2") != std::string::npos;
                    refusedAt = frames_;
                }
                if (refused && frames_ > refusedAt + 30) {
                    break;
                }
            }
            BattleScript_SetLogSink(test::SilentScriptLog);
            const u32 boxed = BoxStorage_CountCreatures(boxes_.get());
            std::printf("thrown %d shakes %d opened %d refused %d party %u boxed %u balls %u\n", thrown, shakes,
                opened, refused, Party_GetCount(setup_->parties[0]), boxed,
                Bag_GetItemQuantity(refused ? system_->bag : setup_->bag, kSureBall, HEAP_ID_APPLICATION));
            std::printf("frames %u\n", frames_);
            std::fflush(stdout);
            return 0;
        }, 300);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find(std::string(c.expect) + "\n"), std::string::npos) << child.output;
    }
}

// The ball catches a species the index has not recorded as caught: after
// the battle's fade to black the new entry (heading, label with its
// regional number, category plate, type icon, footprint, height, weight
// and description) fades in, its cry plays, and once it is ready a golden
// of both screens is taken; A then fades it out while the picture slides
// to x 128, where it stays in the battle's manager.
TEST_F(BattleBagCatchTest, ANewSpeciesCaughtShowsItsNewEntryUntilAAndThePictureSlidesToTheMiddle)
{
    test::WriteIndexArchives();
    std::map<u32, std::vector<u8>> banks = test::BattleBagBanks();
    for (auto &[id, bank] : test::IndexTextBanks()) {
        banks[id] = bank;
    }
    test::WriteMenuCaptions(banks);
    test::ChildResult child = test::ForkRun([&] {
        test::HostClock clock;
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        test::OpenBattleWindow();
        holdEntry_ = true;
        Open(1, false);
        int result = 0;
        u32 readyAt = 0;
        u32 entryFrames = 0;
        u32 states = 0;
        u32 lastState = 0;
        s32 slideStart = -1;
        u32 slideFrames = 0;
        s32 slideEnd = -1;
        bool kept = false;
        while (frames_ < 4000 && Frame() == 0) {
            if (process_->subState != BATTLE_APP_RUN || system_->ctx == nullptr) {
                continue;
            }
            const u32 state = BattleTask_GetCaptureState(system_->ctx);
            if (state != lastState) {
                states++;
                lastState = state;
            }
            if (state == 14) {
                slideFrames++;
            }
            // The picture as the battle keeps it once the entry is gone.
            if (slideFrames > 0 && state > 15 && slideEnd < 0) {
                const CreatureSprite *picture = &system_->creatureSprites->sprites[0];
                slideEnd = CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X);
                kept = CreatureSprite_IsActive(picture);
            }
            NewEntryDisplay *entry = BattleTask_GetCaptureNewEntry(system_->ctx);
            if (entry == nullptr || state != 13) {
                continue;
            }
            entryFrames++;
            if (!NewEntryDisplay_IsReady(entry) || readyAt != 0) {
                continue;
            }
            readyAt = entryFrames;
            result = test::CompareEachCompositorWithGolden([&] { Frame(); }, test::GoldenPath(__FILE__,
                "new_entry_after_catch.png"));
            const CreatureSprite *picture = NewEntryDisplay_GetCreatureSprite(entry);
            slideStart = picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X) : -1;
            std::printf("new entry ready after %u frames: footprint %d icons %d %d plate %d label %d\n", readyAt,
                entry->footprint != nullptr, entry->typeIcons[0] != nullptr, entry->typeIcons[1] != nullptr,
                entry->categoryPlate != nullptr, entry->drawing.label.text != nullptr);
            holdEntry_ = false;
        }
        std::printf("slide from %d in %u frames to %d active %d party %u\n", slideStart, slideFrames, slideEnd,
            kept, Party_GetCount(setup_->parties[0]));
        std::fflush(stdout);
        return result;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("footprint 1 icons 1 0 plate 1 label 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("slide from 48 in 20 frames to 128 active 1 party 2\n"), std::string::npos)
        << child.output;
}

} // namespace
