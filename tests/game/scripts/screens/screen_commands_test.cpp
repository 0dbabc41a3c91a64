// The party, summary, bag and application commands against a field whose
// child process slot the test runs itself (processes after tasks, as the
// field's frame does): start-and-read pairs with the stand-in screens'
// chosen results, the blocks' kinds, the photos and the treat case.
#include "game/data/blocks/block_access.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/goods/treat_case.h"
#include "game/link/link_apps.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/link/union/union_room_visitors.h"
#include "game/data/records/game_records.h"
#include "game/minigames/minigame_apps.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/journal.h"
#include "game/dress_up/photo_viewer.h"
#include "game/field/process/field_map.h"
#include "game/link/comm.h"
#include "game/link/comm_system.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/link/comm_partner_check.h"
#include "game/link/union/union_room.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/field_screen_apps.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/online/globe/globe_app.h"
#include "game/online/globe/globe_internal.h"
#include "game/online/online_apps.h"
#include "game/online/trade/trade_exchange_work.h"
#include "game/scripts/engine/script_commands.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scenes/scene_apps.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/data/records/signature_block.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "support/online_user_record_data.h"
#include "support/bag_keys.h"
#include "support/creature_builder.h"
#include "support/facility_records_data.h"
#include "support/link_seam.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/signature_taps.h"
#include "support/message_bank_builder.h"
#include "support/title_data_tree.h"
#include "support/party_menu_keys.h"
#include "support/summary_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Script variables that the commands under test write into. Several scripts end by setting kAfter
// to 1, which shows that the commands before it let the script go on to its end.
constexpr u16 kFirst = 0x4000;
constexpr u16 kSecond = 0x4001;
constexpr u16 kThird = 0x4002;
constexpr u16 kAfter = 0x4003;
// SetUp puts this into all four variables, so finding it after a run proves that a command wrote
// nothing. An expected result must therefore never be 0x1234 itself.
constexpr u16 kUntouched = 0x1234;
constexpr u16 kMapScript = 1;

// In the exchange's place: an application that leaves result word 9.
s32 ExchangeInPlaceStep(Process *, u32 *)
{
    // Fills the steps on both sides of the main one in the template below, where there is nothing
    // to set up or give back.
    return 1;
}

s32 ExchangeInPlaceMain(Process *process, u32 *)
{
    // The cast holds only for a process started with the exchange's arguments, so this template
    // may stand in no other screen's place. The 9 written here is what GetAppResultWord has to
    // hand to the script afterwards.
    static_cast<TradeExchangeArgs *>(Process_GetArgs(process))->result = 9;
    return 1;
}

// Put in place through ScriptCmd_SetTradeExchangeTemplateForTests. That setting is no member of
// the fixture, so a test that makes it hands back nullptr at its end, or later tests would open
// this instead of the exchange.
const ProcessTemplate kExchangeInPlace { ExchangeInPlaceStep, ExchangeInPlaceMain, ExchangeInPlaceStep, -1 };

// Names the screen in a slot for the apps_ log. An empty slot gives "", and a screen missing from
// the table gives "other": the berry mixer, the record mixing corner, the drawing board and the
// television clip all come out that way.
std::string AppName(const Process *process)
{
    if (process == nullptr) {
        return "";
    }
    const std::pair<const ProcessTemplate *, const char *> names[] = {
        { &PartyMenu_ProcessTemplate, "party" },
        { &SummaryScreen_ProcessTemplate, "summary" },
        { &BagScreen_ProcessTemplate, "bag" },
        { &TownMap_ProcessTemplate, "town map" },
        { &StorageBox_ProcessTemplate, "box" },
        { &kExchangeInPlace, "exchange" },
        { &PhotoViewer_ProcessTemplate, "photo" },
        { &FacilityRecords_ProcessTemplate, "records" },
        { &HallOfFameViewer_ProcessTemplate, "hall of fame" },
        { &Signature_ProcessTemplate, "signature" },
        { &Globe_ProcessTemplate, "globe" },
    };
    for (const auto &[app, name] : names) {
        // The main step's address identifies the screen, since the process carries its steps and
        // not a name. Two templates that shared a main function would both get the first one's
        // name.
        if (process->steps.main == app->main) {
            return name;
        }
    }
    return "other";
}

