// The main road played through the real game's main over the play data tree
// (support/play_data_tree.h), with the window: a new game from the title,
// home, the walk across the border onto the route, the person's message and
// gift, the trainer who sees the player and fights, a wild encounter in the
// grass, saving from the start menu, a soft reset and Continue at the saved
// place with the same party. One list of steps; later subsystems add theirs
// (the battles themselves, the screens, the link) where they belong.
#include "game/battle/battle_app.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/menu/start_menu.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field/windows/area_name_popup.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe.h"
#include "game/graphics/window.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/new_game.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "support/play_data_tree.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

constexpr u32 kSeed = 23;
constexpr s32 kUp = 0;

FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

PlayerAvatar *Avatar()
{
    return Field() != nullptr ? FieldSystem_GetPlayerAvatar(Field()) : nullptr;
}

// The map is up, no field task runs and the player may move.
bool FieldOpen()
{
    FieldSystem *field = Field();
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && Avatar() != nullptr && PlayerAvatar_IsFree(Avatar());
}

s32 PlayerX()
{
    return Avatar() != nullptr ? PlayerAvatar_GetX(Avatar()) : -1;
}

SaveData *Save()
{
    return Main_GetArgs()->saveData;
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

std::function<bool()> IntroMessage(const char *text)
{
    const u32 letters = static_cast<u32>(std::strlen(text));
    return [letters] {
        static u32 last;
        const u32 n = test::MessageWindowLetters();
        const bool settled = n == letters && n == last;
        last = n;
        return settled && test::IsShowing(NewGame_ProcessTemplate);
    };
}

// Holds the key while the player is short of x and the walk may go on.
std::function<void()> WalkRightTo(s32 x, std::function<bool()> goOn = [] { return true; })
{
    return [x, goOn] {
        if (PlayerX() < x && goOn()) {
            test::PressOnce({ SIM_BUTTON_RIGHT });
        }
    };
}

std::function<bool()> StandingAt(s32 x)
{
    return [x] { return FieldOpen() && PlayerX() == x; };
}

void Seed()
{
    Random_SetSeed(kSeed);
    RandomMT_Init(kSeed);
}

// Letters of the field's message box on its first text row.
u32 MessageBoxLetters()
{
    FieldSystem *field = Field();
    if (field == nullptr || ScriptManager_GetCurrent(field) == nullptr) {
        return 0;
    }
    const auto *box = static_cast<const Window *>(ScriptManager_GetField(field, SCRIPT_FIELD_MESSAGE_WINDOW));
    if (box == nullptr || box->pixels == nullptr) {
        return 0;
    }
    return test::CountWindowLetters(static_cast<const u8 *>(box->pixels), box->width, 0);
}

// A message printed to its end: letters that stay the same frame to frame.
bool MessageShown()
{
    static u32 last;
    const u32 n = MessageBoxLetters();
    const bool settled = n != 0 && n == last;
    last = n;
    return settled;
}

StartMenu *Menu()
{
    FieldSystem *field = Field();
    for (FieldTask *task = field != nullptr ? field->task : nullptr; task != nullptr; task = task->parent) {
        if (task->function == StartMenu_RunTask) {
            return static_cast<StartMenu *>(task->env);
        }
    }
    return nullptr;
}

bool MenuOn(u8 entry)
{
    const StartMenu *menu = Menu();
    return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone() && menu->entries[menu->cursorRow] == entry;
}

std::string Party()
{
    const ::Party *party = SaveData_GetParty(Save());
    std::string text = "party " + std::to_string(Party_GetCount(party));
    for (u32 i = 0; i < Party_GetCount(party); ++i) {
        const CreatureRecord *creature = Party_GetCreature(party, i);
        text += " " + std::to_string(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr)) + "/"
            + std::to_string(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr)) + " hp "
            + std::to_string(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr)) + "/"
            + std::to_string(Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr));
    }
    return text;
}

std::string Place()
{
    const Location *at = Field()->location;
    return std::to_string(at->mapId) + " " + std::to_string(at->x) + "," + std::to_string(at->z);
}

u16 Var(u16 id)
{
    return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Save()), id);
}

// What a step found, as one line the test reads back.
void Report(const std::string &what)
{
    const AreaNamePopup *banner = FieldSystem_GetAreaNamePopup(Field());
    const s32 place = banner != nullptr && AreaNamePopup_IsActive(banner) ? AreaNamePopup_GetPlaceNameId(banner) : -1;
    std::printf("%s: %s, music %u, %s, entered %u, set-up %u, banner %d\n", what.c_str(), Place().c_str(),
        Sound_GetCurrentBgm(), Party().c_str(), Var(test::kPlayEnteredVar), Var(test::kPlaySetUpVar), place);
}

