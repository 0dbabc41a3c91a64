// The berry mixer in the real program: a saved game at home with three
// berries and an empty treat case, in front of a person whose script runs
// command 471 and then sets a variable. Continue, talk: the bag opens on
// its berry pocket; A and A choose the berry, which goes into the pot
// (golden); a stroke script circles the pot the way it asks (golden in
// phase 1); the results (golden); A through the waits, and no by the touch
// button beside the question: the map again, two berries left and the
// treat in the case. Then X, the bag, the treat case and Use, the new treat
// to the first creature: the feeding scene while it eats (golden).
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/data/items/item_data.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/minigames/berry_mixer/berry_mixer.h"
#include "game/minigames/treat_demo/treat_demo.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/window/touch_sub_window.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "support/bag_keys.h"
#include "support/berry_mixer_archive.h"
#include "support/creature_builder.h"
#include "support/feeding_scene_data.h"
#include "support/party_menu_data.h"
#include "support/start_menu_data.h"
#include "support/summary_screen_data.h"
#include "support/treat_feeding_keys.h"
#include "support/treat_case_data.h"
#include "support/berry_tag_data.h"
#include "support/game_data_builder.h"
#include "support/scene_field.h"
#include "support/signature_pad_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;
using test::TitleStage;

// The saved game starts on this map, and the "home" stage compares the loaded map's id with it.
constexpr s32 kHome = 415;
// The script variable that tells the return from the mixer apart from the first arrival. The map
// is open and the player free at both times, but only the person's script sets it to 1.
constexpr u16 kAfter = 0x4003;
constexpr u16 kBerry = 149;
constexpr u16 kTreatCaseItem = 440;
constexpr u32 kKind = 25;

// Null until a field exists, so the stage conditions, which are also polled during the opening and
// the title, test it before use.
FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

SaveData *Save()
{
    return Main_GetArgs()->saveData;
}

// The field's child process, but only while that child is the berry mixer's shell. Another
// application running as the child gives null, which is how the "bag" stage knows the mixer's bag
// from the one opened later through the start menu.
const Process *Shell()
{
    FieldSystem *field = Field();
    const Process *child
        = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
    return BerryMixer_GetShell(child) != nullptr ? child : nullptr;
}

// Null whenever no mixing game is running, so each condition below tests it again before reading a
// state.
const BerryMixerGame *Game()
{
    return BerryMixer_GetGame(Shell());
}

// True once the player could act: the map is active, no field task is running, the wipe is over
// and the avatar is free. The order matters, as the null tests must come before the calls that
// take the pointers. A key pressed earlier could be lost to the fade or the script.
bool FieldOpen()
{
    FieldSystem *field = Field();
    PlayerAvatar *avatar = field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && avatar != nullptr && PlayerAvatar_IsFree(avatar);
}

u16 After()
{
    return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Save()), kAfter);
}