// Drives scripts together with the screens they open. FieldFrame supplies keys for whichever real
// screen is running, while MenuFrame plays a key script given by the test; both step the script's
// tasks before the screen's process. hadChild_ tells them whether a process is new, and apps_
// collects the names of the screens in the order they started.
class ScreenCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the steps below use its field_ and its variables.
        ScriptFixture::SetUp();
        // The bag opens its text banks (an archive without them), the
        // letters, the window frames and the item data.
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        // One default record for each item number below ITEM_COUNT, so that a lookup of any of
        // them finds a member in the archive.
        test::WriteGameArchive(15, std::vector<test::Bytes>(ITEM_COUNT, test::ItemRecord({})));
        // The commands start their screens in the slot of this block. Because the test owns it,
        // the frame helpers can look at the process, hand it keys and step it themselves.
        field_.processBlock = &processes_;
        for (u16 var : { kFirst, kSecond, kThird, kAfter }) {
            Var(var) = kUntouched;
        }
    }

    void TearDown() override
    {
        ScriptFixture::TearDown();
    }

    // A field frame: the task chain, then the child process. An
    // application found after the tasks where none was left before is new.
    // A frame of the running party menu with the script's input for it.
    void MenuFrame(const test::InputScript &keys, size_t frame)
    {
        // The buttons are set before Input_Update, so that a key of this frame is what the menu
        // sees when the slot runs below. An index past the end of the script plays no key.
        keys.Apply(frame);
        Input_Update();
        // Tasks run before the process. A menu that the script starts here gets its first step in
        // this same frame, and a menu that ends in the slot is not noticed by the script before
        // the next Frame.
        Frame();
        FieldSystem_RunProcessSlot(&processes_.childProcess);
        // The menu leaves part of its frame work to these lists and waits on its opening wipe
        // before it takes keys, so without them a run would hang until its frame limit.
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Gives a running globe the input of one frame. It reads the running globe without a check, so
    // the caller makes sure first that there is one.
    void LeaveGlobeFrame()
    {
        // The globe's messages are printed by tasks on this list, which no other step of a field
        // frame runs.
        SysTask_RunList(SysTask_GetPrintList());
        test::ReleaseAllInput();
        const u32 state = GlobeApp_GetRunning()->state;
        // Written again on each frame of the globe, so the test reads the answer of the last one:
        // whether the globe worked on the save's own block and not on a copy.
        globeOnSave_ = GlobeApp_GetRunning()->globe == SaveData_GetGlobeData(save_);
        // The counter moves only in these two states, because the && stops before it in others.
        // The first such frame passes with the keys released, the second presses B, the third
        // releases it again, so that each press counts as a new one.
        if ((state == 4 || state == 15) && ++globeFrames_ % 2 == 0) {
            test::HoldButtons({ SIM_BUTTON_B });
        }
        Input_Update();
        ScreenWipe_Update();
    }

    // Runs one frame in three parts: input for the screen that is already in the slot, the
    // script's tasks, then the screen itself. onApp is called between the last two, when a new
    // process has its arguments but has not run a step, so a callback can read them as the command
    // left them or choose keys in time.
    void FieldFrame(const std::function<void(const std::string &)> &onApp = {})
    {
        // These see the slot as the last frame left it, null included. A screen started further
        // down gets its first keys from them on the next frame.
        summaryKeys_.Frame(processes_.childProcess);
        signatureTaps_.Frame(processes_.childProcess);
        if (BagApp_GetRunning() != nullptr) {
            // The real bag: its keys, and the wipes it waits on.
            test::HoldButtons(bagKeys_.Next());
            Input_Update();
            ScreenWipe_Update();
        }
        // The television clip waits on its wipes, and so do the drawing
        // board and the record mixing corner, which without a link end as
        // if alone.
        if (processes_.childProcess != nullptr
            && (processes_.childProcess->steps.main == TvDemo_ProcessTemplate.main
                || processes_.childProcess->steps.main == DrawingBoard_ProcessTemplate.main
                || processes_.childProcess->steps.main == RecordMix_ProcessTemplate.main)) {
            ScreenWipe_Update();
        }
        // A town map the script opened is left with B once it takes keys.
        if (const TownMap *townMap = TownMap_GetRunning(); townMap != nullptr) {
            // Counted on every frame of a map, and not set back for a second map in the same test.
            // Only whether the count is even matters, as B must be released between two presses.
            townMapFrames_++;
            if (townMap->step == TOWN_MAP_STEP_INPUT && townMapFrames_ % 2 == 0) {
                // Being in the helper, this checks the mode of each town map that a script opens
                // through FieldFrame, whatever else the test is about.
                EXPECT_EQ(townMap->mode, 2);
                test::HoldButtons({ SIM_BUTTON_B });
            } else {
                test::ReleaseAllInput();
            }
            Input_Update();
        }
        // A records screen takes the test's keys, one every other frame
        // once it waits for them, and then B.
        if (const FacilityRecordsScreen *records = FacilityRecords_GetRunning(); records != nullptr) {
            test::ReleaseAllInput();
            // True for the one frame after a scripted key. With the first key pressed the index is
            // 1 and nothing is recorded yet, so this frame notes what that key did and presses
            // nothing. recordsSeen_[i] is thus the screen just after recordsKeys_[i].
            if (recordsSeen_.size() < recordsKeyIndex_) {
                recordsSeen_.push_back({ records->mode, records->state, records->cursor.row, records->bottomEntry });
            } else if (records->state == 2 && ++recordsFrames_ % 2 == 0) {
                // Once the list is used up the presses become B and the index stands still, so
                // closing the screen adds nothing to recordsSeen_.
                const bool scripted = recordsKeyIndex_ < recordsKeys_.size();
                test::HoldButtons({ scripted ? recordsKeys_[recordsKeyIndex_++] : SIM_BUTTON_B });
            }
            Input_Update();
            ScreenWipe_Update();
        }
        // A hall-of-fame viewer is left with B, pressed every other frame.
        if (processes_.childProcess != nullptr
            && processes_.childProcess->steps.main == HallOfFameViewer_ProcessTemplate.main) {
            test::HoldButtons(++viewerFrames_ % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B }
                                                      : std::vector<SimButton> {});
            Input_Update();
            ScreenWipe_Update();
        }
        // A globe prints its messages and is left with B, pressed every
        // other frame, once its first menu (or its view) takes keys.
        if (GlobeApp_GetRunning() != nullptr) {
            LeaveGlobeFrame();
        }
        // A photo viewer is closed with A once it shows its photo.
        if (const PhotoViewerState *viewer = PhotoViewer_GetRunning(); viewer != nullptr) {
            test::ReleaseAllInput();
            // The count starts with the state that shows the photo, so A goes down on the second
            // frame of it and not during the opening.
            if (viewer->state == 3 && ++photoFrames_ % 2 == 0) {
                test::HoldButtons({ SIM_BUTTON_A });
            }
            Input_Update();
            ScreenWipe_Update();
        }
        Frame();
        // The slot was empty when the last frame ended and is filled now, so this frame's tasks
        // started the process. A screen that runs over many frames is logged once.
        if (processes_.childProcess != nullptr && !hadChild_) {
            const std::string app = AppName(processes_.childProcess);
            apps_.push_back(app);
            if (onApp) {
                onApp(app);
            }
        }
        // Asked before the slot runs, because the map may close in that very step. The wipe then
        // still gets its step in the map's last frame.
        const bool townMap = TownMap_GetRunning() != nullptr;
        FieldSystem_RunProcessSlot(&processes_.childProcess);
        if (townMap) {
            ScreenWipe_Update();
        }
        // Taken after the slot has run. When one screen ends here and the script starts another in
        // the next frame, the second counts as new even though a process was seen in both frames.
        hadChild_ = processes_.childProcess != nullptr;
    }

    // A party of the given kinds for the menus that run for real.
    void GiveParty(std::initializer_list<u16> kinds)
    {
        // The same default record 500 times, so kinds up to 499 can be used. The creatures are
        // added to whatever the saved party already holds.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        for (u16 kind : kinds) {
            CreatureRecord creature = test::MakeCreature({ .species = kind });
            Party_AddCreature(SaveData_GetParty(save_), &creature);
        }
    }

    // Run, with the keys played into each party menu once it takes them;
    // a summary that runs for real gets summaryKeys_ (B alone by default).
    void RunWithKeys(const ScriptBuilder &builder, const test::InputScript &keys, int limit = 200)
    {
        WriteMapScripts(builder);
        ScriptManager_Start(&field_, kMapScript, nullptr);
        size_t key = 0;
        for (int i = 0; i < limit && FieldSystem_HasTask(&field_); ++i) {
            const Process *child = processes_.childProcess;
            // The start shows one pass late here, since MenuFrame both started the process and ran
            // its first step. Setting the key index back makes the same keys play from the
            // beginning in each new menu.
            if (child != nullptr && !hadChild_) {
                apps_.push_back(AppName(child));
                key = 0;
            }
            hadChild_ = child != nullptr;
            if (test::SummaryKeys::IsRunning(child)) {
                // The summary's keys step the wipe themselves.
                summaryKeys_.Frame(child);
                Frame();
                FieldSystem_RunProcessSlot(&processes_.childProcess);
                SysTask_RunList(SysTask_GetMainList());
                SysTask_RunList(SysTask_GetVBlankList());
                continue;
            }
            // Sub-state 1 is where the menu takes keys. The data pointer is checked along with the
            // main step, so that a menu which has just started or another screen does not use up
            // the keys.
            const bool ready = child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main
                && child->data != nullptr && child->subState == 1;
            // Until the menu is ready the index passed is the script's size, which plays nothing.
            // Once the first key has gone in, the index moves on each frame even if the menu is
            // busy, which keeps the waits written into the script true to frames.
            MenuFrame(keys, ready || key > 0 ? key++ : keys.Size());
        }
        // The loop may end without a pass that sees the empty slot, and a later run in the same
        // test would then take its first screen for an old one.
        hadChild_ = false;
        ASSERT_FALSE(FieldSystem_HasTask(&field_)) << "the run ended";
    }

    // A field frame with the party menu's frame work and B on every other
    // frame, so that a menu running for real ends by itself.
    void CancellingFrame(u32 frame)
    {
        // B goes down on even frame numbers and up on odd ones, starting with 0. FieldFrame may
        // set the buttons anew for a screen that has keys of its own, so this B reaches the
        // screens that have none there, such as the party menu.
        test::ReleaseAllInput();
        if (frame % 2 == 0) {
            test::HoldButtons({ SIM_BUTTON_B });
        }
        Input_Update();
        FieldFrame();
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // The map script 1 run as a field task to its end.
    u32 townMapFrames_ = 0;
    u32 recordsFrames_ = 0;
    // What a records screen looked like one frame after a scripted key.
    struct RecordsSeen {
        u16 mode;
        u8 state;
        u8 row;
        u8 bottomEntry;
    };
    int photoFrames_ = 0;
    // recordsKeyIndex_ counts the keys pressed so far and recordsSeen_ the keys whose effect has
    // been noted. The index runs ahead by at most one, which is how FieldFrame knows that a look
    // at the screen is due.
    std::vector<SimButton> recordsKeys_;
    size_t recordsKeyIndex_ = 0;
    std::vector<RecordsSeen> recordsSeen_;

    // Runs a script through FieldFrame until its task is gone. The 60 frames do for short screens,
    // and tests whose screens wait on long wipes pass more. A failed ASSERT in here leaves this
    // helper and not the test that called it, so the caller's checks still run.
    void Run(const ScriptBuilder &builder, int limit = 60)
    {
        WriteMapScripts(builder);
        ScriptManager_Start(&field_, kMapScript, nullptr);
        for (int i = 0; i < limit && FieldSystem_HasTask(&field_); ++i) {
            FieldFrame();
        }
        ASSERT_FALSE(FieldSystem_HasTask(&field_)) << "the run ended";
    }

    // Four creatures of kinds 1-4 in the saved party.
    void AddPartyOfFour()
    {
        // Replaces the species archive with one of ten records, so kinds of 10 and above have no
        // record after this call. Creatures already in the party stay, and the four are added
        // behind them.
        test::WriteGameArchive(2, std::vector<test::Bytes>(10, test::SpeciesRecord(test::SpeciesFields {})));
        Party *party = SaveData_GetParty(save_);
        for (u16 species = 1; species <= 4; ++species) {
            CreatureRecord creature = test::MakeCreature({ .species = species });
            Party_AddCreature(party, &creature);
        }
    }

    // The field holds a pointer to this block from SetUp on, so its slot must be empty again by
    // the end of a test.
    FieldProcessBlock processes_ {};
    int viewerFrames_ = 0;
    test::SummaryKeys summaryKeys_;
    // A pad that runs for real is drawn on, finished and confirmed.
    test::SignatureTaps signatureTaps_ { { { 60, 100 }, { 80, 100 }, { 100, 100 } } };
    test::BagKeys bagKeys_;

    // A berry in the berry pocket and the bag's keys to choose it.
    void AnswerBagWithBerry(u16 berry)
    {
        *Bag_GetPocketSlot(SaveData_GetBag(save_), BAG_POCKET_BERRIES, 0) = BagSlot { berry, 1 };
        // A fresh set of keys starts from the beginning even if an earlier bag used them up. With
        // item set they look for that berry; left without one they close the bag.
        bagKeys_ = test::BagKeys {};
        bagKeys_.item = berry;
    }
    // Whether the slot held a process at the last look. A loop that steps the slot by itself must
    // set this back before FieldFrame or RunWithKeys is used again.
    bool hadChild_ = false;
    // Grows over all runs of a test. A test that compares it after each of several runs clears it
    // in between.
    std::vector<std::string> apps_;
    u32 globeFrames_ = 0;
    bool globeOnSave_ = false;
};