// What the battle application was handed, as a battle starts.
void PrintSetup(const BattleSetup *setup)
{
    const ::Party *opponents = setup->parties[1];
    const CreatureRecord *first = opponents != nullptr && Party_GetCount(opponents) > 0
        ? Party_GetCreature(opponents, 0)
        : nullptr;
    std::printf("battle type %u, trainer %u, map %u, opponent %u/%u\n", setup->battleType, setup->trainerIds[1],
        setup->mapId, first != nullptr ? Creature_GetValue(first, CREATURE_VALUE_SPECIES, nullptr) : 0,
        first != nullptr ? Creature_GetValue(first, CREATURE_VALUE_LEVEL, nullptr) : 0);
}

// The turns a battle took, as it ends: its controller steps, the count of
// turns (step 12 starts the next) and fights (step 13), and its last steps.
void PrintTurns()
{
    const BattleStepTrace *trace = BattleController_GetStepTrace();
    const std::vector<u8> steps(trace->steps, trace->steps + trace->count);
    std::string first;
    for (size_t i = 0; i < steps.size() && i < 7; ++i) {
        first += (i > 0 ? " " : "") + std::to_string(steps[i]);
    }
    std::string last;
    for (size_t i = steps.size() >= 3 ? steps.size() - 3 : 0; i < steps.size(); ++i) {
        last += (last.empty() ? "" : " ") + std::to_string(steps[i]);
    }
    std::printf("battle steps %zu, turns %td, fights %td, first %s, last %s\n", steps.size(),
        std::count(steps.begin(), steps.end(), 12) + 1, std::count(steps.begin(), steps.end(), 13), first.c_str(),
        last.c_str());
}

// Every frame: a battle application seen for the first time prints its
// setup; one gone prints the turns it took.
void WatchBattles()
{
    static const void *running;
    const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
    const Process *process = block != nullptr ? block->childProcess : nullptr;
    const void *battle = process != nullptr && process->steps.main == BattleApp_Main ? process->args : nullptr;
    if (battle == running) {
        return;
    }
    if (running != nullptr) {
        PrintTurns();
    }
    running = battle;
    if (battle != nullptr) {
        BattleController_ResetStepTrace();
        PrintSetup(static_cast<const BattleSetup *>(battle));
    }
}

std::string ObjectPlace(u16 localId)
{
    auto *objects = static_cast<MapObjectManager *>(Field()->mapObjectManager);
    const MapObject *object = objects != nullptr ? MapObjectManager_FindByLocalId(objects, localId) : nullptr;
    return object != nullptr ? std::to_string(object->x) + "," + std::to_string(object->z) : "none";
}

// The steps in the order a player takes them. A step waits until its
// check holds (walking the player meanwhile where it says), then acts.
std::vector<TitleStage> MainRoad()
{
    return {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "new game", Showing(MainMenuApp), Press({ SIM_BUTTON_A }) },
        { "welcome", IntroMessage(test::kIntroTexts[0]), Press({ SIM_BUTTON_A }), 10 },
        { "question", IntroMessage(test::kIntroTexts[1]), [] {
             Seed();
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "home", [] { return FieldOpen() && Field()->location->mapId == static_cast<s32>(test::kPlayHomeMap); },
            [] { Report("home"); } },
        { "border", StandingAt(test::kPlayBorderX + 1), [] {
             Report("border");
             test::CompareScreenWithGolden(__FILE__, "border.png");
         },
            2, WalkRightTo(test::kPlayBorderX + 1) },
        { "at the person", StandingAt(test::kPlayPersonX), [] {
             Report("at the person");
             test::PressOnce({ SIM_BUTTON_UP });
         },
            2,
            WalkRightTo(test::kPlayPersonX) },
        { "facing the person", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kUp; },
            Press({ SIM_BUTTON_A }) },
        { "message", MessageShown, [] {
             std::printf("message letters %u\n", MessageBoxLetters());
             test::CompareScreenWithGolden(__FILE__, "message.png");
             test::PressOnce({ SIM_BUTTON_A });
         },
            20 },
        { "gift", [] { return FieldOpen() && Party_GetCount(SaveData_GetParty(Save())) > 0; },
            [] { Report("gift"); } },
        // Walking on east: the trainer's sight takes the player over.
        { "trainer's words", MessageShown, [] {
             std::printf("trainer letters %u\n", MessageBoxLetters());
             test::PressOnce({ SIM_BUTTON_A });
         },
            20, WalkRightTo(test::kPlayTrainerX) },
        { "trainer battle", [] { return BattleApp_CountStarts(false) == 1; }, [] { Report("trainer battle"); }, 1 },
        { "after the trainer", FieldOpen, [] {
             std::printf("trainer defeated %d, won %u, at %s\n",
                 FieldSystem_CheckTrainerFlag(Field(), test::kPlayTrainerId), Var(test::kPlayTrainerWonVar),
                 ObjectPlace(2).c_str());
             Report("after the trainer");
         } },
        { "wild battle", [] { return BattleApp_CountStarts(false) == 2; }, [] { Report("wild battle"); }, 1,
            WalkRightTo(test::kPlayGrassLastX, [] { return BattleApp_CountStarts(false) == 1; }) },
        { "after the wild battle", FieldOpen, Press({ SIM_BUTTON_X }) },
        { "save entry", [] { return MenuOn(START_MENU_SAVE); }, Press({ SIM_BUTTON_A }), 4, [] {
             const StartMenu *menu = Menu();
             if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] != START_MENU_SAVE && Field() != nullptr) {
                 test::PressOnce({ SIM_BUTTON_DOWN });
             }
         } },
        { "saved", [] { return FieldOpen() && Menu() == nullptr && Var(test::kPlaySavedVar) != 0; }, [] {
             std::printf("save result %u\n", Var(test::kPlaySavedVar));
             Report("saved");
             test::HoldFor({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT }, 4);
         },
            4, nullptr, true },
        // The program starts again.
        { "opening again", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title again", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "continue", Showing(MainMenuApp), [] {
             std::printf("exists %u\n", SaveData_Exists(Save()));
             Seed();
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "continued", FieldOpen, [] {
             Report("continued");
             test::CompareScreenWithGolden(__FILE__, "reopened_map.png");
         } },
    };
}