// Standard output is buffered when it does not go to a terminal. Flushing around each line puts it
// in the child's output at once, so a run that stops early still shows how far it came.
void Line(const std::string &text)
{
    std::fflush(stdout);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

std::vector<u8> MixerScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    // ReleaseAll near the end undoes this lock. Without it the avatar would not come free and the
    // "back" stage would wait until the frame limit.
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    // The map closes behind a wipe for the mixer, and opens again after.
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT).U16(SCREEN_WIPE_BLACK);
    // The wait has to come before CloseMap, or the map would vanish in the middle of the fade.
    b.Op(ScriptOp::WaitScreenWipe).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::OpenBerryMixer).U16(0);
    b.Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_IN).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe);
    // Set only after the mixer has closed and the fade in has finished, so a value of 1 proves
    // that the script ran past both.
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Writes all the data the run reads. The message banks are gathered in one map and written once,
// after the last bank has been added. The field tree is likewise changed in memory before it is
// written.
void WriteTree()
{
    test::WriteTitleDataTree();
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks[7] = test::BuildMessageBank(std::vector<test::Codes>(113, test::GameText("BAG TEXT")), 7);
    // The entry number is the item id, so there must be one name for each id. Only the two items
    // that the run handles get a name of their own.
    std::vector<test::Codes> names(ITEM_COUNT, test::GameText("ITEM"));
    names[kBerry] = test::GameText("RED BERRY");
    names[kTreatCaseItem] = test::GameText("TREAT CASE");
    banks[392] = test::BuildMessageBank(names, 392);
    banks[391] = test::BuildMessageBank(std::vector<test::Codes>(ITEM_COUNT, test::GameText("ABOUT")), 391);
    banks[395] = test::BuildMessageBank(std::vector<test::Codes>(8, test::GameText("POCKET")), 395);
    test::AddBerryMixerBanks(banks);
    // The start menu, the party menu, the summary, the treat case and the
    // feeding scene, for the treat's way from the bag to the creature.
    banks.merge(test::StartMenuBanks());
    // A map's merge adds only the keys that are not there yet, so the banks assigned above keep
    // their text if a helper brings the same number. The assignments by index replace what was
    // there.
    banks.merge(test::SummaryBanks());
    banks[test::kPartyMenuMessageBank] = test::PartyMenuMessageBank();
    banks.merge(test::TreatCaseBanks());
    banks.merge(test::FeedingSceneBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::FieldDataTree tree = test::HomeFieldDataTree();
    // Script member 0 becomes the mixer script, which still begins with the usual home scripts.
    test::PlaceMember(tree.scripts, 0, MixerScript());
    test::AddStartMenuScripts(tree);
    test::WriteFieldDataTree(tree);
    test::WriteStartMenuIconArchive();
    test::WritePartyMenuGraphics();
    test::WritePartyMenuSprites();
    test::WriteSummaryGraphics();
    test::WriteSummarySprites();
    test::WriteSummaryKindData();
    test::WriteSummaryPictures({ kKind });
    test::WriteTreatCaseGraphics();
    test::WriteFeedingSceneArchive();
    // Start from a plain record for each item, then replace those whose pocket matters: the
    // berries here and the treat case below.
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
    for (u32 i = 0; i < BERRY_COUNT; i++) {
        items[static_cast<u32>(Berry_GetItemId(i))] = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_BERRIES } });
    }
    const u32 caseMember = ItemTable_GetValue(kTreatCaseItem, ITEM_TABLE_DATA_MEMBER);
    // The item table decides which member holds the treat case's record, and that may lie past the
    // last item. With N records and member N, the list grows to N + 1, and the gap is filled with
    // plain records.
    if (items.size() <= caseMember) {
        items.resize(caseMember + 1, test::ItemRecord({}));
    }
    items[caseMember] = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 },
        { ITEM_PARAM_REGISTRABLE, 1 }, { ITEM_PARAM_FIELD_USE, 9 } });
    test::WriteGameArchive(15, items);
    test::WriteBerryRecords({ { 0, { 0, 0, { 20, 10, 0, 0, 0 }, 25 } } });
    test::WriteBerryMixerArchive();
    test::WriteBerryTagArchive();
    test::WriteTreatPictureArchive();
    test::WriteTouchPanelArchive();
}

// Round the pot at radius 56, a turn every 13 frames, the way it asks.
void Stir()
{
    // The angle and the pen state are static because the function runs once per frame and the
    // stroke must carry on from where the last frame left it.
    static double angle;
    static bool down;
    const BerryMixerGame *game = Game();
    // State 7 is the stirring. Before it there is nothing to do, and after it the pen has to be
    // lifted once.
    if (game == nullptr || game->state != 7) {
        if (down && game != nullptr && game->state > 7) {
            // The pen lifts once the stirring is over.
            test::PressOnce({});
            down = false;
        }
        return;
    }
    // One step is 2 * pi / 13, about 0.483 radians. The direction is read anew each frame, so the
    // stroke turns round as soon as the pot asks for the other way.
    angle += (game->shared.players[0].stir.direction == 0 ? 1 : -1) * 2 * 3.14159265358979 / 13;
    // The circle stays within x 72 to 184 and y 40 to 152, so the casts never see a negative
    // number. From angle 0, the first step in direction 0 gives 128 + 49.59 and 96 + 26.02, cut to
    // (177, 122).
    const u16 x = static_cast<u16>(128 + 56 * std::cos(angle));
    const u16 y = static_cast<u16>(96 + 56 * std::sin(angle));
    if (!down) {
        // The pen goes down once and is then only moved, as a new touch on each frame would not be
        // one stroke. The length of 1900 is more than the 1800 frames that three untouched phases
        // of 600 last.
        test::TouchOnce(x, y, 1900);
        down = true;
    }
    test::TouchMoveTo(x, y);
}

// Back on the map: the bag's treat case, Use, the newest treat to the
// first creature.
bool sFeeding;