// One start-and-read pair. standIn prepares the save and the keys just before the run, and script
// adds its commands between the builder's Script and End. Empty keys send the case through Run,
// others through the loop that plays them into the menu. expected names all three variables, so
// that a command writing one too many is caught.
struct PairCase {
    const char *name;
    std::function<void()> standIn;
    std::function<void(ScriptBuilder &)> script;
    const char *app;
    std::vector<u16> expected; // kFirst, kSecond, kThird
    test::InputScript keys {}; // the party menu's keys, once it takes them
};

// The cases share one save and one party, so their order counts. "contest refused" needs slot 0
// without moves, which "move slot" gives it later, and "summary slot" adds creatures to the party.
// A new case has to fit the state that the ones before it leave.
TEST_F(ScreenCommandsTest, StartAndReadPairsGiveTheScreensChosenResults)
{
    const std::vector<PairCase> cases = {
        { "cancelled menu", [] {},
            [](ScriptBuilder &b) {
                // B ends the menu with 255 in place of a slot number.
                b.Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::GetChosenPartySlot).Var(kFirst);
            },
            "party", { 255, kUntouched, kUntouched }, test::InputScript {}.Press(SIM_BUTTON_B) },
        { "slot chosen", [] {},
            [](ScriptBuilder &b) {
                // The slots lie in two columns: Down adds 2 and Right adds 1. Two presses of Down
                // go from slot 0 over 2 to 4, which A then takes.
                b.Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::GetChosenPartySlot).Var(kFirst);
            },
            "party", { 4, kUntouched, kUntouched },
            test::InputScript {}.Press(SIM_BUTTON_DOWN, 2).Press(SIM_BUTTON_A) },
        // Mode 19's menu: A on slot 2, which has no capsule, ends on it.
        { "slot and flag", [] {},
            [](ScriptBuilder &b) {
                b.Op(ScriptOp::ChoosePartyCreatureMode19);
                b.Op(ScriptOp::GetChosenPartySlotAndFlag).Var(kFirst).Var(kSecond);
            },
            "party", { 2, 0, kUntouched }, test::InputScript {}.Press(SIM_BUTTON_DOWN).Wait(2).Press(SIM_BUTTON_A) },
        { "flag other than 1", [] {},
            [](ScriptBuilder &b) {
                // The same reader after the menu of another mode: A on the first creature gives
                // slot 0, and the flag is written as 0, not left alone.
                b.Op(ScriptOp::ChoosePartyCreatureMode3);
                b.Op(ScriptOp::GetChosenPartySlotAndFlag).Var(kFirst).Var(kSecond);
            },
            "party", { 0, 0, kUntouched }, test::InputScript {}.Press(SIM_BUTTON_A) },
        // Command 404's contest menu: slot 2, with two moves and HP, enters
        // (category 0, no ribbons asked); slot 0 offers summary and cancel
        // only, and B leaves.
        { "contest entry",
            [&] {
                CreatureRecord *third = Party_GetCreature(SaveData_GetParty(save_), 2);
                for (u32 i = 0; i < 2; ++i) {
                    const u32 move = 33 + i;
                    Creature_SetValue(third, CREATURE_VALUE_MOVE_1 + i, &move);
                }
                const u32 hp = 10;
                Creature_SetValue(third, CREATURE_VALUE_MAX_HP, &hp);
                Creature_SetValue(third, CREATURE_VALUE_HP, &hp);
            },
            [](ScriptBuilder &b) {
                // Down moves to slot 2, the first A opens that creature's small menu, and the
                // second A takes its top entry, which is the one that enters it.
                b.Op(ScriptOp::ChoosePartyCreatureWithRules).Value(0).Value(0).Value(0).Value(0);
                b.Op(ScriptOp::GetChosenPartySlot).Var(kFirst);
            },
            "party", { 2, kUntouched, kUntouched },
            test::InputScript {}.Press(SIM_BUTTON_DOWN).Wait(2).Press(SIM_BUTTON_A).Wait(2).Press(SIM_BUTTON_A) },
        { "contest refused", [] {},
            [](ScriptBuilder &b) {
                // A opens the small menu of slot 0, Down goes from summary to cancel and A takes
                // that. The party menu is then still open, and B leaves it with 255.
                b.Op(ScriptOp::ChoosePartyCreatureWithRules).Value(0).Value(0).Value(0).Value(0);
                b.Op(ScriptOp::GetChosenPartySlot).Var(kFirst);
            },
            "party", { 255, kUntouched, kUntouched },
            test::InputScript {}.Press(SIM_BUTTON_A).Wait(2).Press(SIM_BUTTON_DOWN).Wait(2).Press(SIM_BUTTON_A).Wait(2).Press(
                SIM_BUTTON_B) },
        { "multi-choice cancelled", [] {},
            [](ScriptBuilder &b) {
                b.Op(ScriptOp::ChoosePartyCreatureWithRules).Value(0).Value(0).Value(0).Value(0);
                // After a cancel only the first variable gets a value, 255. The other two keep
                // what they held, so a script has to test the first before it looks at them.
                b.Op(ScriptOp::GetThreeChosenSlots).Var(kFirst).Var(kSecond).Var(kThird);
            },
            "party", { 255, kUntouched, kUntouched }, test::InputScript {}.Press(SIM_BUTTON_B) },
        // The summary opens on slot 1 and steps down twice by keys.
        { "summary slot",
            [&] {
                AddPartyOfFour();
                summaryKeys_.SetKeys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN });
            },
            [](ScriptBuilder &b) {
                b.Op(ScriptOp::ShowPartySummary).Value(1).Op(ScriptOp::GetSummarySlot).Var(kFirst);
            },
            "summary", { 3, kUntouched, kUntouched } },
        // The move choice by keys: the third of four moves.
        { "move slot",
            [&] {
                CreatureRecord *first = Party_GetCreature(SaveData_GetParty(save_), 0);
                for (u32 i = 0; i < 4; ++i) {
                    // Moves 33 to 36 fill the four places. The cursor starts on place 0, and two
                    // presses of Down bring it to place 2 before A.
                    const u32 move = 33 + i;
                    Creature_SetValue(first, CREATURE_VALUE_MOVE_1 + i, &move);
                }
                summaryKeys_.SetKeys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A });
            },
            [](ScriptBuilder &b) {
                b.Op(ScriptOp::ChooseMoveInSummary).Value(0).Value(33).Op(ScriptOp::GetChosenMoveSlot).Var(kFirst);
            },
            "summary", { 2, kUntouched, kUntouched } },
        { "bag item", [&] { AnswerBagWithBerry(149); },
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChooseBagItem).U8(1).Op(ScriptOp::GetChosenItem).Var(kFirst); },
            "bag", { 149, kUntouched, kUntouched } },
        { "bag closed", [&] { bagKeys_ = test::BagKeys {}; },
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChooseBagItem).U8(0).Op(ScriptOp::GetChosenItem).Var(kFirst); },
            "bag", { 0, kUntouched, kUntouched } },
    };
    // The menus of modes 3 and 0 run for real, on a party of five.
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    // Five creatures, so that slot 4 exists for the "slot chosen" case.
    for (u16 kind : { 1, 2, 3, 4, 5 }) {
        CreatureRecord creature = test::MakeCreature({ .species = kind });
        Party_AddCreature(SaveData_GetParty(save_), &creature);
    }
    for (const PairCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the marker value again. Without this a result of the case before
        // could pass for one of this case.
        for (u16 var : { kFirst, kSecond, kThird }) {
            Var(var) = kUntouched;
        }
        apps_.clear();
        c.standIn();
        ScriptBuilder b;
        b.Script();
        c.script(b);
        b.Op(ScriptOp::End);
        // The cases without menu keys open a summary or a bag, for which FieldFrame plays
        // summaryKeys_ or bagKeys_.
        if (c.keys.Size() == 0) {
            Run(b);
        } else {
            WriteMapScripts(b);
            ScriptManager_Start(&field_, kMapScript, nullptr);
            size_t key = 0;
            for (int i = 0; i < 120 && FieldSystem_HasTask(&field_); ++i) {
                const Process *child = processes_.childProcess;
                // Only the first process of the run is noted here, which is enough as each of
                // these scripts opens one screen.
                if (child != nullptr && apps_.empty()) {
                    apps_.push_back(AppName(child));
                }
                const bool ready = child != nullptr && child->data != nullptr && child->subState == 1;
                MenuFrame(c.keys, ready || key > 0 ? key++ : c.keys.Size());
            }
            ASSERT_FALSE(FieldSystem_HasTask(&field_)) << "the run ended";
        }
        EXPECT_EQ(apps_, std::vector<std::string> { c.app });
        EXPECT_EQ((std::vector<u16> { Var(kFirst), Var(kSecond), Var(kThird) }), c.expected);
    }
}