// The line of a step's report from "what: " to its end.
std::string Line(const std::string &out, const std::string &what)
{
    const size_t at = out.find(what + ": ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// Each piece must be in the step's line.
void ExpectLine(const std::string &out, const std::string &what, const std::vector<std::string> &pieces)
{
    const std::string line = Line(out, what);
    ASSERT_FALSE(line.empty()) << what << "\n" << out;
    for (const std::string &piece : pieces) {
        // A piece ending in a space names the start of a field.
        const bool start = !piece.empty() && piece.back() == ' ';
        EXPECT_NE((line + ",").find(start ? piece : piece + ","), std::string::npos) << piece << "\n" << line;
    }
}

// The place and the party of a step's line.
std::string PlaceAndParty(const std::string &line)
{
    const size_t place = line.find(": ") + 2;
    const size_t music = line.find(", music");
    const size_t party = line.find(", party");
    if (music == std::string::npos || party == std::string::npos) {
        return line;
    }
    return line.substr(place, music - place) + line.substr(party, line.find(", entered") - party);
}

// The battle printed from `from` on took its turns through the turn
// controller, opened on sub-script 0 and ended through the end script.
void ExpectTurns(const std::string &out, size_t from, const std::string &turns)
{
    const size_t at = out.find("battle steps ", from);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(line.find(", " + turns + ", first 0 1 21 "), std::string::npos) << line;
    EXPECT_NE(line.find(", last 21 43 44"), std::string::npos) << line;
}

// The HP and the maximum of the first creature in a step's line.
std::pair<u32, u32> FirstHp(const std::string &line)
{
    u32 hp = 0;
    u32 maximum = 0;
    const size_t at = line.find(" hp ");
    if (at == std::string::npos || std::sscanf(line.c_str() + at, " hp %u/%u", &hp, &maximum) != 2) {
        ADD_FAILURE() << "no HP in " << line;
    }
    return { hp, maximum };
}

TEST(PlayThroughLong, TheMainRoadFromTheTitleToAContinuedGameOfTheSameParty)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.writeTree = test::WritePlayDataTree;
    options.maxFrames = 6000;
    options.timeoutSeconds = 400;
    options.everyFrame = WatchBattles;
    const test::ChildResult child = test::RunTitleScript(options, MainRoad());
    const std::string &out = child.output;
    ASSERT_EQ(child.exitCode, 0) << out;
    EXPECT_NE(out.find("restarted as zul-title\n"), std::string::npos) << out;

    const std::string home = "music " + std::to_string(test::kPlayHomeMusic);
    const std::string route = "music " + std::to_string(test::kPlayRouteMusic);
    const std::string gift = "party 1 " + std::to_string(test::kPlayGiftKind) + "/" + std::to_string(test::kPlayGiftLevel)
        + " hp ";
    ExpectLine(out, "home", { "home: 415 4,6", home, "party 0", "entered 0", "set-up 0", "banner -1" });
    // Across the border: the route's place name, its map-entered script (not
    // its set-up, which runs when a map opens); the music fades over.
    ExpectLine(out, "border", { "border: 412 33,6", "entered 1", "set-up 0", "banner 5" });
    ExpectLine(out, "at the person", { "at the person: 412 40,6", route, "entered 1" });
    const std::string letters = "message letters " + std::to_string(std::strlen(test::kPlayPersonText)) + "\n";
    EXPECT_NE(out.find(letters), std::string::npos) << out;
    ExpectLine(out, "gift", { "gift: 412 40,6", gift });

    // The trainer walked up to the player on its column and fought with its
    // own music; the battle is fought on the demonstration's scripts: the
    // player's creature hits first and takes the answer, the trainer's
    // creature faints on turn 2 and the battle is won (result 1, "won 1");
    // the field reopens with the route's music and runs the route's set-up
    // again.
    ExpectLine(out, "trainer battle", { "trainer battle: 412 48,6", gift });
    EXPECT_EQ(Line(out, "trainer battle").find(route + ","), std::string::npos) << out;
    const std::string words = "trainer letters " + std::to_string(std::strlen(test::kPlayTrainerText)) + "\n";
    EXPECT_NE(out.find(words), std::string::npos) << out;
    const std::string trainerBattle = "battle type 1, trainer 2, map 412, opponent "
        + std::to_string(test::kPlayTrainerKind) + "/" + std::to_string(test::kPlayTrainerKindLevel) + "\n";
    const size_t trainerAt = out.find(trainerBattle);
    ASSERT_NE(trainerAt, std::string::npos) << out;
    ExpectTurns(out, trainerAt, "turns 2, fights 3");
    const std::string walkedUp = "trainer defeated 1, won 1, at " + std::to_string(test::kPlayTrainerX) + ","
        + std::to_string(test::kPlayRowZ - 1) + "\n";
    EXPECT_NE(out.find(walkedUp), std::string::npos) << out;
    ExpectLine(out, "after the trainer", { "after the trainer: 412 48,6", route, "entered 1", "set-up 1" });
    // The wild encounter came on a grass tile (the trainer battle's random
    // draws decide which).
    const std::string wild = Line(out, "wild battle");
    ASSERT_FALSE(wild.empty()) << out;
    const s32 wildX = std::stoi(wild.substr(wild.find(' ', 14) + 1));
    EXPECT_GE(wildX, test::kPlayGrassFirstX) << wild;
    EXPECT_LE(wildX, test::kPlayGrassLastX) << wild;
    EXPECT_NE(wild.find(",6, music"), std::string::npos) << wild;
    // A creature of the route's table: slot i holds kind 10 + i at level 3 + i.
    const size_t battle = out.find("battle type 0, trainer 0, map 412, opponent ");
    ASSERT_NE(battle, std::string::npos) << out;
    u32 kind = 0;
    u32 level = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + battle, "battle type 0, trainer 0, map 412, opponent %u/%u", &kind, &level), 2);
    EXPECT_GE(kind, test::kPlayGrassFirstKind);
    EXPECT_LT(kind, test::kPlayGrassFirstKind + 12);
    EXPECT_EQ(level, kind - test::kPlayGrassFirstKind + 3);
    // Wild battles stay flow-only: three turns, the fifth action wins.
    ExpectTurns(out, battle, "turns 3, fights 5");

    EXPECT_NE(out.find("save result 1\n"), std::string::npos) << out;
    ExpectLine(out, "saved", { route, gift, "set-up 2" });
    EXPECT_NE(out.find("exists 1\n"), std::string::npos) << out;
    // Continue: the saved place and party, the route's music, its set-up run
    // as its map opened.
    ExpectLine(out, "continued", { route, "entered 1", "set-up 3" });
    EXPECT_EQ(PlaceAndParty(Line(out, "continued")), PlaceAndParty(Line(out, "saved"))) << out;
    // The HP the trainer battle left (written back by the battle) is the
    // saved and the continued party's.
    const std::pair<u32, u32> full = FirstHp(Line(out, "gift"));
    const std::pair<u32, u32> left = FirstHp(Line(out, "after the trainer"));
    EXPECT_EQ(full.first, full.second);
    EXPECT_GT(left.first, 0u);
    EXPECT_LT(left.first, full.first) << "the trainer's creature hit back";
    EXPECT_EQ(FirstHp(Line(out, "saved")), left);
    EXPECT_EQ(FirstHp(Line(out, "continued")), left);

    for (const char *golden : { "border.png", "message.png", "reopened_map.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