void Feed()
{
    // Both key scripts are static, as they remember how far they have come from one frame to the
    // next.
    static test::BagKeys bag { kTreatCaseItem, BAG_COMMAND_USE };
    static test::TreatFeedingKeys feeding(std::vector<std::vector<SimButton>> { { SIM_BUTTON_A, SIM_BUTTON_A } });
    // The flag keeps this from steering the mixer's own bag, which the stages drive themselves. It
    // goes up only when the start menu is about to open the second bag.
    if (!sFeeding || Field() == nullptr || Field()->processBlock == nullptr) {
        return;
    }
    const Process *child = Field()->processBlock->childProcess;
    std::vector<SimButton> keys;
    // The feeding application is known by its main function and is asked first; the bag gets its
    // keys only when feeding is not the child process.
    if (child != nullptr && child->steps.main == TreatFeedingFlowApp.main) {
        keys = feeding.Next(child);
    } else if (BagApp_GetRunning() != nullptr) {
        keys = bag.Next();
    }
    // An empty list means that the key script is waiting, so nothing is pressed in this frame.
    if (!keys.empty()) {
        test::PressOnce(keys);
    }
}

// Looks for the start menu in the chain of field tasks, from the current one up through its
// parents, since a task may have been started on top of it. The environment may be cast to
// StartMenu only after the function has matched.
bool StartMenuOpen()
{
    for (FieldTask *task = Field() != nullptr ? Field()->task : nullptr; task != nullptr; task = task->parent) {
        if (task->function == StartMenu_RunTask) {
            return static_cast<const StartMenu *>(task->env)->state == 1 && ScreenWipe_IsDone();
        }
    }
    return false;
}