// Steps the slot before the tasks, the other way round from the field, to fix the exact frame of
// the read. Right and A choose slot 1, so the value to come differs from both 0 and the marker.
TEST_F(ScreenCommandsTest, TheReadBackRunsTheFrameAfterTheScreenHasEnded)
{
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    for (u16 kind : { 1, 2 }) {
        CreatureRecord creature = test::MakeCreature({ .species = kind });
        Party_AddCreature(SaveData_GetParty(save_), &creature);
    }
    const test::InputScript keys = test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::GetChosenPartySlot).Var(kFirst).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, kMapScript, nullptr);
    // Runs tasks alone. The menu exists after it but has not had a step, which the first pass of
    // the loop gives it.
    Frame(); // the run's records
    EXPECT_NE(processes_.childProcess, nullptr) << "the menu starts in the run's first frame";
    size_t key = 0;
    for (int i = 0; i < 120 && processes_.childProcess != nullptr; ++i) {
        const Process *child = processes_.childProcess;
        const bool ready = child->data != nullptr && child->subState == 1;
        keys.Apply(ready || key > 0 ? key++ : keys.Size());
        Input_Update();
        FieldSystem_RunProcessSlot(&processes_.childProcess);
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        Frame();
        // This holds in the last pass too, where the slot has emptied just before Frame: the
        // script does not read in that frame but in the following one.
        EXPECT_EQ(Var(kFirst), kUntouched) << "the menu still ran at the frame's start";
    }
    ASSERT_EQ(processes_.childProcess, nullptr);
    Frame();
    EXPECT_EQ(Var(kFirst), 1) << "no process runs: the script goes on at once";
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

// A reader looks for a block of its own kind. With none held, or another kind held, it logs and
// leaves its variables alone, and it does not free the block that belongs to a different reader.
TEST_F(ScreenCommandsTest, AReadBackWithNoBlockOrAnotherKindsWritesNothing)
{
    AnswerBagWithBerry(149);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::GetChosenPartySlot).Var(kFirst);
    b.Op(ScriptOp::ChooseBagItem).U8(1);
    // The bag's block is no party menu's, nor a summary's.
    b.Op(ScriptOp::GetChosenPartySlot).Var(kSecond).Op(ScriptOp::GetSummarySlot).Var(kSecond);
    b.Op(ScriptOp::GetTwoChosenSlots).Var(kSecond).Var(kSecond);
    // Its own reader still finds it.
    b.Op(ScriptOp::GetChosenItem).Var(kThird).Op(ScriptOp::GetChosenItem).Var(kAfter).Op(ScriptOp::End);
    Run(b);
    EXPECT_EQ(Var(kFirst), kUntouched);
    EXPECT_EQ(Var(kSecond), kUntouched);
    EXPECT_EQ(Var(kThird), 149);
    EXPECT_EQ(Var(kAfter), kUntouched) << "the block went with its reader";
    // Five reads miss: the first with nothing held, the three wrong readers while the bag's block
    // is held, and the second GetChosenItem after the first has taken the block away.
    EXPECT_GE(LogCount("no block of kind"), 5u);
}

TEST_F(ScreenCommandsTest, TheResultWordComesOnlyFromAKindThatHasOne)
{
    // The exchange does not open without a profile, so the system data and the online profile both
    // get the number 77.
    SystemData_SetFirstProfileId(SaveData_GetSystemData(save_), 77);
    test::SetOnlineProfile(save_, 77);
    ScriptCmd_SetTradeExchangeTemplateForTests(&kExchangeInPlace);
    GiveParty({ 1, 2, 3 });
    ScriptBuilder b;
    // Unlike the slot readers, this command writes its variable even when it finds nothing: 0
    // takes the place of the marker.
    b.Script().Op(ScriptOp::GetAppResultWord).Var(kFirst);
    b.Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::GetAppResultWord).Var(kSecond);
    // The party block went with 164.
    b.Op(ScriptOp::GetChosenPartySlot).Var(kAfter);
    // The variable is an operand of the opening as well as of the read. The 9 expected below can
    // come only from the result word that ExchangeInPlaceMain sets.
    b.Op(ScriptOp::OpenTradeExchange).Value(2).Var(kThird).Op(ScriptOp::GetAppResultWord).Var(kThird);
    b.Op(ScriptOp::End);
    RunWithKeys(b, test::InputScript {}.Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A));
    EXPECT_EQ(Var(kFirst), 0) << "no block: 0";
    EXPECT_EQ(Var(kSecond), 0) << "the party block has no result word";
    EXPECT_EQ(Var(kAfter), kUntouched);
    EXPECT_EQ(Var(kThird), 9) << "the exchange's result word";
    EXPECT_EQ(apps_, (std::vector<std::string> { "party", "exchange" }));
    ScriptCmd_SetTradeExchangeTemplateForTests(nullptr);
}

TEST_F(ScreenCommandsTest, TheBagRefusesWhileABlockIsHeldAndTheRunsEndFreesIt)
{
    GiveParty({ 1, 2, 3, 4, 5, 6 });
    ScriptBuilder b;
    // The party block is still held when the bag is asked for, so the bag is refused and the
    // script goes straight on to the next command.
    b.Script().Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::ChooseBagItem).U8(0);
    b.Op(ScriptOp::ChooseBagItem).U8(2).Op(ScriptOp::OpenTownMap);
    b.Op(ScriptOp::GetChosenPartySlot).Var(kFirst);
    // Held again, and never read: the run's end frees it.
    b.Op(ScriptOp::ShowPartySummary).Value(0).Op(ScriptOp::End);
    // Down twice and Right go from slot 0 over 2 and 4 to 5. The keys are for the party menu; the
    // summary opened later is left by its own keys.
    RunWithKeys(b, test::InputScript {}.Press(SIM_BUTTON_DOWN, 2).Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A));
    EXPECT_EQ(apps_, (std::vector<std::string> { "party", "summary" }));
    EXPECT_EQ(Var(kFirst), 5) << "the party block outlived the refused bag";
    // The bag with pocket set 0 and the town map give one message each. The bag with set 2 is
    // turned away in any case, and its own message is counted below.
    EXPECT_GE(LogCount("holds an application's block already"), 2u);
    EXPECT_EQ(LogCount("bag pocket set 2 is unknown"), 1u);
    // TearDown checks that heap 11 has every block back.
}

TEST_F(ScreenCommandsTest, ARunEndedFromOutsideFreesItsBlock)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, kMapScript, nullptr);
    // B cancels the menu; the run waits on, holding the block.
    GiveParty({ 1 });
    // The first pass must run with the slot still empty, because its Frame is what starts the
    // menu. After that the loop stops as soon as the menu has closed, before another Frame could
    // take the script to its End.
    for (int i = 0; i < 80 && (i == 0 || processes_.childProcess != nullptr); ++i) {
        test::ReleaseAllInput();
        if (i % 2 == 0) {
            test::HoldButtons({ SIM_BUTTON_B });
        }
        Input_Update();
        Frame();
        FieldSystem_RunProcessSlot(&processes_.childProcess);
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    test::ReleaseAllInput();
    ASSERT_EQ(processes_.childProcess, nullptr);
    // Ends the run while it still holds the menu's block. The task itself goes in the Frame that
    // follows.
    FieldSystem_EndScriptRun(&field_);
    Frame();
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

// Plays keys into the real menu and checks each way out of it. From slot 0, Right goes to 1 and
// Down to 2, and B gives 255.
TEST_F(ScreenCommandsTest, ChoosingOneCreatureRunsTheMenuOnKeys)
{
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    Party *party = SaveData_GetParty(save_);
    for (u16 kind : { 1, 2, 3 }) {
        CreatureRecord creature = test::MakeCreature({ .species = kind });
        Party_AddCreature(party, &creature);
    }
    struct Case {
        const char *name;
        test::InputScript keys;
        u16 slot;
    };
    const Case cases[] = {
        { "A on slot 1", test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A), 1 },
        { "A on slot 2", test::InputScript {}.Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A), 2 },
        { "B", test::InputScript {}.Press(SIM_BUTTON_B), 255 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptBuilder b;
        b.Script().Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::GetChosenPartySlot).Var(kFirst);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, kMapScript, nullptr);
        // The keys once the menu takes them, past its opening wipe.
        size_t key = 0;
        bool real = false;
        for (int i = 0; i < 120 && FieldSystem_HasTask(&field_); ++i) {
            const Process *child = processes_.childProcess;
            const bool ready = child != nullptr && child->data != nullptr && child->subState == 1;
            // Remembers that the menu once reached the state in which it takes keys. The slot is
            // empty by the time the checks run, so it could not be asked then.
            real = real || ready;
            MenuFrame(c.keys, ready || key > 0 ? key++ : c.keys.Size());
        }
        EXPECT_TRUE(real) << "the menu ran, not the stand-in";
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(Var(kFirst), c.slot);
    }
}

TEST_F(ScreenCommandsTest, ARunAtOnceStartsNoApplication)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::ChoosePartyCreatureWithSummary);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    // Such a run has no field task, so there is nothing that could wait over several frames for a
    // screen. Both commands refuse with a message and the script reaches its last line within this
    // call.
    FieldSystem_RunScriptNow(&field_, kMapScript);
    EXPECT_EQ(processes_.childProcess, nullptr);
    EXPECT_EQ(Var(kAfter), 1) << "refused commands go on";
    // One message for each command: the plain menu cannot wait, and the menu with summaries has no
    // task to pass its loop to.
    EXPECT_EQ(LogCount("a run at once cannot wait for an application"), 1u);
    EXPECT_EQ(LogCount("no field task to hand a flow to"), 1u);
}

// Checks that the command goes back and forth between menu and summary by itself. The choice made
// in the summary has to reach the next menu, and the script must stay where it is until a menu
// ends the loop.
TEST_F(ScreenCommandsTest, TheMenuWithSummariesLoopsUntilConfirmOrCancel)
{
    UnionRoom room {};
    field_.unionRoomState = &room;
    // The choice goes to the partner as command 101.
    CommSession_Start(0);
    CommSession_Join(1);
    AddPartyOfFour();
    // The summary opens on slot 3, and Up moves it to slot 2. That difference shows whether the
    // next menu takes its slot from the summary or from the menu before.
    summaryKeys_.SetKeys({ SIM_BUTTON_UP });
    // Mode 2, the level byte 0 and the built creatures at level 0: slot 3
    // offers add, summary and cancel.
    test::PartyMenuKeys menuKeys;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ChoosePartyCreatureWithSummary).Op(ScriptOp::SetVar).Var(kAfter).U16(1);
    b.Op(ScriptOp::GetChosenPartySlot).Var(kFirst).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, kMapScript, nullptr);
    std::vector<u8> menuEntrySlots;
    for (int i = 0; i < 1200 && FieldSystem_HasTask(&field_); ++i) {
        menuKeys.Frame(processes_.childProcess);
        FieldFrame([&](const std::string &app) {
            if (app == "party") {
                // Read before the menu's first step, so this is the slot the command asked for and
                // not one the cursor has moved to. Keys set here are in time for the menu's first
                // input.
                menuEntrySlots.push_back(static_cast<PartyMenuArgs *>(processes_.childProcess->args)->slot);
                // The first menu asks for slot 3's summary, the next is left with B.
                menuKeys.SetKeys(menuEntrySlots.size() == 1
                        ? std::vector<SimButton> { SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN,
                          SIM_BUTTON_A }
                        : std::vector<SimButton> { SIM_BUTTON_B });
            }
        });
        // FieldFrame leaves these lists to its caller, and the party menu depends on them.
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
    }
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(apps_, (std::vector<std::string> { "party", "summary", "party" }));
    EXPECT_EQ(menuEntrySlots, (std::vector<u8> { 0, 2 })) << "the menu comes back on the summary's last creature";
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(Var(kFirst), 255);
    bool told = false;
    for (u32 i = 0; i < CommSession_GetSentCount(); ++i) {
        // Looks through everything that was sent, so other messages of the session do not disturb
        // the check.
        told = told || (CommSession_GetSent(i).command == UNION_CMD_CHOICE && CommSession_GetSent(i).firstByte == 2);
    }
    EXPECT_TRUE(told) << "the partner hears of the cancel";
    CommSession_End();
}

TEST_F(ScreenCommandsTest, TheTreatCaseStateFollowsBerriesAndTreats)
{
    struct Case {
        bool berries;
        u32 treats;
        u16 expected;
    };
    // Without a berry the answer is 1, however many treats there are. With one it is 0 as long as
    // the case has room and 2 once it holds 100. The pair 99 and 100 marks the edge.
    const Case cases[] = { { false, 0, 1 }, { false, 100, 1 }, { true, 0, 0 }, { true, 99, 0 }, { true, 100, 2 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.berries << " " << c.treats);
        // The slot is written in the cases without berries too, as item 0 with count 0. Otherwise
        // the berry of an earlier case would still be in the pocket.
        Bag_GetPocketSlot(SaveData_GetBag(save_), 4, 0)[0] = BagSlot { static_cast<u16>(c.berries ? 149 : 0),
            static_cast<u16>(c.berries ? 1 : 0) };
        TreatCase *treats = SaveData_GetTreatCase(save_);
        // Empties the case, since the save is shared by all rounds and the treats of the round
        // before would be counted along.
        TreatCase_Init(treats);
        const Treat treat { 1, { 1, 0, 0, 0, 0 }, 1, 0 };
        for (u32 i = 0; i < c.treats; ++i) {
            // A negative result would mean that the treat was not added, and the round would then
            // test a smaller number than its row says.
            ASSERT_GE(TreatCase_AddTreat(treats, &treat), 0);
        }
        ScriptBuilder b;
        b.Script().Op(ScriptOp::GetTreatCaseState).Var(kFirst).Op(ScriptOp::End);
        Var(kFirst) = kUntouched;
        Run(b);
        EXPECT_EQ(Var(kFirst), c.expected);
    }
}

TEST_F(ScreenCommandsTest, PhotosPastTheLastAreMissingAndAMissingOneStartsNothing)
{
    DressUpData *dressUp = SaveData_GetDressUpData(save_);
    // Both marks are on the last photo of their kind: 10 of the dress-up photos and 4 of the
    // contest ones. The numbers 11 and 5 are then the first ones out of range.
    DressUpData_GetPhoto(dressUp, 10)->magic = DRESS_UP_PHOTO_TAKEN;
    DressUpData_GetContestPhoto(dressUp, 4)->magic = DRESS_UP_PHOTO_TAKEN;
    struct Case {
        ScriptOp op;
        u16 photo;
        u16 expected;
        const char *app;
    };
    // The two sorts of command answer in opposite senses. Has gives 1 for a photo that is there,
    // while View gives 1 for a missing one and 0 when it opens the viewer.
    const Case cases[] = {
        { ScriptOp::HasDressUpPhoto, 10, 1, "" },
        { ScriptOp::HasDressUpPhoto, 11, 0, "" },
        { ScriptOp::HasDressUpPhoto, 0, 0, "" },
        { ScriptOp::HasContestPhoto, 4, 1, "" },
        { ScriptOp::HasContestPhoto, 5, 0, "" },
        { ScriptOp::HasContestPhoto, 0xFFFF, 0, "" },
        { ScriptOp::ViewDressUpPhoto, 0, 1, "" },
        { ScriptOp::ViewDressUpPhoto, 11, 1, "" },
        { ScriptOp::ViewDressUpPhoto, 10, 0, "photo" },
        { ScriptOp::ViewContestPhoto, 5, 1, "" },
        { ScriptOp::ViewContestPhoto, 4, 0, "photo" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<u16>(c.op) << " photo " << c.photo);
        apps_.clear();
        Var(kFirst) = kUntouched;
        ScriptBuilder b;
        b.Script().Op(c.op).U16(c.photo).Var(kFirst).Op(ScriptOp::End);
        Run(b);
        EXPECT_EQ(Var(kFirst), c.expected);
        EXPECT_EQ(apps_, c.app[0] == '\0' ? std::vector<std::string> {} : std::vector<std::string> { c.app });
    }
}