TEST(BerryMixerDemo, TheCommandTheBagABerryThePotAndTheTreatInTheCase)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 9000;
    options.timeoutSeconds = 300;
    // The touch no comes past the 2,048th frame.
    options.pxiChannel = true;
    options.writeTree = WriteTree;
    options.beforeStart = [] {
        test::WriteSavedGame(kHome, -1, 2, 4, 0, [](SaveData *save) {
            // Three berries, so that taking one for the pot leaves two, a count that differs from
            // both the start and an empty pocket.
            Bag_TryAddItem(SaveData_GetBag(save), kBerry, 3, HEAP_ID_APPLICATION);
            Bag_TryAddItem(SaveData_GetBag(save), kTreatCaseItem, 1, HEAP_ID_APPLICATION);
            TreatCase_Init(SaveData_GetTreatCase(save));
            // The species must be one whose picture WriteTree has written, so both use the same
            // constant.
            CreatureRecord creature = test::MakeCreature({ .species = kKind, .personality = 0 });
            Party_AddCreature(SaveData_GetParty(save), &creature);
            VarsFlags *vars = SaveData_GetVarsFlags(save);
            *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
            // The bag has to be among the start menu's entries, because the last stages reach the
            // treat case through it.
            VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
        });
    };
    // These run beside the stages on every frame. Each returns at once outside its own part of the
    // run, so the stages only have to wait for results.
    options.everyFrame = [] {
        Stir();
        Feed();
    };
    // Each stage has a name, a condition to wait for and an action to take when it holds. Their
    // order carries meaning: "home" and "back" both wait for an open map, and the keys of one
    // stage bring about the next.
    const std::vector<TitleStage> stages = {
        { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", [] { return test::IsShowing(MainMenuApp); }, [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "home", [] { return FieldOpen() && Field()->location->mapId == kHome; }, [] {
             Line("home berries " + std::to_string(Bag_GetItemQuantity(SaveData_GetBag(Save()), kBerry, HEAP_ID_FIELD)));
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "bag", [] {
             BagApp *app = BagApp_GetRunning();
             return Shell() != nullptr && app != nullptr && app->state == BagApp_ListStateOfMode(app)
                 && ScreenWipe_IsDone();
         },
            [] {
                Line("bag pocket " + std::to_string(BagApp_CurrentPocketId(BagApp_GetRunning())));
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "menu", [] {
             // After A on the berry the bag leaves its list state and fills the command list. Both
             // are tested, so that A is not pressed again while the list still has the input.
             BagApp *app = BagApp_GetRunning();
             return app != nullptr && app->commandCount > 0 && app->state != BagApp_ListStateOfMode(app);
         },
            [] {
                BagApp *app = BagApp_GetRunning();
                // The A below takes the command under the cursor, which is the first one, so the
                // run relies on this being the choose command.
                Line("first command is choose " + std::to_string(app->commands[0] == BAG_COMMAND_CHOOSE));
                // The same pot on every run: the direction changes draw from it.
                RandomMT_Init(5489);
                // Seeding at this point, just before the game starts, also discards whatever the
                // title, the field and the bag have drawn, so their length cannot change the pot.
                Random_SetSeed(0x206);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "drop", [] { return Game() != nullptr && Game()->state == 6 && Game()->dropFrame >= 36; }, [] {
             // Printed while the berry is still falling: the bag must already be down to two,
             // which shows that the berry is taken before the stirring and not at the end.
             Line("in the pot " + std::to_string(Game()->shared.start.berries[0]) + ", berries left "
                 + std::to_string(Bag_GetItemQuantity(SaveData_GetBag(Save()), kBerry, HEAP_ID_FIELD)));
             test::CompareScreenWithGolden(__FILE__, "berry_mixer_demo_drop.png");
         },
            1 },
        { "phase 1", [] {
             // Waiting for more than 60 frames of the phase puts the picture well into the
             // turning, after the change from phase 0.
             return Game() != nullptr && Game()->shared.players[0].stir.phase == 1
                 && Game()->shared.play.phaseFrames > 60;
         },
            [] { test::CompareScreenWithGolden(__FILE__, "berry_mixer_demo_phase1.png"); }, 1 },
        { "results", [] { return Game() != nullptr && Game()->state == 10 && Game()->subState == 2; }, [] {
             const MixerResults &r = Game()->shared.results;
             Line("results kind " + std::to_string(r.kind) + " spills " + std::to_string(r.spills));
             test::CompareScreenWithGolden(__FILE__, "berry_mixer_demo_results.png");
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "stored", [] { return Game() != nullptr && Game()->state == 10 && Game()->subState == 3; },
            [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "question", [] { return Game() != nullptr && Game()->state == 10 && Game()->subState == 4; },
            [] {
                // Written as 0 or 1, and the pointer is tested before the state behind it. The
                // check at the end wants 1.
                Line("buttons shown " + std::to_string(Game()->screen.yesNo != nullptr && Game()->screen.yesNo->state != 0));
                // No, by touch: the lower of the two buttons.
                test::TouchOnce(216, 120, 3);
            } },
        { "back", [] { return FieldOpen() && After() == 1; }, [] {
             const TreatCase *treats = SaveData_GetTreatCase(Save());
             Line("back: treats " + std::to_string(TreatCase_CountTreats(treats)) + " kind "
                 + std::to_string(treats->treats[0].kind) + " berries "
                 + std::to_string(Bag_GetItemQuantity(SaveData_GetBag(Save()), kBerry, HEAP_ID_FIELD)));
             // The cursor is placed on the bag before X opens the menu, so a single A in the next
             // stage selects it.
             Field()->startMenuCursor = START_MENU_BAG;
             test::PressOnce({ SIM_BUTTON_X });
         } },
        { "start menu", StartMenuOpen, [] {
             // Raised before the A that opens the bag, so Feed is ready for the bag's first frame.
             sFeeding = true;
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "eating", [] {
             const TreatDemoScene *scene = TreatDemo_GetRunning();
             return scene != nullptr && scene->step == 0 && scene->frame >= 14 && ScreenWipe_IsDone();
         },
            [] {
                Line("eating kind " + std::to_string(SaveData_GetTreatCase(Save())->treats[0].kind));
                test::CompareScreenWithGolden(__FILE__, "berry_mixer_demo_feeding.png");
            },
            1 },
    };
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    // The line end belongs to each text, so a count such as 3 cannot be matched by the start of a
    // longer number.
    for (const char *line : { "home berries 3\n", "first command is choose 1\n", "in the pot 149, berries left 2\n",
             "buttons shown 1\n" }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    EXPECT_NE(out.find("back: treats 1 kind "), std::string::npos) << out;
    // The space in front and the line end after leave only the "back" line to match: "home berries
    // 3" has another number, and the drop line says "berries left 2".
    EXPECT_NE(out.find(" berries 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("eating kind "), std::string::npos) << out;
    for (const char *golden : { "berry_mixer_demo_drop.png", "berry_mixer_demo_phase1.png",
             "berry_mixer_demo_results.png", "berry_mixer_demo_feeding.png" }) {
        // A picture counts only if its comparison reported 0. A stage that was never reached
        // prints no such line, so it fails here as well.
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