// Runs the same script twice, first on a photo not marked as taken and then on the same photo once
// marked, so that nothing but the mark can explain the different outcome.
TEST_F(ScreenCommandsTest, ThePhotoTitleIsSetOnlyOnATakenPhoto)
{
    DressUpPhoto *photo = DressUpData_GetPhoto(SaveData_GetDressUpData(save_), 0);
    const u16 before = DressUpPhoto_GetTitleWord(photo);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetDressUpPhotoTitle).Value(321).Op(ScriptOp::End);
    Run(b);
    EXPECT_EQ(DressUpPhoto_GetTitleWord(photo), before) << "a free photo keeps its title";
    EXPECT_EQ(LogCount("photo 0 is missing"), 1u);
    photo->magic = DRESS_UP_PHOTO_TAKEN;
    Run(b);
    EXPECT_EQ(DressUpPhoto_GetTitleWord(photo), 321);
}

TEST_F(ScreenCommandsTest, TheExchangeNeedsAProfileAndTheHallOfFameAValidCopy)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenTradeExchange).Value(0).Var(kFirst);
    b.Op(ScriptOp::HasNoHallOfFame).Var(kSecond).Op(ScriptOp::OpenHallOfFame).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, kMapScript, nullptr);
    // The frames are stepped one at a time here, not through Run, because the test is about which
    // command runs in which frame. Even a refused exchange ends the script's turn for this frame.
    FieldFrame();
    EXPECT_EQ(Var(kFirst), 0) << "no profile";
    EXPECT_EQ(Var(kSecond), kUntouched) << "the command yields: the script goes on next frame";
    FieldFrame();
    // The answer is 1 when there is no hall of fame. The opening after it runs in this same frame,
    // logs its message and lets the script end.
    EXPECT_EQ(Var(kSecond), 1) << "no hall of fame";
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_TRUE(apps_.empty());
    EXPECT_EQ(LogCount("no hall of fame to show"), 1u);
}

TEST_F(ScreenCommandsTest, TheStorageBoxWritesAJournalEntryWhenItMovedCreatures)
{
    Journal *journal = SaveData_GetJournal(save_);
    JournalPage *page = Journal_GetTodayPage(journal, 1);
    ASSERT_NE(page, nullptr);
    // The box's entry goes to the page that the field points at, so the test hands it the page it
    // is going to compare.
    field_.journalPage = page;
    const u32 before = page->actions[0];
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenStorageBox).U8(2).Op(ScriptOp::End);
    // B asks whether to go on; Down and A answer No, and the box closes.
    test::InputScript leave;
    // The index runs from the first pass that sees the process, not from a state in which the box
    // takes keys. The first 30 frames therefore have to cover its opening.
    leave.Wait(30).Press(SIM_BUTTON_B).Wait(4).Press(SIM_BUTTON_DOWN).Wait(2).Press(SIM_BUTTON_A).Wait(30);
    auto runBox = [&](bool moved) {
        WriteMapScripts(b);
        ScriptManager_Start(&field_, kMapScript, nullptr);
        size_t key = 0;
        for (int i = 0; i < 200 && FieldSystem_HasTask(&field_); ++i) {
            const Process *child = processes_.childProcess;
            if (child != nullptr && !hadChild_) {
                apps_.push_back(AppName(child));
            }
            hadChild_ = child != nullptr;
            // The mark is set anew on each frame once the box has its data, so it is there when
            // the box closes, however long that takes. The cast holds because the box is the only
            // screen this script opens.
            if (moved && child != nullptr && child->data != nullptr) {
                // What a completed move would do.
                StorageBox_MarkUsed(static_cast<StorageBoxApp *>(child->data));
            }
            MenuFrame(leave, child != nullptr ? key++ : leave.Size());
        }
        hadChild_ = false;
        test::ReleaseAllInput();
        ASSERT_FALSE(FieldSystem_HasTask(&field_)) << "the box closed and the script ended";
    };
    // The run without a move has to come first: an entry written by the other one would stay on
    // the page and spoil the comparison.
    runBox(false);
    EXPECT_EQ(page->actions[0], before) << "nothing moved: no entry";
    runBox(true);
    // The low six bits of the action word hold the type of the entry, so the mask leaves out
    // whatever is stored above them.
    EXPECT_EQ(page->actions[0] & 0x3F, 3u) << "an entry of type 3";
    EXPECT_EQ(apps_, (std::vector<std::string> { "box", "box" }));
}

TEST_F(ScreenCommandsTest, WaitAndFreeScreensAndTheGroupExchangeGiveTheirBlocksBack)
{
    ScriptBuilder b;
    // Ten starts in a row: town map, records, mixer, record mixing, drawing board, signature,
    // globe, television clip, gathering screen and town map again. A block left behind by one of
    // them would make the next be refused, so the last map and kAfter stand for the whole chain.
    b.Script().Op(ScriptOp::OpenTownMap).Op(ScriptOp::OpenFacilityRecords).Value(1).Value(2);
    b.Op(ScriptOp::OpenBerryMixer).U16(3).Op(ScriptOp::OpenRecordMixing).Op(ScriptOp::OpenDrawingBoard);
    b.Op(ScriptOp::OpenSignature).Op(ScriptOp::OpenGlobe).Op(ScriptOp::PlayTvDemo).Op(ScriptOp::HostGroupExchange);
    // Every block went: the next start is not refused.
    b.Op(ScriptOp::OpenTownMap).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
    // The pad runs for real: its wipes and taps take some 50 frames; each
    // town map waits for its B; the television clip holds 240 frames
    // between its wipes; the drawing board, alone without a link, shows
    // its notice for 60 frames between its wipes.
    Run(b, 1000);
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(LogCount("starts nothing"), 0u);
    EXPECT_EQ(std::count(apps_.begin(), apps_.end(), "town map"), 2);
    // The globe ran on the save's globe block and was left with B.
    EXPECT_EQ(std::count(apps_.begin(), apps_.end(), "globe"), 1);
    EXPECT_TRUE(globeOnSave_);
    // The group exchange's gathering screen, alone without a link, ends
    // with no group formed: no party menu follows it.
    EXPECT_EQ(apps_.size(), 10u);
}

TEST_F(ScreenCommandsTest, TheMixerCommandStartsTheMixerAloneInTheScriptsModeAndFreesItsRecord)
{
    // The mode is the operand's low byte; a script start is never linked.
    for (const u16 operand : { 0, 1, 3, 0x0102, 0xFFFF }) {
        ScriptBuilder b;
        b.Script().Op(ScriptOp::OpenBerryMixer).U16(operand).Op(ScriptOp::SetVar).Var(kAfter).U16(1);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        // Measured after the scripts are written and before the run starts, so that a difference
        // at the end can come only from the run.
        const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD);
        ScriptManager_Start(&field_, kMapScript, nullptr);
        std::vector<BerryMixingArgs> seen;
        // The mixer opens the bag on its berries; the bag's keys close it.
        bagKeys_ = test::BagKeys {};
        for (int i = 0; i < 400 && FieldSystem_HasTask(&field_); ++i) {
            FieldFrame([&](const std::string &) {
                const Process *child = processes_.childProcess;
                // The callback is called for each new process, and only the mixer's arguments have
                // this type. They are copied here because the record itself is freed before the
                // checks read it.
                if (child->steps.main == BerryMixer_ProcessTemplate.main) {
                    seen.push_back(*static_cast<const BerryMixingArgs *>(child->args));
                }
            });
        }
        ASSERT_FALSE(FieldSystem_HasTask(&field_)) << operand;
        // The variable is set back to 0 at the end of each round, so this 1 was written by the
        // present run.
        EXPECT_EQ(Var(kAfter), 1) << operand;
        ASSERT_FALSE(seen.empty()) << operand;
        // Checks the cut to a byte: 0x0102 gives mode 2 and 0xFFFF gives 255, while 0, 1 and 3
        // stay as they are.
        EXPECT_EQ(seen[0].mode, operand & 0xFFu);
        EXPECT_EQ(seen[0].linked, 0u);
        EXPECT_EQ(seen[0].voiceChat, 0u);
        EXPECT_EQ(seen[0].save, save_);
        EXPECT_EQ(seen[0].treatCase, SaveData_GetTreatCase(save_));
        EXPECT_EQ(seen[0].journalPage, field_.journalPage);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), freeBefore) << "the record was freed";
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save_), kAfter) = 0;
    }
}

// Command 175 opens the record mixing corner with the union room's
// visitors display, whose entries the corner clears at its end; without a
// link the corner ends as if alone and the block is freed.
TEST_F(ScreenCommandsTest, TheRecordMixingCommandGivesTheCornerTheVisitorsDisplay)
{
    UnionRoomVisitors visitors {};
    // One entry in use, so that the check for a cleared display at the end has something that
    // could have been left standing.
    visitors.entries[3].display = 2;
    field_.unionRoomPlayers = &visitors;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenRecordMixing).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD);
    ScriptManager_Start(&field_, kMapScript, nullptr);
    std::vector<RecordMixArgs> seen;
    for (int i = 0; i < 400 && FieldSystem_HasTask(&field_); ++i) {
        FieldFrame([&](const std::string &) {
            const Process *child = processes_.childProcess;
            if (child->steps.main == RecordMix_ProcessTemplate.main) {
                seen.push_back(*static_cast<const RecordMixArgs *>(child->args));
            }
        });
    }
    // The display is a local of this test. It is taken off the field before the first ASSERT,
    // which could leave the test early and keep a pointer to it there.
    field_.unionRoomPlayers = nullptr;
    ASSERT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(kAfter), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].visitors, &visitors);
    EXPECT_EQ(seen[0].save, save_);
    EXPECT_EQ(seen[0].gameRecords, SaveData_GetGameRecords(save_));
    EXPECT_EQ(seen[0].journalPage, field_.journalPage);
    EXPECT_EQ(visitors.entries[3].display, 0) << "cleared at the end";
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), freeBefore) << "the block was freed";
}

TEST_F(ScreenCommandsTest, TheRecordsCommandShowsTheChosenRecordsAndTheDownloadedList)
{
    // Takes the place of the archive without banks that SetUp wrote, as these screens need real
    // texts to show.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::FacilityRecordsBanks());
    test::WriteFacilityRecordsArchive();
    std::vector<test::DownloadedTrainer> list(30, test::DownloadedTrainer { .name = "ZED", .country = 9, .region = 2 });
    // The first trainer gets a phrase of its own; the other 29 keep the default one. A on the
    // first row then brings up a phrase that goes away on the next row.
    list[0].phrase = Sentence { 0, 0, { 0xFFFF, 0xFFFF } };
    test::WriteDownloadedList(save_, list);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenFacilityRecords).Value(0).Value(2);
    b.Op(ScriptOp::OpenFacilityRecords).Value(1).Value(0);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
    // Mode 0: A closes. Mode 1: A shows the phrase, Down to the close
    // entry, A closes.
    recordsKeys_ = { SIM_BUTTON_A, SIM_BUTTON_A };
    // Thirteen keys in all: index 0 closes the first screen, 1 shows the phrase, 2 to 11 are the
    // Downs and 12 is the A on the close entry. The indices into recordsSeen_ below follow this
    // order.
    recordsKeys_.insert(recordsKeys_.end(), 10, SIM_BUTTON_DOWN);
    recordsKeys_.push_back(SIM_BUTTON_A);
    Run(b, 400);
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(apps_, (std::vector<std::string> { "records", "records" }));
    // Each key was pressed and its effect noted. This has to be an ASSERT, because the checks
    // below index up to 12.
    ASSERT_EQ(recordsSeen_.size(), recordsKeys_.size());
    EXPECT_EQ(recordsSeen_[0].mode, 0);
    EXPECT_NE(recordsSeen_[0].state, 2) << "A closed mode 0";
    EXPECT_EQ(recordsSeen_[1].mode, 1);
    EXPECT_EQ(recordsSeen_[1].bottomEntry, 0) << "the phrase";
    EXPECT_EQ(recordsSeen_[2].row, 1);
    EXPECT_EQ(recordsSeen_[2].bottomEntry, 0xFF) << "no valid phrase for trainer 3";
    // The first Down gave row 1, so the tenth, at index 11, gives row 10, the close entry.
    EXPECT_EQ(recordsSeen_[11].row, FACILITY_RECORDS_CLOSE_ROW);
    EXPECT_EQ(recordsSeen_[11].state, 2);
    EXPECT_NE(recordsSeen_[12].state, 2) << "A on the close entry closed it";
}

TEST_F(ScreenCommandsTest, TheSignatureCommandStoresTheDrawingInTheSave)
{
    u8 *bitmap = SaveData_GetSignatureBlock(save_)->bitmap;
    // A pattern with bits set all over the bitmap. Had the command left any of it in place, the
    // ink count below would come out too high.
    std::fill(bitmap, bitmap + SIGNATURE_BITMAP_SIZE, 0xC3);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenSignature).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
    Run(b, 200);
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(apps_, (std::vector<std::string> { "signature" }));
    // The stroke along screen row 100 (window row 28) from x 60 to 100:
    // ink in pixel rows 29 and 30 of the bitmap, columns 29-70.
    std::vector<u8> pixels(TRAINER_CARD_SIGNATURE_PIXELS);
    TrainerCard_UnpackSignature(bitmap, pixels.data());
    u32 ink = 0;
    for (u32 y = 0; y < 64; y++) {
        for (u32 x = 0; x < 192; x++) {
            ink += TrainerCard_SignaturePixel(pixels.data(), x, y);
        }
    }
    // Columns 29 to 70 are 42 pixels, and the stroke is two rows thick, which makes 84. The two
    // checks after it fix the ends: the first column in the upper row and the last column in the
    // lower one.
    EXPECT_EQ(ink, 2u * 42u);
    EXPECT_EQ(TrainerCard_SignaturePixel(pixels.data(), 29, 29), 1);
    EXPECT_EQ(TrainerCard_SignaturePixel(pixels.data(), 70, 30), 1);
}

TEST_F(ScreenCommandsTest, ThePartnerCardCommandShowsTheLinkPartnersCardUntilB)
{
    test::LinkSeam partner(0, 1);
    partner.Start();
    Comm_RequestRelayMode();
    partner.Frames(3);
    // Script 173 runs in the union room: the cards go through its field set.
    static const UnionRoomFieldHooks hooks { nullptr, TrainerCard_BuildForLink, nullptr, nullptr };
    // Set for the whole program and not for this field alone, so the test takes the hooks away
    // again at its end.
    UnionRoom_SetFieldHooks(&hooks);
    UnionRoom *room = UnionRoom_New(&field_, save_);
    ASSERT_NE(room, nullptr);
    CommState_Destroy();
    FieldComm_SetCommandTable(&field_);
    field_.unionRoomState = room;
    TrainerCardRecord card {};
    TrainerCard_Build(0, 0, 0, 3, &field_, &card);
    card.name[0] = 0x150;
    // More stars than a card can show. The screen is expected to bring the 9 down to 5, which the
    // check after the run looks for.
    card.stars = 9;
    // Has to be the last change to the card, since the check value is worked out from its
    // contents.
    card.check = TrainerCard_ComputeCheck(&card);
    // Answers a block from this side with the card, under the same command number. The card is
    // held by reference, so it must live as long as the partner can still be asked.
    partner.SetReply([&card](u32 command, const std::vector<u8> &) {
        const auto *bytes = reinterpret_cast<const u8 *>(&card);
        return std::vector<test::LinkBlock> { { command, std::vector<u8>(bytes, bytes + TRAINER_CARD_RECORD_SIZE) } };
    });
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ShowPartnerTrainerCard).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, kMapScript, nullptr);
    u16 shownName = 0;
    // Neither start value is one that the test expects, so a card that was never on the screen
    // cannot pass.
    u8 shownStars = 0xEE;
    // B on every other frame closes the card once it takes input.
    for (u32 frame = 0; frame < 200 && FieldSystem_HasTask(&field_); ++frame) {
        // The link's update first, as in the main loop; the send task runs
        // on the frame's V-blank list.
        Comm_Update();
        CancellingFrame(frame);
        // Comes after the frame, so that the partner can answer what was sent in it. The answer is
        // then there for the link update at the start of the next pass.
        partner.Respond();
        const Process *child = processes_.childProcess;
        // The data exists only while the card is open, so its values are copied on each of those
        // frames and the last ones are kept for the checks after the run.
        if (child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main && child->data != nullptr) {
            const auto *screen = static_cast<const TrainerCardScreen *>(child->data);
            shownName = screen->record->name[0];
            shownStars = screen->face.stars;
        }
    }
    test::ReleaseAllInput();
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(shownName, 0x150) << "the partner's card was shown";
    EXPECT_EQ(shownStars, 5);
    EXPECT_EQ(partner.Received().size(), 1u) << "the own card went out";
    UnionRoom_Free(room);
    field_.unionRoomState = nullptr;
    UnionRoom_SetFieldHooks(nullptr);
}

TEST_F(ScreenCommandsTest, AStoredHallOfFameIsShownAndGivenBack)
{
    // The check's heap, as the map has it.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
    // Gives a block to work with even though nothing is stored yet. Saving that block below is
    // what turns it into a valid copy for the command to find.
    void *hallOfFame = SaveData_LoadHallOfFame(save_, HEAP_ID_APPLICATION, nullptr);
    ASSERT_NE(hallOfFame, nullptr);
    ASSERT_EQ(SaveData_SaveHallOfFame(save_, hallOfFame), SAVE_RESULT_SUCCESS);
    // Given back before the script runs, so that the count at the end covers the command's own use
    // of the heap.
    Heap_Free(hallOfFame);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::HasNoHallOfFame).Var(kFirst).Op(ScriptOp::OpenHallOfFame);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
    Run(b);
    EXPECT_EQ(Var(kFirst), 0);
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(apps_, (std::vector<std::string> { "hall of fame" }));
    // Has to be read before the heap is destroyed in the next step.
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), 0u) << "the check gave its copy back";
    Heap_Destroy(HEAP_ID_FIELD_MAP);
}

// Random runs of the screen commands on a field with its process slot:
// blocks of every kind started, read by the wrong reader, left held, runs
// capped and ended from outside. Every run ends and heap 11 comes back.
TEST_F(ScreenCommandsTest, RandomScreenCommandSequencesEndAndGiveHeap11Back)
{
    struct Shape {
        ScriptOp op;
        // One letter for each operand, in the order in which the command reads them. A letter too
        // many or too few would shift the bytes of all commands after it in the stream.
        const char *operands; // 'b' byte, 'h' u16, 'v' value, 'r' var
    };
    const Shape shapes[] = {
        { ScriptOp::ChoosePartyCreatureMode3, "" }, { ScriptOp::ChoosePartyCreatureMode19, "" },
        { ScriptOp::ChoosePartyCreatureWithRules, "vvvv" }, { ScriptOp::ChoosePartyCreatureWithSummary, "" },
        { ScriptOp::GetChosenPartySlot, "r" }, { ScriptOp::GetChosenPartySlotAndFlag, "rr" },
        { ScriptOp::GetTwoChosenSlots, "rr" }, { ScriptOp::GetThreeChosenSlots, "rrr" },
        { ScriptOp::ShowPartySummary, "v" }, { ScriptOp::GetSummarySlot, "r" }, { ScriptOp::ChooseMoveInSummary, "vv" },
        { ScriptOp::GetChosenMoveSlot, "r" }, { ScriptOp::ChooseBagItem, "b" }, { ScriptOp::GetChosenItem, "r" },
        { ScriptOp::GetAppResultWord, "r" }, { ScriptOp::OpenTownMap, "" }, { ScriptOp::OpenStorageBox, "b" },
        { ScriptOp::OpenDrawingBoard, "" }, { ScriptOp::OpenRecordMixing, "" }, { ScriptOp::OpenHallOfFame, "" },
        { ScriptOp::HasNoHallOfFame, "r" }, { ScriptOp::OpenTradeExchange, "vr" }, { ScriptOp::OpenSignature, "" },
        { ScriptOp::OpenGlobe, "" }, { ScriptOp::OpenFacilityRecords, "vv" }, { ScriptOp::OpenBerryMixer, "h" },
        { ScriptOp::PlayTvDemo, "" }, { ScriptOp::HostGroupExchange, "" }, { ScriptOp::GetTreatCaseState, "r" },
        { ScriptOp::ViewDressUpPhoto, "hr" }, { ScriptOp::ViewContestPhoto, "hr" }, { ScriptOp::HasDressUpPhoto, "hr" },
        { ScriptOp::HasContestPhoto, "hr" }, { ScriptOp::SetDressUpPhotoTitle, "v" },
    };
    // The fixed start value gives the same streams in each run, so the stream number in a failure
    // message is enough to find it again. Adding a shape changes all of them.
    std::mt19937 random(0x56B);
    auto below = [&random](u32 n) { return static_cast<u32>(random() % n); };
    // The exchange goes online, which this fixture has no network for.
    ScriptCmd_SetTradeExchangeTemplateForTests(&kExchangeInPlace);
    // Without a profile the exchange would be refused each time, and its block would never take
    // part.
    SystemData_SetFirstProfileId(SaveData_GetSystemData(save_), 1);
    test::SetOnlineProfile(save_, 1);
    // A single photo is taken, so the drawn photo numbers lead to both outcomes: the viewer opens
    // for 2 of the dress-up photos, and other numbers are missing.
    DressUpData_GetPhoto(SaveData_GetDressUpData(save_), 2)->magic = DRESS_UP_PHOTO_TAKEN;
    const u32 startBlocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    const u32 startTaskBlocks = Heap_GetBlockCount(HEAP_ID_FIELD_TASKS);
    u32 started = 0;
    for (u32 stream = 0; stream < 2000; ++stream) {
        ScriptBuilder b;
        b.Script();
        // 1 to 12 commands.
        const u32 count = 1 + below(12);
        for (u32 i = 0; i < count; ++i) {
            const Shape &shape = shapes[below(sizeof shapes / sizeof shapes[0])];
            b.Op(shape.op);
            for (const char *operand = shape.operands; *operand != '\0'; ++operand) {
                switch (*operand) {
                case 'b':
                    // Three draws in four stay within 0 to 2, where valid choices are likely, and
                    // the fourth may be any byte. Wild values alone would mostly be refused and
                    // start few screens.
                    b.U8(static_cast<u8>(below(4) == 0 ? below(256) : below(3)));
                    break;
                case 'h':
                case 'v':
                    b.U16(static_cast<u16>(below(4) == 0 ? random() : below(12)));
                    break;
                default:
                    // One of eight variables, 0x4000 to 0x4007, so the results of different
                    // commands often land on each other.
                    b.Var(static_cast<u16>(0x4000 + below(8)));
                    break;
                }
            }
        }
        if (below(4) != 0) {
            b.Op(ScriptOp::End);
        }
        WriteMapScripts(b);
        ScriptManager_Start(&field_, kMapScript, nullptr);
        // 0 to 39 frames. With 0 the run is ended before its first frame, and with the others it
        // may stop in the middle of a screen or of the loop with summaries.
        const int cap = static_cast<int>(below(40));
        for (int frame = 0; frame < cap && FieldSystem_HasTask(&field_); ++frame) {
            // The loop with summaries ends once a menu is cancelled.
            CancellingFrame(static_cast<u32>(frame));
        }
        // Capped runs end from outside once their screen is over (a party
        // menu running for real once B has closed it, a pad once confirmed,
        // a television clip after its 240 frames and wipes).
        for (int frame = 0; frame < 300 && processes_.childProcess != nullptr; ++frame) {
            // This loop runs the screen without Frame, so the script stands still and cannot open
            // a new screen while the present one is being closed.
            test::ReleaseAllInput();
            if (frame % 2 == 0) {
                test::HoldButtons({ SIM_BUTTON_B });
            }
            Input_Update();
            signatureTaps_.Frame(processes_.childProcess);
            if (GlobeApp_GetRunning() != nullptr) {
                SysTask_RunList(SysTask_GetPrintList());
            }
            FieldSystem_RunProcessSlot(&processes_.childProcess);
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        test::ReleaseAllInput();
        // The loop above ran the slot without keeping this up to date. A value left at true would
        // keep the next stream's first screen out of the log.
        hadChild_ = false;
        // Comes once the slot is empty, since the run's block is in use by the screen as long as
        // that is running.
        FieldSystem_EndScriptRun(&field_);
        for (int frame = 0; frame < 80 && FieldSystem_HasTask(&field_); ++frame) {
            CancellingFrame(static_cast<u32>(frame));
        }
        test::ReleaseAllInput();
        ASSERT_FALSE(FieldSystem_HasTask(&field_)) << "stream " << stream;
        ASSERT_EQ(processes_.childProcess, nullptr) << "stream " << stream;
        // Compared after each stream and not once at the end, so a block that is left behind is
        // tied to the stream that lost it.
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), startBlocks) << "stream " << stream;
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), startTaskBlocks) << "stream " << stream;
        // The log is not cleared between streams, so this is the total so far and not the count of
        // one stream.
        started = static_cast<u32>(apps_.size());
    }
    // Guards the test itself: if nearly all commands were refused, the heap checks above would
    // pass without having tested anything.
    EXPECT_GT(started, 1000u) << "most streams started screens";
    ScriptCmd_SetTradeExchangeTemplateForTests(nullptr);
}

} // namespace
