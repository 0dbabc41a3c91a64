// The main road played through the real game's main over the play data tree
// (support/play_data_tree.h), with the window: a new game from the title,
// home, the walk across the border onto the route, the person's message and
// gift of two creatures, the trainer who sees the player and fights (the
// player switches to the second creature by the battle party list; the
// winners' experience grows), a wild encounter in the grass that the player runs from (the
// first attempt fails), a second one caught with a ball chosen by keys in
// the battle bag, a tutor's relearner and a party egg hatched and named,
// the clerk's shops, records, phrase question and trade, the treat case, a
// contest's timed dressing, the story cutscene, the creature index from the
// start menu (its list, an entry's text and size tabs, a search by name
// group), saving from the start menu, a soft reset and Continue at the saved place
// with the same party; after the battle room a side trip with the explorer
// kit down to the underground (the radar shown) and back. One list of
// steps; later subsystems add theirs (the battles themselves, the screens,
// the link) where they belong.
#include "game/creature_index/entry/new_entry_display.h"
#include "base/hlx_identity.h"
#include "base/hlx_init.h"
#include "support/facility_b_screen_keys.h"
#include "support/firmware_image.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/display.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/creature_index/index_app.h"
#include "game/creature_index/index_modules.h"
#include "game/creature_index/search/index_search.h"
#include "game/creature_index/index_shared.h"
#include "game/battle/bag/bag_internal.h"
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/party_lineup.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/battle/engine/battle_tasks.h"
#include "support/acting_panel_driver.h"
#include "support/treat_case_data.h"
#include "support/treat_feeding_keys.h"
#include "support/contest_data.h"
#include "support/display_log.h"
#include "support/dress_up_data.h"
#include "game/battle/engine/turn_controller.h"
#include "game/battle/link_screens/team_intro.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/button_cursor.h"
#include "game/battle/party_list/party_list_internal.h"
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_met.h"
#include "game/field/map/map_header.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/contests/contest.h"
#include "game/contests/acting_round.h"
#include "game/contests/results_screen.h"
#include "game/contests/visual_round.h"
#include "game/dress_up/contest_studio.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/menu/friend_registration.h"
#include "game/field/menu/start_menu.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field/windows/area_name_popup.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_watch.h"
#include "game/watch/watch_device.h"
#include "game/watch/creatures/creature_applets.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/records/system_data.h"
#include "reg/reg_memory.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/move_animation/move_anim.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/facility_records/facility_records.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/menu_screens/options/options_screen.h"
#include "game/menu_screens/shop/shop.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/capsule_editor/capsule_editor_internal.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/summary/summary_screen_internal.h"
#include "game/field_events/encounters/wild_encounter.h"
#include "game/scenes/egg_hatch/egg_hatch_scene.h"
#include "game/scenes/egg_hatch/egg_hatch_screen.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/story_cutscene/story_cutscene_internal.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/link_rooms/battle_table.h"
#include "game/link/drawing/drawing_board.h"
#include "game/link/link_apps.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "game/link/wireless_icon.h"
#include "game/system/frame/top_screen.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_screen.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/underground/menus/underground_menu.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/party_screens/naming/naming_screen_internal.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/system/records/misc_data.h"
#include "game/data/records/share_profile.h"
#include "game/title/main_menu.h"
#include "game/title/new_game.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "port/port_config.h"
#include "reg/reg_input.h"
#include "support/bag_choice.h"
#include "support/battle_room_map.h"
#include "support/bag_keys.h"
#include "support/battle_demo_data.h"
#include "support/host_clock.h"
#include "support/message_bank_builder.h"
#include "support/naming_typing.h"
#include "support/phrase_input_keys.h"
#include "support/phrase_word_data.h"
#include "support/online_user_record_data.h"
#include "game/link/comm.h"
#include "game/online_club/club_match_app.h"
#include "game/online_club/online_club_session.h"
#include "game/plaza_lobby/attractions/lobby_board.h"
#include "game/plaza_lobby/attractions/news_board.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_app.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "support/play_data_tree.h"
#include "support/plaza_play_data.h"
#include "support/plaza_online_service.h"
#include "game/link/comm_helpers.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "game/online/online_match.h"
#include "support/save_fixture.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"
#include "support/battle_room_partner.h"
#include "support/link_seam.h"
#include "support/trade_partner.h"
#include "support/underground_dig_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The main menu's list window: its first tile, width and rows of 16
// pixels; a row is in use when some pixel of it is not the fill colour.
constexpr u32 kMainMenuTile = 1;
constexpr u32 kMainMenuWidth = 14;
constexpr u32 kMainMenuMaxRows = 3;

u32 MainMenuRows()
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    if (chars == nullptr) {
        return 0;
    }
    u32 rows = 0;
    for (u32 row = 0; row < kMainMenuMaxRows; row++) {
        bool ink = false;
        for (u32 y = row * 16; y < row * 16 + 16 && !ink; y++) {
            for (u32 x = 0; x < kMainMenuWidth * 8 && !ink; x++) {
                const u32 tile = kMainMenuTile + (y / 8) * kMainMenuWidth + x / 8;
                const u8 pair = chars[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
                const u8 pixel = (x & 1) ? pair >> 4 : pair & 15;
                ink = pixel != 0 && pixel != 15;
            }
        }
        rows += ink ? 1 : 0;
    }
    return rows;
}

using test::TitleStage;

// The game's seed as the new game starts and again after the trainer: the
// road below (the wild encounters, the failed escape) is the one it gives
// with the trainer battle's length as the trainer AI program plays it.
constexpr u32 kSeed = 5;
constexpr s32 kUp = 0;
constexpr s32 kDown = 1;
constexpr s32 kLeft = 2;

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

// The summary screen takes input on the page.
bool SummaryOnPage(u32 page)
{
    const FieldSystem *field = Field();
    const Process *child = field != nullptr ? field->processBlock->childProcess : nullptr;
    if (child == nullptr || child->steps.main != SummaryScreen_ProcessTemplate.main || child->data == nullptr
        || child->subState != SUMMARY_STATE_PAGES || !ScreenWipe_IsDone()) {
        return false;
    }
    return static_cast<const SummaryScreen *>(child->data)->page == page;
}

// The party menu runs for real in the state.
const PartyMenu *PartyMenuIn(u32 state)
{
    FieldSystem *field = Field();
    const Process *child = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess
                                                                              : nullptr;
    if (child == nullptr || child->steps.main != PartyMenu_ProcessTemplate.main || child->data == nullptr
        || child->subState != state) {
        return nullptr;
    }
    return static_cast<const PartyMenu *>(child->data);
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

// The gift creature's, wherever a switch has put it.
u32 FirstExperience()
{
    const ::Party *party = SaveData_GetParty(Save());
    for (u32 i = 0; i < Party_GetCount(party); ++i) {
        const CreatureRecord *creature = Party_GetCreature(party, i);
        const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
        if (kind == test::kPlayGiftKind || kind == test::kPlayEvolvedKind) {
            return Creature_GetValue(creature, CREATURE_VALUE_EXPERIENCE, nullptr);
        }
    }
    return 0;
}

u32 Money()
{
    return TrainerInfo_GetMoney(SaveData_GetTrainerInfo(Save()));
}

// The ball the player throws: the sure one, so that the catch does not
// hang on the seed.
constexpr u32 kBall = 1;
constexpr u32 kBallPocketButton = 2;
constexpr u32 kRun = 4;
// Attempts at 30 more each: the odds pass 255 by the ninth.
constexpr int kMostRuns = 9;
// The frames a battle's opening takes once its screens are up: the flash,
// then the wait before the trainers or the wild creature slide in.
constexpr int kOpeningFrames = 80;

u32 Balls()
{
    return Bag_GetItemQuantity(SaveData_GetBag(Save()), kBall, HEAP_ID_APPLICATION);
}

// The storage box the field runs, or null.
StorageBoxApp *Box()
{
    FieldSystem *field = Field();
    const Process *child = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess
                                                                              : nullptr;
    if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<StorageBoxApp *>(child->data);
}

// The box takes keys, showing that box with the cursor in that area.
std::function<bool()> BoxIdle(u32 box, u32 area)
{
    return [box, area] {
        const StorageBoxApp *app = Box();
        return app != nullptr && app->subHandler == nullptr && app->areaStep == 0
            && BoxDisplay_AreAllTasksDone(app->display) != 0 && ScreenWipe_IsDone()
            && StorageBox_GetShownBox(app) == box && StorageBox_GetCursorArea(app) == area;
    };
}

// The party's size as the box opened its tray.
u32 sPartyBeforeBox;

// The box's creature menu takes keys with its cursor on that command.
std::function<bool()> BoxMenuAt(u32 cursor, u32 command)
{
    return [cursor, command] {
        const StorageBoxApp *app = Box();
        return app != nullptr && app->subHandler == StorageBox_SubCreatureMenu && app->subStep == 2
            && app->menu.cursor == cursor && app->menu.items[cursor] == command
            && BoxDisplay_AreAllTasksDone(app->display) != 0;
    };
}

// The item the first party creature brings to the item-mode box.
constexpr u16 kBoxItem = 50;

// The item-mode box takes keys, showing that box with the cursor in that area.
std::function<bool()> ItemBoxIdle(u32 box, u32 area)
{
    return [box, area] { return BoxIdle(box, area)() && Box()->mode == STORAGE_MODE_ITEMS; };
}

// The box's item menu takes keys with its cursor on that command.
std::function<bool()> ItemMenuAt(u32 cursor, u32 command)
{
    return [cursor, command] {
        const StorageBoxApp *app = Box();
        return app != nullptr && app->subHandler == StorageBox_SubItemMenu && app->subStep == 2
            && app->menu.cursor == cursor && app->menu.items[cursor] == command
            && BoxDisplay_AreAllTasksDone(app->display) != 0;
    };
}

// The held item of the party slot, and how many of kBoxItem the bag holds.
void ReportBoxItem(const char *what)
{
    std::printf("%s: slot 0 holds %u, bag %u\n", what,
        Creature_GetValue(Party_GetCreature(SaveData_GetParty(Save()), 0), CREATURE_VALUE_HELD_ITEM, nullptr),
        Bag_GetItemQuantity(SaveData_GetBag(Save()), kBoxItem, HEAP_ID_APPLICATION));
}

// The front creature's catch data as the save gave it back: its ball, met
// level and place (with the place the map's header names), and whether the
// player is its owner by id, gender and name.
void ReportCaughtData(const char *what)
{
    const CreatureRecord *front = Party_GetCreature(SaveData_GetParty(Save()), 0);
    const TrainerInfo *player = SaveData_GetTrainerInfo(Save());
    std::printf("%s: kind %u, ball %u, met level %u, met place %u of %u, owner id %u of %u, owned %d\n", what,
        Creature_GetValue(front, CREATURE_VALUE_SPECIES, nullptr), Creature_GetValue(front, CREATURE_VALUE_BALL, nullptr),
        Creature_GetValue(front, CREATURE_VALUE_MET_LEVEL, nullptr),
        Creature_GetValue(front, CREATURE_VALUE_MET_LOCATION, nullptr),
        MapHeader_GetPlaceNameId(static_cast<u32>(Field()->location->mapId)),
        Creature_GetValue(front, CREATURE_VALUE_OWNER_ID, nullptr), TrainerInfo_GetId(player),
        Creature_IsOwnedBy(front, player) ? 1 : 0);
}

// The box selector takes keys on that box.
std::function<bool()> BoxSelectorOn(u32 box)
{
    return [box] {
        const StorageBoxApp *app = Box();
        return app != nullptr && app->messageId == STORAGE_MSG_WHICH_BOX && app->selector.step == 3
            && StorageBox_GetSelectorBox(app) == box && BoxDisplay_AreAllTasksDone(app->display) != 0;
    };
}

// The box's yes/no question is up with its cursor on that row.
bool BoxAsks(u32 message, u32 cursor)
{
    const StorageBoxApp *app = Box();
    return app != nullptr && StorageBox_GetMessageId(app) == message && app->menu.count == 2
        && app->menu.cursor == cursor && app->display->messages.menuShown != 0
        && BoxDisplay_AreAllTasksDone(app->display) != 0;
}

void ReportBox(const char *what)
{
    const StorageBoxApp *app = Box();
    std::fflush(stdout);
    std::printf("%s: box %u, area %u, hand %d,%d, message %u, menu %u\n", what, StorageBox_GetShownBox(app),
        StorageBox_GetCursorArea(app), app->display->cursor.x, app->display->cursor.y, StorageBox_GetMessageId(app),
        app->display->messages.menuShown);
}

// The treat case's stage: its screens' keys, and the fed creature's
// friendship before.
test::TreatFeedingKeys sFeedingKeys(std::vector<std::vector<SimButton>> {
    { SIM_BUTTON_A, SIM_BUTTON_A }, { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A } });
u32 sFedFriendship = 0;

// The steps of the last battle that ended (the turn controller's trace).
// The contest's acting round: the player chooses on the panel by keys.
void ActingPanelByKeys()
{
    static test::ActingPanelPlayer player(1, true);
    const ContestActingRoundData *round = ContestActingRound_GetRunning();
    if (round == nullptr) {
        return;
    }
    const std::vector<SimButton> keys = player.Next(round->panel);
    if (!keys.empty()) {
        test::PressOnce(keys);
    }
}

std::vector<u8> sEndedSteps;
// The potion chosen in the real bag, then its use command.
test::BagKeys sPotionKeys { test::kPlayPotion, BAG_COMMAND_USE };

// The creature index settled on a logic module: no request being switched,
// both runners running, the fades done (the list also past its opening).
IndexApp *IndexOn(u32 module)
{
    IndexApp *app = IndexApp_GetRunning();
    if (app == nullptr || !ScreenWipe_IsDone() || !BlendFade_IsDone(BLEND_FADE_MAIN) || !BlendFade_IsDone(BLEND_FADE_SUB)) {
        return nullptr;
    }
    for (IndexRequestDispatcher *dispatcher : app->dispatchers) {
        if (IndexRequestDispatcher_IsBusy(dispatcher)) {
            return nullptr;
        }
    }
    if (!IndexModuleRunner_IsRunning(app->runners[0]) || !IndexModuleRunner_IsRunning(app->runners[1])
        || app->runners[0]->logicData != app->logicModules[module].logicData
        || (module == 0 && app->runners[0]->logicContext.subState == 0)) {
        return nullptr;
    }
    return app;
}

// What the index showed on the road: the list's counts, the entry opened
// (its cries), the size tab's view and the search's rows.
struct IndexVisit {
    s32 seen = -1;
    s32 caught = -1;
    s32 entry = -1;
    u32 cries = 0;
    s32 size = 0;
    s32 search = -1;
};
IndexVisit sIndexVisit;

// The battle video of the battle room: the player holds the video item
// before the battle, answers yes when the results screen asks (up from
// no, once the question's menu is open), and the saved game then holds
// the video in slot 0.
constexpr u32 kVideoItem = 465;
bool sVideoUpPressed;

void GiveVideoItem()
{
    Bag_TryAddItem(SaveData_GetBag(Save()), kVideoItem, 1, HEAP_ID_APPLICATION);
    sVideoUpPressed = false;
}

// True when it pressed a key this frame.
bool MoveToYesAtTheVideoQuestion()
{
    TeamIntroView view;
    if (sVideoUpPressed || !TeamIntro_GetView(&view) || view.mode != TEAM_INTRO_RESULTS || !view.yesNoOpen
        || view.promptState != 4) {
        return false;
    }
    sVideoUpPressed = true;
    test::PressOnce({ SIM_BUTTON_UP });
    return true;
}

void ReportVideoSlot()
{
    u32 stored = 0;
    BattleRecording_CheckStoredSlot(Save(), HEAP_ID_APPLICATION, &stored, 0);
    std::printf("video slot 0 %u, question asked %u\n", stored, sVideoUpPressed ? 1 : 0);
}

// What a step found, as one line the test reads back.
void Report(const std::string &what)
{
    const AreaNamePopup *banner = FieldSystem_GetAreaNamePopup(Field());
    const s32 place = banner != nullptr && AreaNamePopup_IsActive(banner) ? AreaNamePopup_GetPlaceNameId(banner) : -1;
    // Whole in the pipe: the buffer's flush would otherwise split the line
    // wherever it fills, and the screens' warnings on stderr land in the gap.
    std::fflush(stdout);
    std::printf("%s: %s, music %u, %s, entered %u, set-up %u, banner %d\n", what.c_str(), Place().c_str(),
        Sound_GetCurrentBgm(), Party().c_str(), Var(test::kPlayEnteredVar), Var(test::kPlaySetUpVar), place);
    std::fflush(stdout);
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
    std::printf("trainer AI flags %u\n", setup->trainers[1].data.aiFlags);
    std::printf("battle seed %u\n", setup->randomSeed);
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

// What the battle's display was sent from entry `from` of the display
// log on: the messages (command 21), the prompts (19) and the failed
// escapes counted (command 54 with record 98); and the answers the far
// side's battler was given to its move requests (15): its choices.
void PrintShown(u32 from)
{
    const test::DisplayCommandLog *log = test::DisplayLog();
    std::string messages;
    std::string choices;
    u32 prompts = 0;
    u32 failedEscapes = 0;
    for (u32 i = from; i < log->count; ++i) {
        const test::DisplayCommandEntry &e = log->entries[i];
        if (e.command == 21) {
            messages += " " + std::to_string(test::ReadField(e, 2, 2));
        }
        if (e.command == 15 && e.battler == 1) {
            choices += " " + std::to_string(e.answer);
        }
        prompts += e.command == 19 ? 1 : 0;
        failedEscapes += e.command == 54 && test::ReadField(e, 2, 2) == 98 ? 1 : 0;
    }
    std::printf("battle messages%s, prompts %u, failed escapes %u\n", messages.c_str(), prompts, failedEscapes);
    std::printf("far side's move choices%s\n", choices.c_str());
}

// The battles' seeds in the order they start. The clock's seed mixes in
// the frame count, which every frame the road gains or loses would
// change; with these the trainer battle takes 5 turns and the first wild
// creature holds the player twice before it gets away.
constexpr u32 kBattleSeeds[] = { 1543963737, 1543964818, 1543965202 };

// The next battle's seed, while its system is still to be made from the
// setup; false once it is too late.
bool PinBattleSeed(const Process *process)
{
    static u32 battles;
    const bool early = process->subState == BATTLE_APP_CREATE_HEAP || process->subState == BATTLE_APP_CREATE_SYSTEM;
    if (!early || battles >= std::size(kBattleSeeds)) {
        return false;
    }
    static_cast<BattleSetup *>(process->args)->randomSeed = kBattleSeeds[battles++];
    return true;
}

// Every frame: a battle application seen for the first time takes its
// seed and prints its setup; one gone prints the turns it took.
void WatchBattles()
{
    static const void *running;
    const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
    const Process *process = block != nullptr ? block->childProcess : nullptr;
    const void *battle = process != nullptr && process->steps.main == BattleApp_Main ? process->args : nullptr;
    if (battle == running) {
        return;
    }
    static u32 logFrom;
    if (running != nullptr) {
        PrintTurns();
        PrintShown(logFrom);
        const BattleStepTrace *trace = BattleController_GetStepTrace();
        sEndedSteps.assign(trace->steps, trace->steps + trace->count);
    }
    running = battle;
    if (battle != nullptr) {
        logFrom = test::DisplayLog()->count;
        BattleController_ResetStepTrace();
        std::printf("battle seed pinned %d\n", PinBattleSeed(process));
        PrintSetup(static_cast<const BattleSetup *>(battle));
    }
}

// Every frame of the game's child. The program's own start-up runs the
// inter-processor threads, the title run's child does not: unread, the
// touch panel's request of each frame and the sound commands fill the ring,
// and from then on no touch lands (the nickname's keyboard came too late).
// The link trade's scripted partner, while the road's trade runs: its
// consoles answer after each frame's link update.
std::unique_ptr<test::TradePartner> sTradePartner;
// The reception's partner, a player who asks the game's reception to join
// and leaves once the game ends the link.
std::unique_ptr<test::LinkSeam> sReceptionPartner;
bool sReceptionPartnerLeft = false;
// The union room's other console, whose beacon the room hears.
std::unique_ptr<test::LinkSeam> sUnionRoomConsole;
// The battle room's other player, seated on the table's left from the
// start.
std::unique_ptr<test::BattleRoomPartner> sBattleRoomPartner;
// The underground's radio, where nobody else roams: the player plays alone.
std::unique_ptr<test::LinkSeam> sUndergroundRadio;
constexpr u16 kBattleRoomPartnerSeatX = 4;
constexpr u16 kBattleRoomOwnSeatX = 11;
FriendRecord sFriendBeforeBattle;
// The counter's partner's friend key, and the roster's count before it.
constexpr u8 kCounterPartnerKey = 0x6B;
constexpr u16 kCounterPartnerId = 6262;
u32 sFriendsBefore;

// The roster's record of the counter's partner (empty without one).
FriendRecord CounterFriend()
{
    const FriendRoster *roster = SaveData_GetFriendRoster(Save());
    for (u32 i = 0; i < FriendRoster_CountFriends(roster); i++) {
        if (roster->records[i].trainerId == kCounterPartnerId) {
            return roster->records[i];
        }
    }
    return {};
}

// The partner as the game's reception will host it: the reception makes
// its own link, and the partner meets every sync point the host reaches.
void StartReceptionPartner()
{
    Comm_ClearCommandError();
    sReceptionPartner = std::make_unique<test::LinkSeam>(0, 0);
    sReceptionPartnerLeft = false;
    CommState_Destroy();
    sReceptionPartner->SetTakeServices(true);
    sReceptionPartner->MeetAnnouncedSyncs();
}

// The partner joins the listing host and sends its info, its friend key
// all that byte (zeros: no key).
void JoinReceptionPartner(const char *name, u16 id, u8 key)
{
    sReceptionPartner->Join(1);
    CommPlayerInfo info {};
    const std::vector<u16> text = test::GameText(name);
    std::copy(text.begin(), text.end(), info.trainer.name);
    info.trainer.id = id;
    info.owner = 1;
    std::memset(info.friendKey, key, sizeof info.friendKey);
    sReceptionPartner->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE);
}

const TradeScreen *TradeScreenOn()
{
    const Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
    return child != nullptr && child->steps.main == TradeScreen_ProcessTemplate.main
        ? static_cast<const TradeScreen *>(child->data)
        : nullptr;
}

constexpr u32 kTradeReceivedLevel = 12;
// The own creature offered, which the partner holds after the trade.
CreatureRecord sTradeGiven;

bool TradeDialogOn(u32 state)
{
    const TradeScreen *screen = TradeScreenOn();
    return screen != nullptr && screen->mainState == TRADE_MAIN_BROWSE && screen->dialogState == state;
}

bool TradeBrowsingOn(u32 slot)
{
    const TradeScreen *screen = TradeScreenOn();
    return TradeDialogOn(TRADE_DIALOG_BROWSE) && screen->cursor == slot;
}

bool TradeFilmOn()
{
    const Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
    return child != nullptr && child->steps.main == TradeAnim_ProcessTemplate.main;
}

// The drawing board's partner: child 1 of the game's link, played over the
// seam; it only announces itself and goes.
struct DrawingPartner {
    std::unique_ptr<test::LinkSeam> seam = std::make_unique<test::LinkSeam>(0, 13);

    bool Link(SaveData *save)
    {
        Comm_ClearCommandError();
        seam->Start();
        Comm_RequestRelayMode();
        seam->Frames(3);
        CommInfo_Init(save, nullptr);
        CommInfo_SendOwnInfo();
        CommPlayerInfo info {};
        info.trainer.name[0] = 'D';
        info.trainer.name[1] = CHAR_END;
        info.trainer.id = 4343;
        seam->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE);
        seam->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        seam->Frames(4);
        // The board's link runs in parent mode, as the direct join asks.
        Comm_RequestParentMode();
        for (u32 i = 0; i < 60 && Comm_GetTransferMode() != 0; i++) {
            seam->Frame();
        }
        return CommInfo_GetPlayerProfile(0) != nullptr && CommInfo_GetPlayerProfile(1) != nullptr
            && Comm_GetTransferMode() == 0;
    }

    ~DrawingPartner()
    {
        // The players' infos live on the link's heap, which the seam ends.
        CommInfo_Delete();
        seam.reset();
    }
};
std::unique_ptr<DrawingPartner> sDrawingPartner;

const DrawingBoardApp *DrawingBoardOn()
{
    const Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
    return child != nullptr && child->steps.main == DrawingBoard_ProcessTemplate.main
        ? static_cast<const DrawingBoardApp *>(child->data)
        : nullptr;
}

bool CanvasDrawn(const DrawingBoardApp *app)
{
    for (u32 i = 0; i < DRAWING_CANVAS_BYTES; i++) {
        if (app->canvas[i] != (DRAWING_BLANK | DRAWING_BLANK << 4)) {
            return true;
        }
    }
    return false;
}

void WatchFoeGauge();
BattleSystem *Battle();

// stage: level-up panel
// The gift's level-up in the trainer battle: once the experience task
// waits on its stat window (11), the window lists each stat's name and
// gain.
void WatchLevelUpPanel()
{
    static bool shown;
    static int frames;
    BattleSystem *battle = shown ? nullptr : Battle();
    if (battle == nullptr) {
        return;
    }
    frames = BattleTask_GetExperienceState(battle->ctx) == 11 ? frames + 1 : 0;
    if (frames == 2) {
        shown = true;
        test::CompareScreenWithGolden(__FILE__, "level_up_panel.png");
    }
}

void EveryFrame()
{
    static bool channel;
    if (!channel) {
        channel = true;
        test::StartPxiChannelInChild();
    }
    WatchBattles();
    WatchFoeGauge();
    WatchLevelUpPanel();
    if (sTradePartner != nullptr) {
        sTradePartner->Seam().Respond();
    }
    if (sReceptionPartner != nullptr) {
        sReceptionPartner->Respond();
        if (!sReceptionPartnerLeft && CommState_Exists() != 0 && CommState_GetState() == CommStateId::EndWait) {
            sReceptionPartner->Leave(1);
            sReceptionPartnerLeft = true;
        }
    }
    if (sDrawingPartner != nullptr) {
        sDrawingPartner->seam->Respond();
    }
    if (sBattleRoomPartner != nullptr) {
        sBattleRoomPartner->Respond();
    }
    if (sUnionRoomConsole != nullptr) {
        sUnionRoomConsole->Beacon();
        sUnionRoomConsole->Respond();
    }
    if (sUndergroundRadio != nullptr) {
        sUndergroundRadio->Respond();
    }
}

// The online settings check of each start (the first and the one after the
// reset): its result and the console's provisional user id, once the first
// process runs.
void ReportOnlineStart()
{
    static bool reported;
    if (!reported && Main_GetCurrentProcess() != nullptr) {
        reported = true;
        HlxIdentityIds ids {};
        HLX_GetIdentity(&ids);
        std::printf("online start: check %d, user id %llx\n", HLX_GetLastSettingsCheck(),
            static_cast<unsigned long long>(ids.provisionalUserId));
    }
}

// Without firmware.bin the first start shows no notice and stores a fresh
// identity, which the start after the reset finds and keeps.
void ExpectOnlineIdentityKept(const std::string &out)
{
    const std::string start = "online start: check 0, user id ";
    const size_t first = out.find(start);
    ASSERT_NE(first, std::string::npos) << out;
    const size_t second = out.find(start, first + 1);
    ASSERT_NE(second, std::string::npos) << "the start after the reset\n" << out;
    const std::string firstId = out.substr(first + start.size(), out.find('\n', first) - first - start.size());
    const std::string secondId = out.substr(second + start.size(), out.find('\n', second) - second - start.size());
    EXPECT_NE(firstId, "0") << "a fresh identity";
    EXPECT_EQ(secondId, firstId);
    ASSERT_TRUE(test::FileExists("firmware.bin"));
    const test::FirmwareImage stored = test::FirmwareImage::Read();
    EXPECT_EQ(stored.Identity(0), stored.Identity(1));
    char id[24];
    std::snprintf(id, sizeof id, "%llx", static_cast<unsigned long long>(stored.Identity(0).provisionalUserId));
    EXPECT_EQ(std::string(id), firstId);
}

std::string ObjectPlace(u16 localId)
{
    auto *objects = static_cast<MapObjectManager *>(Field()->mapObjectManager);
    const MapObject *object = objects != nullptr ? MapObjectManager_FindByLocalId(objects, localId) : nullptr;
    return object != nullptr ? std::to_string(object->x) + "," + std::to_string(object->z) : "none";
}

// A battle's screens are up: its message box has slid into place.
bool BattleScreenSettled()
{
    const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
    Process *process = block != nullptr ? block->childProcess : nullptr;
    if (process == nullptr || process->steps.main != BattleApp_Main || process->subState != BATTLE_APP_RUN) {
        return false;
    }
    const auto *system = static_cast<const BattleSystem *>(Process_GetData(process));
    return system != nullptr && system->slideTask == nullptr && !system->undrawn;
}

// The fight steps (22-38) the last battle went through, in order of number.
void PrintFightSteps(const char *battle)
{
    std::string seen;
    for (u8 step = 22; step <= 38; ++step) {
        if (std::find(sEndedSteps.begin(), sEndedSteps.end(), step) != sEndedSteps.end()) {
            seen += " " + std::to_string(step);
        }
    }
    std::printf("%s fight steps%s\n", battle, seen.c_str());
}

bool BattleRunning()
{
    const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
    const Process *process = block != nullptr ? block->childProcess : nullptr;
    return process != nullptr && process->steps.main == BattleApp_Main;
}

// The evolution scene the battle application waits for, or none: its data
// then begins with the scene.
const EvolutionScene *PlayEvolution()
{
    Process *process = BattleRunning() ? Field()->processBlock->childProcess : nullptr;
    if (process == nullptr || process->subState != BATTLE_APP_WAIT_EVOLUTION || Process_GetData(process) == nullptr) {
        return nullptr;
    }
    return *static_cast<EvolutionScene **>(Process_GetData(process));
}

// The battle system of the battle that runs, or none.
BattleSystem *Battle()
{
    Process *process = BattleRunning() ? Field()->processBlock->childProcess : nullptr;
    return process != nullptr && process->subState == BATTLE_APP_RUN ? static_cast<BattleSystem *>(Process_GetData(process))
                                                                      : nullptr;
}

// The frame before the player's first move: after its action request
// (14), the engine has written the move's PP back (39), and its use
// message (20) and animation (22), which come in one frame, are still to
// come.
bool BeforeFirstMove()
{
    const std::vector<test::DisplayCommandEntry> &entries = test::DisplayLog()->entries;
    auto of = [](u32 command) {
        return [command](const test::DisplayCommandEntry &e) { return e.command == command && e.battler == 0; };
    };
    const auto request = std::find_if(entries.begin(), entries.end(), of(14));
    return std::find_if(request, entries.end(), of(39)) != entries.end()
        && std::find_if(request, entries.end(), of(20)) == entries.end();
}

// How many times the display acknowledged the command for the battler.
u32 Acknowledged(u32 battler, u32 command)
{
    const BattleChannelLog *log = BattleChannel_GetLog();
    u32 n = 0;
    for (u32 i = 0; i < log->count && i < BATTLE_CHANNEL_LOG_SIZE; i++) {
        const BattleChannelLogEntry &e = log->entries[i];
        n += e.kind == BATTLE_CHANNEL_DONE && e.battler == battler && e.bytes[0] == command ? 1 : 0;
    }
    return n;
}

BattleSystem *PlayBattle()
{
    return static_cast<BattleSystem *>(Process_GetData(Field()->processBlock->childProcess));
}

// In the trainer battle (battle type 1), after each of the foe's move
// animations and as its second creature has slid in: whether the foe's
// gauge shows and the HP it holds beside the battler's.
void WatchFoeGauge()
{
    static u32 moves;
    static bool second;
    BattleSystem *system = Battle();
    // The route trainer's battle; a link battle's foe is the peer's (the
    // channel's log, which outlives a battle, would count its moves too).
    if (system == nullptr || (system->battleType & 1) == 0 || (system->battleType & BATTLE_BIT_LINK) != 0
        || system->ctx == nullptr) {
        return;
    }
    BattleGauge *gauge = BattleSystem_GetBattlerGauge(system, 1);
    if (gauge == nullptr || gauge->sprite == nullptr) {
        return;
    }
    auto report = [&](const char *when) {
        std::printf("foe gauge %s: shown %u hp %d battler %d\n", when, SpriteHandle_GetDrawFlag(gauge->sprite),
            gauge->hp, system->ctx->battlers[1].hp);
    };
    // The move task shows the gauges again in the frame it acknowledges.
    if (Acknowledged(1, 22) > moves && gauge->task == nullptr) {
        moves = Acknowledged(1, 22);
        report("after its move");
    }
    if (!second && system->ctx->partySlot[1] == 1 && Acknowledged(1, 12) >= 2 && gauge->task == nullptr) {
        second = true;
        report("of the second creature");
    }
}

// The battle party list open on the page in the state, no fade running.
bool ListIn(u32 page, u32 state)
{
    const BattlePartyListScreen *list = BattleRunning() ? PartyList_GetOpenScreen() : nullptr;
    return list != nullptr && list->page == page && list->state == state
        && PaletteData_GetFadingKinds(PlayBattle()->paletteData) == 0;
}

// Presses the key every eighth frame while the list is in the state.
std::function<void()> KeyIn(u32 page, u32 state, SimButton key)
{
    return [page, state, key] {
        static u32 frame;
        if (ListIn(page, state) && ++frame % 8 == 0) {
            test::PressOnce({ key });
        }
    };
}

// Walks the grass to and fro until the next battle starts.
std::function<void()> WalkTheGrass(u32 battles)
{
    return [battles] {
        static s32 way = 1;
        if (BattleApp_CountStarts(false) != battles || !FieldOpen()) {
            return;
        }
        way = PlayerX() >= test::kPlayGrassLastX ? -1 : PlayerX() <= test::kPlayGrassFirstX ? 1 : way;
        test::PressOnce({ way > 0 ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT });
    };
}

// A every other frame while a battle runs: the player's choices by keys.
void FightByKeys()
{
    static u32 frame;
    if (BattleRunning() && ++frame % 2 == 0) {
        test::PressOnce({ SIM_BUTTON_A });
    }
}

// The command menu: the first turn's (as it came in) or a later one's.
bool OnCommands(const BattleMenu *menu)
{
    return menu->screen == BATTLE_MENU_COMMAND_ENTRY || menu->screen == BATTLE_MENU_COMMAND;
}

// The battle bag open in the state, its cursor shown, no fade running.
bool BagIn(u32 state)
{
    const BattleBagScreen *bag = BattleRunning() ? BattleBag_GetOpenScreen() : nullptr;
    return bag != nullptr && bag->state == state && bag->cursor != nullptr
        && PaletteData_GetFadingKinds(PlayBattle()->paletteData) == 0;
}

bool BagCursorOn(u32 button)
{
    const BattleBagScreen *bag = BattleBag_GetOpenScreen();
    return bag != nullptr && bag->cursor != nullptr && bag->cursor->active != 0 && bag->cursor->current == button;
}

// Presses the key every eighth frame while the bag is in the state.
std::function<void()> KeyInBag(u32 state, SimButton key)
{
    return [state, key] {
        static u32 frame;
        if (BagIn(state) && ++frame % 8 == 0) {
            test::PressOnce({ key });
        }
    };
}

// While the catch runs: A every other frame for the battle's waits, and
// A on the nickname question (yes: its first button).
void CatchMeanwhile()
{
    static u32 frame;
    const BattleMenu *menu = Battle() != nullptr ? Battle()->bottomScreen : nullptr;
    if (menu != nullptr && menu->screen >= BATTLE_MENU_SWITCH_QUESTION && menu->screen <= BATTLE_MENU_CHOICE_17) {
        if (BattleMenu_IsSettled(menu) != 0 && ++frame % 4 == 0) {
            static bool told;
            if (!told) {
                std::printf("nickname question on screen %u: A\n", menu->screen);
                told = true;
            }
            test::PressOnce({ SIM_BUTTON_A });
        }
        return;
    }
    if (BattleRunning() && ++frame % 2 == 0) {
        test::PressOnce({ SIM_BUTTON_A });
    }
}

// The command menu of the battle that runs, or none.
const BattleMenu *CommandMenu()
{
    return Battle() != nullptr ? Battle()->bottomScreen : nullptr;
}

// The command menu shows the screen, its entry effect and any press over.
bool MenuShows(s32 screen)
{
    const BattleMenu *menu = CommandMenu();
    return menu != nullptr && menu->screen == screen && BattleMenu_IsIdle(menu) != 0 && menu->inputBlocked == 0;
}

// A turn's first command screen (the entry's) or a later one.
bool OnCommandScreen()
{
    return MenuShows(BATTLE_MENU_COMMAND_ENTRY) || MenuShows(BATTLE_MENU_COMMAND);
}

// The cursor the keys reveal, the key mode and where the player's battler
// remembers its last move, as one line.
std::string MenuCursor()
{
    const BattleMenu *menu = CommandMenu();
    const u8 *memory = BattlerDisplay_GetCursorMemory(BattleSystem_GetBattler(Battle(), 0));
    return "screen " + std::to_string(menu->screen) + " cursor " + std::to_string(menu->cursorShown) + " at "
        + std::to_string(menu->cursorRow) + "," + std::to_string(menu->cursorColumn) + " key mode "
        + std::to_string(menu->keyMode) + " move memory " + std::to_string(memory[3]) + ","
        + std::to_string(memory[2]) + " sound 1500 " + std::to_string(Sound_CountLoggedEffect(1500));
}

// The player's answers to its move requests so far (the buttons: moves 1-4).
std::string PlayerMoveChoices()
{
    std::string choices;
    for (const test::DisplayCommandEntry &e : test::DisplayLog()->entries) {
        if (e.command == 15 && e.battler == 0 && e.answer != 0) {
            choices += " " + std::to_string(e.answer);
        }
    }
    return choices;
}

// Whether an effect played in the frame the menu's cursor first showed
// (-1 until then).
int sCursorSound = -1;

// The new game's names typed on the keyboard by touch: the ones the empty
// name's defaults gave before (cut to seven), so that the road after stays
// the same; the generator is then left as those two draws left it.
struct TypedNames {
    std::vector<u16> player;
    std::vector<u16> rival;
    u32 randomAfter;
};
TypedNames sNames;

void ChooseNames()
{
    u32 state = Random_GetSeed();
    const u16 first = Random_NextFromState(&state);
    const u16 second = Random_NextFromState(&state);
    auto cut = [](const std::string &text) { return test::GameChars(text.substr(0, NEW_GAME_NAME_LENGTH)); };
    sNames = { cut(test::DefaultNameText(first % 18)), cut(test::DefaultNameText(88 + (second & 1u))), state };
}

// Each frame: the next letter's page or cell, or OK once all are in.
void TypeOnKeyboard(u32 kind, const std::vector<u16> &name)
{
    static u32 wait;
    const NamingScreen *k = NamingScreen_GetRunning();
    if (k == nullptr || k->kind != kind || k->mainState != NAMING_MAIN_KEYBOARD
        || k->keyboardState != NAMING_KEYBOARD_INPUT || k->pressEffect != 0 || ++wait % 3 != 0) {
        return;
    }
    u16 x = test::kNamingOkX;
    u16 y = test::kNamingOkY;
    if (k->textLength < name.size()) {
        const u32 page = test::NamingCellOf(name[k->textLength], 0, &x, &y) ? 0 : 1;
        if (page != k->page) {
            test::NamingPageKey(page, &x, &y);
        } else {
            test::NamingCellOf(name[k->textLength], page, &x, &y);
        }
    }
    test::TouchOnce(x, y);
}

std::function<bool()> NameConfirmed(u32 kind)
{
    return [kind] {
        const NamingScreen *k = NamingScreen_GetRunning();
        return k != nullptr && k->kind == kind && k->mainState == NAMING_MAIN_FADE_OUT;
    };
}

// Walks along the road to x, either way.
std::function<void()> WalkTo(s32 x)
{
    return [x] {
        if (FieldOpen() && PlayerX() != x) {
            test::PressOnce({ PlayerX() < x ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT });
        }
    };
}

// The party slot of the first creature of the kind.
u32 GiftSlot(u32 kind)
{
    const ::Party *party = SaveData_GetParty(Save());
    for (u32 i = 0; i < Party_GetCount(party); ++i) {
        if (Creature_GetValue(Party_GetCreature(party, i), CREATURE_VALUE_SPECIES, nullptr) == kind) {
            return i;
        }
    }
    return 0;
}

// The move relearner runs as the field's child in the state.
// The shop of the kind runs in the state, with at least that many purchases.
std::function<bool()> ShopIn(u32 state, u32 kind, u32 purchases = 0)
{
    return [state, kind, purchases] {
        ShopView view {};
        return Shop_GetView(&view) && view.state == state && view.kind == kind && view.purchases >= purchases;
    };
}

// A press of A every n frames while a shop waits on a message for it
// (after a purchase, the bonus, the farewell).
std::function<void()> PressAEvery(u32 n)
{
    return [n] {
        static u32 frame;
        ShopView view {};
        const bool waiting = Shop_GetView(&view) && (view.state == 10 || view.state == 11 || view.state == 20);
        if (waiting && ++frame % n == 0) {
            test::PressOnce({ SIM_BUTTON_A });
        }
    };
}

std::function<bool()> RelearnerIn(u32 state)
{
    return [state] {
        Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
        const MoveRelearner *relearner = child != nullptr ? MoveRelearner_FromProcess(child) : nullptr;
        return relearner != nullptr && relearner->state == state && ScreenWipe_IsDone();
    };
}

// The clerk's phrase input, driven by keys, and its slots as last shown.
test::PhraseKeys sPhraseKeys;
std::array<u16, 2> sPhraseSlots { 0xFFFF, 0xFFFF };

// The contest host's studio: the case's accessory and its photo.
constexpr s32 kContestAccessory = 1;
// The creature's centre on the studio's lower screen.
constexpr u16 kContestCreatureX = 192;
constexpr u16 kContestCreatureY = 101;
const ContestPhoto *sContestPhoto;

// The contest record the host's script holds, or null.
const ContestManager *HeldContest()
{
    FieldSystem *field = Field();
    void **handle = static_cast<void **>(
        ScriptManager_GetFieldAddress(ScriptManager_GetCurrent(field), SCRIPT_FIELD_EFFECT_HANDLE));
    return handle != nullptr ? static_cast<const ContestManager *>(*handle) : nullptr;
}

const char *JudgeName(const ContestManager *contest, u32 slot)
{
    return test::ContestJudgeName(contest->judges[slot].bytes[0] | contest->judges[slot].bytes[1] << 8);
}

DressUpStudio *ContestDressing()
{
    DressUpStudio *studio = ContestDressUp_GetRunning();
    return studio != nullptr && studio->mainState == 13 && ScreenWipe_IsDone() ? studio : nullptr;
}

// Where the case shows the accessory, inside its picture.
bool ContestAccessoryAt(DressUpStudio *studio, u16 *x, u16 *y)
{
    DressUpNode *head = &studio->dressUpCase.pages[DRESS_UP_NODE_ACCESSORY].pages[0];
    for (DressUpNode *node = head->next; node != head; node = node->next) {
        if (DressUpNode_GetClip(node)->id == kContestAccessory) {
            s32 left = 0;
            s32 top = 0;
            DressUpNode_GetPosition(node, &left, &top);
            *x = static_cast<u16>(left + 8);
            *y = static_cast<u16>(top + 8);
            return true;
        }
    }
    return false;
}

void ReportWatch(const char *what);
std::vector<TitleStage> MainRoad();

// The contest's results screen, while it runs.
const ContestResultsWork *ContestResultsScreen()
{
    return ContestResults_GetRunning();
}

// The results screen's rows: the bars of the mode's two rounds, the badges,
// then the winner's slide under the band.
std::vector<TitleStage> ContestResultsStages()
{
    return {
        { "contest results bars", [] {
             const ContestResultsWork *work = ContestResultsScreen();
             return work != nullptr && work->shown.roundsGrown == 0b101;
         },
            [] {
                const ContestResultsWork *work = ContestResultsScreen();
                std::printf("contest results drawn %u layout %u bars", work->drawn, work->shown.layoutShown);
                for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
                    std::printf(" %d/%d", work->shown.grown[CONTEST_ROUND_VISUAL][slot],
                        work->shown.grown[CONTEST_ROUND_ACTING][slot]);
                }
                std::printf("\n");
            },
            1 },
        { "contest results badges", [] {
             const ContestResultsWork *work = ContestResultsScreen();
             return work != nullptr && work->shown.badges == CONTEST_SLOTS;
         },
            [] {
                const ContestResultsShown &shown = ContestResultsScreen()->shown;
                std::printf("contest results badges %u %u %u %u\n", shown.badgeSlots[0], shown.badgeSlots[1],
                    shown.badgeSlots[2], shown.badgeSlots[3]);
            },
            1 },
        { "contest results winner", [] {
             const ContestResultsWork *work = ContestResultsScreen();
             return work != nullptr && work->shown.winnerArrived == 1;
         },
            [] {
                const ContestResultsWork *work = ContestResultsScreen();
                const ContestManager *contest = work->manager;
                std::printf("contest results winner x %d band %u-%u placings %u %u %u %u\n", work->shown.winnerX,
                    work->shown.bandTop, work->shown.bandBottom, contest->scores[0].placing,
                    contest->scores[1].placing, contest->scores[2].placing, contest->scores[3].placing);
            },
            1 },
    };
}

// The steps in the order a player takes them. A step waits until its
// check holds (walking the player meanwhile where it says), then acts.
std::vector<TitleStage> MainRoadSteps()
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
        { "player's keyboard", [] { return test::NamingKeyboardTakesInput(); }, ChooseNames },
        { "player's name", NameConfirmed(NAMING_KIND_PLAYER), nullptr, 1,
            [] { TypeOnKeyboard(NAMING_KIND_PLAYER, sNames.player); } },
        { "rival's name", NameConfirmed(NAMING_KIND_RIVAL), [] { Random_SetSeed(sNames.randomAfter); }, 1,
            [] { TypeOnKeyboard(NAMING_KIND_RIVAL, sNames.rival); } },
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
            [] {
                Report("gift");
                std::printf("gift bag %d index %d balls %u\n",
                    VarsFlags_CheckFlag(SaveData_GetVarsFlags(Save()), START_MENU_FLAG_BAG_OBTAINED) ? 1 : 0,
                    IndexProgress_IsObtained(SaveData_GetIndexProgress(Save())) ? 1 : 0, Balls());
                std::printf("experience at the gift %u\n", FirstExperience());
            } },
        // Walking on east: the trainer's sight takes the player over.
        { "trainer's words", MessageShown, [] {
             std::printf("trainer letters %u\n", MessageBoxLetters());
             test::PressOnce({ SIM_BUTTON_A });
         },
            20, WalkRightTo(test::kPlayTrainerX) },
        { "trainer battle", [] { return BattleApp_CountStarts(false) == 1; }, [] {
             Report("trainer battle");
             std::printf("money before the trainer %u\n", Money());
         },
            1 },
        // The opening flash at its peak, 26 frames after its command: the
        // background and sprites faded to the flash's white, both of its
        // particle bursts (the terrain's two members) over it.
        { "trainer battle opening flash", [] {
             static int since = -1;
             const test::DisplayCommandLog *log = test::DisplayLog();
             const bool sent = std::any_of(log->entries.begin(), log->entries.end(),
                 [](const test::DisplayCommandEntry &e) { return e.command == 1; });
             since = since >= 0 ? since + 1 : sent ? 0 : -1;
             return since == 26;
         },
            [] {
                std::printf("opening particle systems %u\n", ParticleSystem_CountActive());
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_opening_flash.png");
            },
            1 },
        // Past the opening flash, with the trainers on their platforms; the
        // flash's particles are gone.
        { "trainer battle screen", BattleScreenSettled,
            [] {
                std::printf("particle systems past the flash %u\n", ParticleSystem_CountActive());
                test::CompareScreenWithGolden(__FILE__, "trainer_battle.png");
            },
            kOpeningFrames },
        // Both parties' lineups landed on the upper screen while the
        // trainers stand: sent to both sides, not yet taken away.
        { "trainer battle lineups", [] {
             const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
             Process *process = block != nullptr ? block->childProcess : nullptr;
             if (!BattleRunning() || process->subState != BATTLE_APP_RUN) {
                 return false;
             }
             const auto *system = static_cast<const BattleSystem *>(Process_GetData(process));
             const test::DisplayCommandLog *log = test::DisplayLog();
             const bool leaving = std::any_of(log->entries.begin(), log->entries.end(),
                 [](const test::DisplayCommandEntry &e) { return e.command == 49; });
             return !leaving && system->partyLineups[0] != nullptr && system->partyLineups[1] != nullptr
                 && PartyLineup_IsShown(system->partyLineups[0]) != 0
                 && PartyLineup_IsShown(system->partyLineups[1]) != 0;
         },
            [] {
                // Each side's six balls as its command carried them.
                for (const test::DisplayCommandEntry &e : test::DisplayLog()->entries) {
                    if (e.command == 48) {
                        std::printf("lineup %u:", e.battler);
                        for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
                            std::printf(" %u", e.payload[2 + i]);
                        }
                        std::printf("\n");
                    }
                }
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_lineups.png");
            },
            2 },
        // The send-outs: the player's creature half out of its ball (scale
        // 128, in its ball's colour), the trainer's, whose ball opens in place, three
        // frames ahead.
        { "trainer battle send-out", [] {
             const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
             Process *process = block != nullptr ? block->childProcess : nullptr;
             if (!BattleRunning() || process->subState != BATTLE_APP_RUN) {
                 return false;
             }
             const auto *system = static_cast<const BattleSystem *>(Process_GetData(process));
             CreatureSprite *sprite = system->battlers[0]->creatureSprite;
             return sprite != nullptr && CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_SCALE_X) == 128;
         },
            [] {
                Process *process = Field()->processBlock->childProcess;
                CreatureSprite *foe = static_cast<const BattleSystem *>(Process_GetData(process))->battlers[1]->creatureSprite;
                std::printf("send-out scales 128 %d\n",
                    foe != nullptr ? CreatureSprite_GetAttribute(foe, CREATURE_SPRITE_SCALE_X) : -1);
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_send_out.png");
            },
            1 },
        // Both creatures out: both gauges have slid in.
        { "trainer battle gauges", [] {
             const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
             Process *process = block != nullptr ? block->childProcess : nullptr;
             if (!BattleScreenSettled()) {
                 return false;
             }
             auto *system = static_cast<BattleSystem *>(Process_GetData(process));
             for (u32 b = 0; b < 2; b++) {
                 const BattleGauge *gauge = BattleSystem_GetBattlerGauge(system, b);
                 if (gauge == nullptr || gauge->sprite == nullptr || gauge->task != nullptr
                     || (gauge->flags & (BATTLE_GAUGE_SLIDE_FINISHED | BATTLE_GAUGE_SLIDE_OUT))
                         != BATTLE_GAUGE_SLIDE_FINISHED) {
                     return false;
                 }
             }
             return true;
         },
            // At once: the first turn's drain follows close behind.
            [] { test::CompareScreenWithGolden(__FILE__, "trainer_battle_gauges.png"); }, 1 },
        // The first turn by touch, through the window: the command screen
        // after its entry effect, fight in its pressed frame, the move screen
        // of the gift's two moves (slots 3 and 4 blank), the second move:
        // the next turn's A presses take it again, where the touch left the
        // key cursor's memory.
        { "trainer battle command screen", OnCommandScreen,
            [] {
                std::printf("command screen %s\n", MenuCursor().c_str());
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_command_screen.png");
                test::TouchOnce(128, 80);
            } },
        { "trainer battle fight pressed", [] {
             const BattleMenu *menu = CommandMenu();
             // Its first frame sank the tiles; the screen shows them a frame later.
             return menu != nullptr && menu->pressTask != nullptr && menu->pressedIndex == BATTLE_MENU_FIGHT
                 && menu->pressFrames == 2;
         },
            [] { test::CompareScreenWithGolden(__FILE__, "trainer_battle_fight_pressed.png"); }, 1 },
        { "trainer battle two moves", [] { return MenuShows(BATTLE_MENU_MOVES_SCREEN); },
            [] {
                std::printf("two moves %s\n", MenuCursor().c_str());
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_two_moves.png");
                test::TouchOnce(192, 50);
            } },
        { "trainer battle move touched", [] { return !PlayerMoveChoices().empty(); },
            [] { std::printf("move touched %s, choices%s\n", MenuCursor().c_str(), PlayerMoveChoices().c_str()); },
            1 },
        // The frame before the player's move: both creatures and gauges as
        // they are.
        { "trainer battle before the move", [] { return Battle() != nullptr && BeforeFirstMove(); },
            [] {
                // The opening balls were freed as their creatures came out.
                std::printf("opening balls left %d %d\n", Battle()->battlers[0]->ballThrow != nullptr,
                    Battle()->battlers[1]->ballThrow != nullptr);
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_before_move.png");
            },
            1, [] {
                static u32 frame;
                if (BattleRunning() && ++frame % 2 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        // The player's move animates: its 10th frame, the background grey
        // and the foe hidden.
        { "trainer battle move animation", [] {
             static int animFrames;
             const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
             Process *process = block != nullptr ? block->childProcess : nullptr;
             const auto *system = BattleRunning() ? static_cast<BattleSystem *>(Process_GetData(process)) : nullptr;
             const MoveAnimSystem *anim = system != nullptr ? system->moveAnim : nullptr;
             if (anim != nullptr && MoveAnim_IsRunning(anim) && anim->scriptArchive == MOVE_ANIM_MOVE_ARCHIVE) {
                 animFrames++;
             }
             // The command's frame starts it; each frame after runs one of its frames.
             return animFrames == 11;
         },
            [] { test::CompareScreenWithGolden(__FILE__, "trainer_battle_move_animation.png"); }, 1, [] {
                static u32 frame;
                if (BattleRunning() && ++frame % 2 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        // The frame after its end: both undone; the display acknowledges
        // command 22 only once the machine has stopped and its script is
        // freed, with no task left.
        { "trainer battle after the move",
            [] {
                static bool shown;
                const BattleSystem *system = Battle();
                const MoveAnimSystem *anim = system != nullptr ? system->moveAnim : nullptr;
                if (!shown && anim != nullptr && !MoveAnim_IsRunning(anim)) {
                    shown = true;
                    std::printf("move animation stopped: acknowledged %u, tasks %u %u\n", Acknowledged(0, 22),
                        MoveAnim_GetEffectTaskCount(anim), MoveAnim_GetSoundTaskCount(anim));
                }
                return shown && Acknowledged(0, 22) == 1;
            },
            [] {
                // Both gauges back once it is acknowledged, the foe's with the
                // HP it holds.
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_after_move.png");
                const MoveAnimSystem *anim = Battle() != nullptr ? Battle()->moveAnim : nullptr;
                std::printf("move animation acknowledged: running %d, script freed %d, tasks %u %u\n",
                    anim != nullptr && MoveAnim_IsRunning(anim), anim != nullptr && anim->script == nullptr,
                    anim != nullptr ? MoveAnim_GetEffectTaskCount(anim) : 99,
                    anim != nullptr ? MoveAnim_GetSoundTaskCount(anim) : 99);
            },
            1 },
        // The trainer's first creature faints: halfway down its 80 rows.
        { "trainer battle foe fainting", [] {
             const BattleSystem *system = Battle();
             CreatureSprite *sprite = system != nullptr ? system->battlers[1]->creatureSprite : nullptr;
             const s32 rows = sprite != nullptr ? CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_PARTIAL_HEIGHT) : 0;
             return rows > 0 && rows <= 40;
         },
            [] {
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_foe_fainting.png");
                std::printf("foe fainting rows %d\n",
                    CreatureSprite_GetAttribute(Battle()->battlers[1]->creatureSprite, CREATURE_SPRITE_PARTIAL_HEIGHT));
            },
            1, FightByKeys },
        // The trainer's next creature: the switch question (screen 13),
        // KEEP touched. The next turn by keys: the first key only shows the
        // cursor (sound 1500) on fight, the move screen's cursor starts on
        // the move chosen last (the second), Left and A choose the first,
        // and the turn after starts there.
        { "trainer battle switch question", [] { return MenuShows(BATTLE_MENU_SWITCH_QUESTION); },
            [] {
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_switch_question.png");
                test::TouchOnce(128, 140);
            },
            4, [] {
                static u32 frame;
                const BattleMenu *menu = CommandMenu();
                if (BattleRunning() && (menu == nullptr || menu->screen != BATTLE_MENU_SWITCH_QUESTION) && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        { "trainer battle kept", [] { return OnCommandScreen() && CommandMenu()->cursorShown == 0; },
            [] {
                std::printf("kept %s\n", MenuCursor().c_str());
                Sound_ResetEffectLog();
                test::PressOnce({ SIM_BUTTON_A });
            } },
        // The short effect is heard as the cursor shows (its frame), and has
        // ended by the time the menu takes the next key.
        { "trainer battle first key", [] {
             const bool shown = CommandMenu() != nullptr && CommandMenu()->cursorShown != 0;
             if (shown && sCursorSound < 0) {
                 sCursorSound = Sound_IsAnyEffectPlaying();
             }
             return shown;
         },
            [] {
                std::printf("first key %s playing %d\n", MenuCursor().c_str(), sCursorSound);
                test::PressOnce({ SIM_BUTTON_A });
            },
            2 },
        { "trainer battle keys' moves", [] { return MenuShows(BATTLE_MENU_MOVES_SCREEN); },
            [] {
                std::printf("keys' moves %s\n", MenuCursor().c_str());
                test::PressOnce({ SIM_BUTTON_LEFT });
            } },
        { "trainer battle first move", [] {
             return MenuShows(BATTLE_MENU_MOVES_SCREEN) && CommandMenu()->cursorColumn == 0;
         },
            [] {
                std::printf("first move %s\n", MenuCursor().c_str());
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "trainer battle next turn's moves",
            [] { return MenuShows(BATTLE_MENU_MOVES_SCREEN) && CommandMenu()->cursorShown != 0; },
            [] {
                std::printf("next turn's moves %s, choices%s\n", MenuCursor().c_str(), PlayerMoveChoices().c_str());
                test::PressOnce({ SIM_BUTTON_B });
            },
            4, [] {
                static u32 frame;
                if (OnCommandScreen() && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        // B there instead: that turn's command by keys is the party list, its
        // page, the creature out refused as already out (76), back to the
        // page, then the second creature sent in.
        { "trainer battle party button", [] {
             const BattleMenu *menu = CommandMenu();
             return menu != nullptr && menu->screen == BATTLE_MENU_COMMAND && BattleMenu_IsSettled(menu) != 0
                 && menu->cursorShown != 0 && menu->cursorRow == 1 && menu->cursorColumn == 2;
         },
            Press({ SIM_BUTTON_A }), 4, [] {
                static u32 frame;
                const BattleMenu *menu = CommandMenu();
                if (menu == nullptr || ++frame % 4 != 0) {
                    return;
                }
                if (menu->screen == BATTLE_MENU_COMMAND && BattleMenu_IsSettled(menu) != 0) {
                    test::PressOnce({ menu->cursorRow != 1 ? SIM_BUTTON_DOWN : SIM_BUTTON_RIGHT });
                }
            } },
        { "trainer battle party list", [] { return ListIn(PARTY_LIST_PAGE_PARTY, PARTY_LIST_PARTY); },
            [] {
                const CreatureRecord *c = Party_GetCreature(BattleSystem_GetParty(PlayBattle(), 0), 0);
                std::printf("party list hp %u/%u gauge %d\n", Creature_GetValue(c, CREATURE_VALUE_HP, nullptr),
                    Creature_GetValue(c, CREATURE_VALUE_MAX_HP, nullptr), PlayBattle()->ctx->battlers[0].hp);
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_party_list.png");
            } },
        { "trainer battle party list menu", [] { return ListIn(PARTY_LIST_PAGE_MENU, PARTY_LIST_MENU); }, [] {}, 4,
            KeyIn(PARTY_LIST_PAGE_PARTY, PARTY_LIST_PARTY, SIM_BUTTON_A) },
        { "trainer battle party list refusal", [] { return ListIn(PARTY_LIST_PAGE_MENU, PARTY_LIST_WAIT_INPUT); },
            [] { std::printf("party list message %d\n", PartyList_GetOpenScreen()->messageId); }, 4,
            KeyIn(PARTY_LIST_PAGE_MENU, PARTY_LIST_MENU, SIM_BUTTON_A) },
        { "trainer battle party list back", [] { return ListIn(PARTY_LIST_PAGE_MENU, PARTY_LIST_MENU); }, [] {}, 4,
            KeyIn(PARTY_LIST_PAGE_MENU, PARTY_LIST_WAIT_INPUT, SIM_BUTTON_B) },
        { "trainer battle party list cancel", [] { return ListIn(PARTY_LIST_PAGE_PARTY, PARTY_LIST_PARTY); }, [] {}, 4,
            KeyIn(PARTY_LIST_PAGE_MENU, PARTY_LIST_MENU, SIM_BUTTON_B) },
        // Then the second creature, SEND IN: the list closes and the switch
        // plays, the first called back and the second sent out; the golden
        // at once when it is out (the foe's move follows).
        { "trainer battle party list second", [] {
             return ListIn(PARTY_LIST_PAGE_PARTY, PARTY_LIST_PARTY) && PartyList_GetOpenScreen()->cursor->current == 1;
         },
            Press({ SIM_BUTTON_A }), 4, KeyIn(PARTY_LIST_PAGE_PARTY, PARTY_LIST_PARTY, SIM_BUTTON_RIGHT) },
        { "trainer battle party list send in", [] { return ListIn(PARTY_LIST_PAGE_MENU, PARTY_LIST_MENU); },
            Press({ SIM_BUTTON_A }) },
        { "trainer battle party list closed", [] {
             return BattleRunning() && PartyList_GetOpenScreen() == nullptr && PlayBattle()->bottomScreen != nullptr;
         },
            [] { std::printf("party list closed\n"); }, 1 },
        { "trainer battle switched", [] {
             const BattleSystem *system = Battle();
             CreatureSprite *sprite = system != nullptr ? system->battlers[0]->creatureSprite : nullptr;
             return sprite != nullptr && system->ctx->partySlot[0] == 1 && Acknowledged(0, 3) >= 2
                 && CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_SCALE_X) == 256
                 && CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_HIDDEN) == 0 && !MoveAnim_IsRunning(system->moveAnim);
         },
            [] {
                const BattleSystem *system = Battle();
                std::printf("switched in slot %u kind %u, recalls %u, send-outs %u\n", system->ctx->partySlot[0],
                    system->ctx->battlers[0].species, Acknowledged(0, 5), Acknowledged(0, 3));
                test::CompareScreenWithGolden(__FILE__, "trainer_battle_switched_in.png");
            },
            1, FightByKeys },
        // The command menu's cursor, left on the party button, back up to fight.
        { "trainer battle fight again", [] {
             const BattleMenu *menu = BattleRunning() ? PlayBattle()->bottomScreen : nullptr;
             return menu != nullptr && menu->screen == BATTLE_MENU_COMMAND && BattleMenu_IsSettled(menu) != 0
                 && menu->cursorShown != 0 && menu->cursorRow == 0;
         },
            [] {}, 4, [] {
                static u32 frame;
                const BattleMenu *menu = BattleRunning() ? PlayBattle()->bottomScreen : nullptr;
                if (menu != nullptr && menu->screen == BATTLE_MENU_COMMAND && BattleMenu_IsSettled(menu) != 0
                    && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_UP });
                }
            } },
        // The won battle brings the defeated trainer back in (command 11).
        { "trainer battle trainer back", [] { return Battle() != nullptr && Acknowledged(1, 11) == 1; },
            [] { test::CompareScreenWithGolden(__FILE__, "trainer_battle_trainer_back.png"); }, 1, FightByKeys },
        // The player fights by keys: the first key only shows the menu's
        // cursor, A picks fight, and the move screen's cursor starts on the
        // first move (then on the move chosen last).
        { "trainer battle by keys", [] {
             const test::DisplayCommandLog *log = test::DisplayLog();
             return !BattleRunning()
                 || std::any_of(log->entries.begin(), log->entries.end(), [](const test::DisplayCommandEntry &e) {
                        return e.command == 28;
                    });
         }, [] {}, 1, [] {
             static u32 frame;
             if (BattleRunning() && ++frame % 2 == 0) {
                 test::PressOnce({ SIM_BUTTON_A });
             }
         } },
        // The won battle closes on its fade to black (command 28), still in
        // the battle.
        { "trainer battle fading out", [] {
             const test::DisplayCommandLog *log = test::DisplayLog();
             return BattleRunning()
                 && std::any_of(log->entries.begin(), log->entries.end(), [](const test::DisplayCommandEntry &e) {
                        return e.command == 28;
                    });
         },
            [] { std::printf("trainer battle fading out\n"); }, 1 },
        // The gift grew to level 6 and evolves as the battle ends, on heap 73:
        // the flicker in the closed letterbox, then the new kind's message.
        { "trainer battle evolution flicker", [] {
             const EvolutionScene *scene = PlayEvolution();
             return scene != nullptr && scene->state == EVOLUTION_STATE_FLICKER && scene->letterbox.top == 40;
         },
            [] {
                const EvolutionScene *scene = PlayEvolution();
                std::printf("evolution flicker: heap %u, flags %u, kinds %u to %u, message %u\n", scene->heapId,
                    scene->flags, scene->oldKind, scene->newKind, scene->lastEntry);
            } },
        { "trainer battle evolved", [] {
             const EvolutionScene *scene = PlayEvolution();
             return scene != nullptr && scene->state == 12;
         },
            [] {
                const EvolutionScene *scene = PlayEvolution();
                std::printf("evolved: kind %u, message %u\n",
                    Creature_GetValue(scene->creature, CREATURE_VALUE_SPECIES, nullptr), scene->lastEntry);
            } },
        { "after the trainer", FieldOpen, [] {
             std::printf("trainer defeated %d, won %u, at %s\n",
                 FieldSystem_CheckTrainerFlag(Field(), test::kPlayTrainerId), Var(test::kPlayTrainerWonVar),
                 ObjectPlace(2).c_str());
             Report("after the trainer");
             std::printf("experience after the trainer %u\n", FirstExperience());
             std::printf("money after the trainer %u\n", Money());
             // The wild encounters' rolls start afresh, whatever the trainer
             // battle took.
             Seed();
         } },
        { "trainer battle's fight steps", FieldOpen, [] { PrintFightSteps("trainer battle's"); } },
        // The storage PC below the road: Down faces it and A runs its
        // script, which opens the box (move mode) over the save's empty
        // boxes; L pages back to box 17, the hand goes up to the header and
        // on through the top to the party button, right to the close button;
        // B asks whether to go on and No takes the player back to the route.
        { "at the storage PC", StandingAt(test::kPlayStoragePcX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkRightTo(test::kPlayStoragePcX) },
        { "facing the storage PC", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            Press({ SIM_BUTTON_A }) },
        { "box opened", BoxIdle(0, STORAGE_AREA_GRID), [] {
             ReportBox("box opened");
             test::PressOnce({ SIM_BUTTON_L });
         } },
        { "box 17", BoxIdle(17, STORAGE_AREA_GRID), Press({ SIM_BUTTON_UP }) },
        { "box header", BoxIdle(17, STORAGE_AREA_HEADER), Press({ SIM_BUTTON_UP }) },
        // The deposit and the withdraw: the party button slides the tray
        // in, the last party slot is stored through the strip into box 17,
        // the tray goes, and the creature, now in box 17 slot 0, comes back
        // as the last party slot; then on through the header to the close
        // button.
        { "box party button", BoxIdle(17, STORAGE_AREA_PARTY_BUTTON), Press({ SIM_BUTTON_A }) },
        { "box party tray", BoxIdle(17, STORAGE_AREA_PARTY), [] {
             sPartyBeforeBox = Party_GetCount(SaveData_GetParty(Save()));
             std::printf("party at the box %u\n", sPartyBeforeBox);
             test::PressOnce({ sPartyBeforeBox == 3 ? SIM_BUTTON_DOWN : SIM_BUTTON_RIGHT });
         } },
        { "box last party slot",
            [] { return BoxIdle(17, STORAGE_AREA_PARTY)() && Box()->partySlot + 1u == sPartyBeforeBox; },
            Press({ SIM_BUTTON_A }) },
        { "box store menu", BoxMenuAt(0, BOX_CMD_MOVE), Press({ SIM_BUTTON_DOWN }) },
        { "box store menu 1", BoxMenuAt(1, BOX_CMD_SUMMARY), Press({ SIM_BUTTON_DOWN }) },
        { "box store menu 2", BoxMenuAt(2, BOX_CMD_ITEM), Press({ SIM_BUTTON_DOWN }) },
        { "box store command", BoxMenuAt(3, BOX_CMD_STORE), Press({ SIM_BUTTON_A }) },
        { "box strip", BoxSelectorOn(0), Press({ SIM_BUTTON_LEFT }) },
        { "box strip on 17", BoxSelectorOn(17), Press({ SIM_BUTTON_A }) },
        { "box stored",
            [] { return BoxIdle(17, STORAGE_AREA_PARTY)() && Party_GetCount(SaveData_GetParty(Save())) + 1 == sPartyBeforeBox; },
            [] {
                ReportBox("box stored");
                std::printf("box 17 slot 0 kind %u\n",
                    BoxStorage_GetSlotValue(static_cast<BoxStorage *>(SaveData_GetBoxStorage(Save())), 17, 0,
                        CREATURE_VALUE_SPECIES, nullptr));
                test::PressOnce({ SIM_BUTTON_B });
            } },
        { "box tray gone", BoxIdle(17, STORAGE_AREA_GRID), Press({ SIM_BUTTON_A }) },
        { "box withdraw menu", BoxMenuAt(0, BOX_CMD_MOVE), Press({ SIM_BUTTON_DOWN }) },
        { "box withdraw menu 1", BoxMenuAt(1, BOX_CMD_SUMMARY), Press({ SIM_BUTTON_DOWN }) },
        { "box withdraw menu 2", BoxMenuAt(2, BOX_CMD_ITEM), Press({ SIM_BUTTON_DOWN }) },
        { "box withdraw command", BoxMenuAt(3, BOX_CMD_WITHDRAW), Press({ SIM_BUTTON_A }) },
        { "box withdrawn",
            [] { return BoxIdle(17, STORAGE_AREA_GRID)() && Party_GetCount(SaveData_GetParty(Save())) == sPartyBeforeBox; },
            [] {
                Report("box withdrawn");
                test::PressOnce({ SIM_BUTTON_UP });
            } },
        { "box header again", BoxIdle(17, STORAGE_AREA_HEADER), Press({ SIM_BUTTON_UP }) },
        { "box party button again", BoxIdle(17, STORAGE_AREA_PARTY_BUTTON), Press({ SIM_BUTTON_RIGHT }) },
        { "box close button", BoxIdle(17, STORAGE_AREA_CLOSE_BUTTON), [] {
             ReportBox("box close button");
             test::PressOnce({ SIM_BUTTON_B });
         } },
        { "box question", [] { return BoxAsks(STORAGE_MSG_CONTINUE, 0); }, [] {
             ReportBox("box question");
             test::PressOnce({ SIM_BUTTON_DOWN });
         } },
        { "box no", [] { return BoxAsks(STORAGE_MSG_CONTINUE, 1); }, [] {
             // The first creature holds an item for the item mode that opens next.
             const u32 item = kBoxItem;
             Creature_SetValue(Party_GetCreature(SaveData_GetParty(Save()), 0), CREATURE_VALUE_HELD_ITEM, &item);
             test::PressOnce({ SIM_BUTTON_A });
         } },
        // The item mode over the same closed map, on the box last shown: the
        // party button slides the tray in, A on the first creature opens the
        // item menu, its second command puts the item in the bag (yes, then
        // the message); B takes the tray out and B again leaves through the
        // continue question.
        { "item box opened", ItemBoxIdle(17, STORAGE_AREA_GRID), [] {
             ReportBox("item box opened");
             ReportBoxItem("item box before");
             test::PressOnce({ SIM_BUTTON_UP });
         } },
        { "item box header", ItemBoxIdle(17, STORAGE_AREA_HEADER), Press({ SIM_BUTTON_UP }) },
        { "item box party button", ItemBoxIdle(17, STORAGE_AREA_PARTY_BUTTON), Press({ SIM_BUTTON_A }) },
        { "item box party tray", [] { return ItemBoxIdle(17, STORAGE_AREA_PARTY)() && Box()->partySlot == 0; },
            Press({ SIM_BUTTON_A }) },
        { "item menu", ItemMenuAt(0, BOX_CMD_TAKE_ITEM), [] {
             ReportBox("item menu");
             test::PressOnce({ SIM_BUTTON_DOWN });
         } },
        { "item menu bag", ItemMenuAt(1, BOX_CMD_ITEM_TO_BAG), Press({ SIM_BUTTON_A }) },
        { "item store question", [] { return BoxAsks(STORAGE_MSG_STORE_ITEM, 0); }, [] {
             ReportBox("item store question");
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "item stored", [] {
             const StorageBoxApp *app = Box();
             return app != nullptr && StorageBox_GetMessageId(app) == STORAGE_MSG_ITEM_STORED
                 && BoxDisplay_AreAllTasksDone(app->display) != 0;
         },
            [] {
                ReportBoxItem("item stored");
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "item box left", [] { return BoxAsks(STORAGE_MSG_CONTINUE, 0); }, [] {
             ReportBox("item box left");
             test::PressOnce({ SIM_BUTTON_DOWN });
         },
            4, [] {
                static u32 frame;
                const StorageBoxApp *app = Box();
                // The first B slides the tray out, the second asks.
                if (app != nullptr && app->mode == STORAGE_MODE_ITEMS && app->subHandler == nullptr && app->areaStep == 0
                    && BoxDisplay_AreAllTasksDone(app->display) != 0 && ++frame % 8 == 0) {
                    test::PressOnce({ SIM_BUTTON_B });
                }
            } },
        { "item box no", [] { return BoxAsks(STORAGE_MSG_CONTINUE, 1); }, Press({ SIM_BUTTON_A }) },
        { "after the box", [] { return FieldOpen() && Var(test::kPlayBoxVisitVar) == 1; }, [] {
             Report("after the box");
             ReportBoxItem("after the item box");
             std::printf("current box %u\n",
                 BoxStorage_GetCurrentBox(static_cast<BoxStorage *>(SaveData_GetBoxStorage(Save()))));
             // The wild encounters' rolls as they were without the visit.
             Seed();
         } },
        // The player runs until it gets away: the quicker foe holds it at
        // first, and each attempt adds 30 to the odds.
        { "wild battle", [] { return BattleApp_CountStarts(false) == 2; }, [] {
             Report("wild battle");
             for (int i = 0; i < kMostRuns; i++) {
                 BattleDisplay_QueueReply(kRun);
             }
         },
            1, WalkRightTo(test::kPlayGrassLastX, [] { return BattleApp_CountStarts(false) == 1; }) },
        // The wild creature rides its platform in from the left, darkened:
        // halfway, at 56, between -80 and its place at 192.
        { "wild battle mid-slide", [] {
             const BattleSystem *system = Battle();
             CreatureSprite *sprite = system != nullptr ? system->battlers[1]->creatureSprite : nullptr;
             return sprite != nullptr && CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X) == 56;
         },
            [] {
                test::CompareScreenWithGolden(__FILE__, "wild_battle_mid_slide.png");
                CreatureSprite *sprite = Battle()->battlers[1]->creatureSprite;
                std::printf("wild mid-slide x %d fade %d\n", CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X),
                    CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_FADE_TARGET));
            },
            1 },
        { "wild battle screen", BattleScreenSettled, [] { test::CompareScreenWithGolden(__FILE__, "wild_battle.png"); },
            kOpeningFrames },
        // The escape's message, once out, stays on the battle screen for the
        // script's wait before the fade (command 28) takes it away.
        { "escape message", [] {
             static int out = -1;
             static u32 acknowledged = ~0u;
             const auto &entries = test::DisplayLog()->entries;
             const auto escaped = std::find_if(entries.begin(), entries.end(), [](const test::DisplayCommandEntry &e) {
                 return e.command == 21 && test::ReadField(e, 2, 2) == test::kPlayEscapedMessage;
             });
             const bool faded = std::any_of(escaped, entries.end(), [](const test::DisplayCommandEntry &e) {
                 return e.command == 28;
             });
             if (escaped != entries.end() && acknowledged == ~0u) {
                 acknowledged = Acknowledged(0, 21);
             }
             if (escaped != entries.end() && out < 0 && Acknowledged(0, 21) > acknowledged) {
                 out = 0;
             } else if (out >= 0 && !faded) {
                 out++;
             }
             if (faded || !BattleRunning()) {
                 std::printf("escape message out %d frames before the fade %d, battle shown %d\n", out, faded,
                     Battle() != nullptr);
             }
             return faded || !BattleRunning();
         },
            [] {}, 1 },
        { "after the wild battle", FieldOpen, [] {
             // The runs the escape did not need go unused.
             BattleDisplay_ResetStandIns();
             Report("after the wild battle");
             Bag_TryAddItem(SaveData_GetBag(Save()), kBall, 1, HEAP_ID_APPLICATION);
             std::printf("balls %u\n", Balls());
         } },
        // The next encounter: a ball chosen by keys in the battle bag (BAG on
        // the command menu, the ball pocket, its first ball, USE), A on the
        // nickname question and the name typed on the keyboard.
        { "second wild battle", [] { return BattleApp_CountStarts(false) == 3; },
            [] { Report("second wild battle"); }, 1, WalkTheGrass(2) },
        { "second wild battle bag button", [] {
             const BattleMenu *menu = BattleRunning() ? PlayBattle()->bottomScreen : nullptr;
             return menu != nullptr && OnCommands(menu) && BattleMenu_IsSettled(menu) != 0
                 && menu->cursorShown != 0 && menu->cursorRow == 1 && menu->cursorColumn == 0;
         },
            Press({ SIM_BUTTON_A }), 4, [] {
                // A through the opening's messages, then down to BAG.
                static u32 frame;
                const BattleMenu *menu = BattleRunning() ? PlayBattle()->bottomScreen : nullptr;
                if (!BattleRunning() || ++frame % 4 != 0) {
                    return;
                }
                if (menu == nullptr || menu->screen == BATTLE_MENU_BLANK) {
                    test::PressOnce({ SIM_BUTTON_A });
                } else if (OnCommands(menu) && BattleMenu_IsSettled(menu) != 0) {
                    test::PressOnce({ menu->cursorShown == 0 || menu->cursorRow != 1 ? SIM_BUTTON_DOWN : SIM_BUTTON_LEFT });
                }
            } },
        { "bag's ball pocket", [] { return BagIn(BAG_STATE_POCKETS) && BagCursorOn(kBallPocketButton); },
            Press({ SIM_BUTTON_A }), 4, KeyInBag(BAG_STATE_POCKETS, SIM_BUTTON_RIGHT) },
        // The ball list in the play data's font: the one ball, its count.
        { "bag's ball list", [] { return BagIn(BAG_STATE_LIST); }, [] {
             std::printf("bag list pocket %u count %u item %u\n", BattleBag_GetOpenScreen()->pocket,
                 BattleBag_GetOpenScreen()->count[BATTLE_BAG_BALL_POCKET],
                 BattleBag_GetOpenScreen()->lists[BATTLE_BAG_BALL_POCKET].entries[0].item);
             test::CompareScreenWithGolden(__FILE__, "wild_battle_bag_balls.png");
         },
            20 },
        { "bag's ball page", [] { return BagIn(BAG_STATE_ITEM); }, [] {}, 4, KeyInBag(BAG_STATE_LIST, SIM_BUTTON_A) },
        { "bag's ball used", [] { return BattleRunning() && BattleBag_GetOpenScreen() == nullptr; },
            [] { std::printf("bag closed\n"); }, 1, KeyInBag(BAG_STATE_ITEM, SIM_BUTTON_A) },
        // The caught creature shrinks into the ball: half its size, fading
        // to the ball's colour.
        { "catch shrinking", [] {
             const BattleSystem *system = Battle();
             CreatureSprite *sprite = system != nullptr ? system->battlers[1]->creatureSprite : nullptr;
             return sprite != nullptr && CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_SCALE_X) == 128
                 && CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_FADE_TARGET) == 16;
         },
            [] {
                test::CompareScreenWithGolden(__FILE__, "catch_shrinking.png");
                std::printf("catch shrinking\n");
            },
            1, CatchMeanwhile },
        // The thrown ball in its second shake at the creature's place.
        { "catch's second shake", [] {
             const FieldProcessBlock *block = Field() != nullptr ? Field()->processBlock : nullptr;
             Process *process = block != nullptr ? block->childProcess : nullptr;
             const auto *system = BattleRunning() ? static_cast<BattleSystem *>(Process_GetData(process)) : nullptr;
             const BallThrow *ball = system != nullptr ? BattleTask_GetCaptureBall(system->ctx) : nullptr;
             return ball != nullptr && ball->captureState == 17 && ball->shakeNumber == 1 && ball->counter == 1;
         },
            [] { test::CompareScreenWithGolden(__FILE__, "catch_second_shake.png"); }, 1, CatchMeanwhile },
        // A kind not caught before: its new entry in the index, ready after
        // its fade and cry; A then ends it.
        { "new entry", [] {
             const BattleSystem *system = Battle();
             const NewEntryDisplay *entry = system != nullptr ? BattleTask_GetCaptureNewEntry(system->ctx) : nullptr;
             return entry != nullptr && (NewEntryDisplay_IsReady(entry) || BattleTask_GetCaptureState(system->ctx) == 14);
         },
            [] {
                const NewEntryDisplay *entry = BattleTask_GetCaptureNewEntry(Battle()->ctx);
                std::printf("new entry: kind %u label %d plate %d icon %d footprint %d\n", entry->species,
                    entry->drawing.label.text != nullptr, entry->categoryPlate != nullptr,
                    entry->typeIcons[0] != nullptr, entry->footprint != nullptr);
            },
            1, CatchMeanwhile },
        // The nickname question with its message out, before A answers it.
        { "nickname question", [] {
             const BattleSystem *system = Battle();
             const BattleMenu *menu = system != nullptr ? system->bottomScreen : nullptr;
             return menu != nullptr && menu->screen >= BATTLE_MENU_SWITCH_QUESTION
                 && menu->screen <= BATTLE_MENU_CHOICE_17 && BattleMenu_IsSettled(menu) != 0;
         },
            [] { test::CompareScreenWithGolden(__FILE__, "nickname_question.png"); }, 4, [] {
                const BattleMenu *menu = Battle() != nullptr ? Battle()->bottomScreen : nullptr;
                if (menu == nullptr || menu->screen < BATTLE_MENU_SWITCH_QUESTION || menu->screen > BATTLE_MENU_CHOICE_17) {
                    CatchMeanwhile();
                }
            } },
        // The nickname keyboard in the battle as the player's: its cursor,
        // page and OK buttons, the creature's icon and the underscores.
        { "nickname keyboard", [] {
             const NamingScreen *k = NamingScreen_GetRunning();
             return k != nullptr && k->kind == NAMING_KIND_NICKNAME && k->mainState == NAMING_MAIN_KEYBOARD
                 && k->keyboardState == NAMING_KEYBOARD_INPUT && k->textLength == 0 && ScreenWipe_IsDone();
         },
            [] {
                const NamingScreen *k = NamingScreen_GetRunning();
                u32 buttons = 0;
                for (u32 i = 0; i < 5; i++) {
                    buttons += k->buttonSprites[i] != nullptr && Sprite_GetDrawFlag(k->buttonSprites[i]) != 0 ? 1 : 0;
                }
                u32 underlines = 0;
                for (u32 i = 0; i < k->maxLength; i++) {
                    underlines += k->underlineSprites[i] != nullptr ? 1 : 0;
                }
                const Sprite *cursor = k->buttonSprites[NAMING_SPRITE_CURSOR];
                std::printf("nickname keyboard cursor %d buttons %u icon %d underlines %u of %u\n",
                    cursor != nullptr && Sprite_GetDrawFlag(cursor) != 0, buttons, k->iconSprite != nullptr, underlines,
                    k->maxLength);
                test::CompareScreenWithGolden(__FILE__, "nickname_keyboard.png");
            },
            1, CatchMeanwhile },
        // Yes to the nickname question: the caught creature's own name
        // typed on the keyboard (the panels and the summary show the same).
        { "nickname", NameConfirmed(NAMING_KIND_NICKNAME), [] { std::printf("nicknamed\n"); }, 1, [] {
             const NamingScreen *k = NamingScreen_GetRunning();
             static std::vector<u16> name;
             if (k == nullptr) {
                 CatchMeanwhile();
                 return;
             }
             if (name.empty()) {
                 u16 chars[11] = {};
                 MessageLoader_CopySpeciesName(k->param, NAMING_SCREEN_HEAP_ID, chars, 11);
                 for (u32 i = 0; i < 10 && chars[i] != 0xFFFF; ++i) {
                     name.push_back(chars[i]);
                 }
             }
             TypeOnKeyboard(NAMING_KIND_NICKNAME, name);
         } },
        // A ends the new entry's display.
        { "after the catch", FieldOpen, [] {
             Report("after the catch");
             std::printf("balls %u\n", Balls());
             test::PressOnce({ SIM_BUTTON_X });
         },
            4, CatchMeanwhile },
        // X, Party: the panels, then the caught creature switched to the
        // front; the start menu comes back with B.
        { "party entry", [] { return MenuOn(START_MENU_PARTY); }, Press({ SIM_BUTTON_A }), 4, [] {
             static u32 frame;
             const StartMenu *menu = Menu();
             if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] != START_MENU_PARTY && Field() != nullptr && ++frame % 4 == 0) {
                 test::PressOnce({ SIM_BUTTON_UP });
             }
         } },
        { "party panels", [] { return PartyMenuIn(PARTY_MENU_STATE_INPUT) != nullptr; }, [] {
             test::CompareScreenWithGolden(__FILE__, "party_panels.png");
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "switch command", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_COMMANDS);
             return menu != nullptr && menu->commands[menu->commandPosition] == 0;
         },
            Press({ SIM_BUTTON_A }), 4, [] {
                static u32 frame;
                if (PartyMenuIn(PARTY_MENU_STATE_COMMANDS) != nullptr && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        { "switch target", [] { return PartyMenuIn(PARTY_MENU_STATE_SWITCH_CHOICE) != nullptr; },
            Press({ SIM_BUTTON_DOWN }) },
        { "switch chosen", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_SWITCH_CHOICE);
             return menu != nullptr && menu->cursor == 2;
         },
            Press({ SIM_BUTTON_A }) },
        // The first creature's summary from the party menu, its skills
        // page; B comes back to the menu.
        { "summary slot", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_INPUT);
             return menu != nullptr && menu->cursor == 2;
         },
            Press({ SIM_BUTTON_UP }) },
        { "summary creature", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_INPUT);
             return menu != nullptr && menu->cursor == 0;
         },
            Press({ SIM_BUTTON_A }) },
        { "summary command", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_COMMANDS);
             return menu != nullptr && menu->commands[menu->commandPosition] == 1;
         },
            Press({ SIM_BUTTON_A }) },
        { "summary memo", [] { return SummaryOnPage(0); }, Press({ SIM_BUTTON_RIGHT }) },
        { "summary skills", [] { return SummaryOnPage(1); }, Press({ SIM_BUTTON_RIGHT }) },
        { "summary golden", [] { return SummaryOnPage(2); }, [] {
             test::CompareScreenWithGolden(__FILE__, "summary_skills.png");
             test::PressOnce({ SIM_BUTTON_B });
         } },
        { "switched", [] { return PartyMenuIn(PARTY_MENU_STATE_INPUT) != nullptr; }, [] {
             Report("switched");
             test::PressOnce({ SIM_BUTTON_B });
         } },
        // The bag (the potion chosen and used by keys) heals the creature
        // the trainer hurt, third since the switch; the menu comes back,
        // opened again (the bag came with the gift).
        { "bag had", [] { return MenuOn(START_MENU_PARTY); }, [] { test::PressOnce({ SIM_BUTTON_B }); } },
        { "menu again", [] { return FieldOpen() && Menu() == nullptr; }, Press({ SIM_BUTTON_X }) },
        { "potion entry", [] { return MenuOn(START_MENU_BAG); }, [] {
             Bag_TryAddItem(SaveData_GetBag(Save()), test::kPlayPotion, 1, HEAP_ID_APPLICATION);
             test::PressOnce({ SIM_BUTTON_A });
         },
            4, [] {
                static u32 frame;
                const StartMenu *menu = Menu();
                if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                    && menu->entries[menu->cursorRow] != START_MENU_BAG && Field() != nullptr && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        { "potion in the bag", [] { return sPotionKeys.chosen && BagApp_GetRunning() == nullptr; }, [] {}, 1, [] {
             if (const std::vector<SimButton> keys = sPotionKeys.Next(); !keys.empty()) {
                 test::PressOnce(keys);
             }
         } },
        { "potion target", [] { return PartyMenuIn(PARTY_MENU_STATE_ITEM_TARGET) != nullptr && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_DOWN }) },
        { "potion creature", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_ITEM_TARGET);
             return menu != nullptr && menu->cursor == 2;
         },
            Press({ SIM_BUTTON_A }) },
        { "potion used", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_ITEM_EFFECT);
             return menu != nullptr && menu->shownMessage >= 0;
         },
            [] {
                std::printf("potion message %d, %u left\n", PartyMenuIn(PARTY_MENU_STATE_ITEM_EFFECT)->shownMessage,
                    Bag_GetItemQuantity(SaveData_GetBag(Save()), test::kPlayPotion, HEAP_ID_APPLICATION));
                Report("potion used");
                test::PressOnce({ SIM_BUTTON_A });
            } },
        // The menu goes back to the bag after the use: B closes it.
        { "bag closed", [] { return MenuOn(START_MENU_BAG) && BagApp_GetRunning() == nullptr; }, [] {}, 4, [] {
             if (const std::vector<SimButton> keys = sPotionKeys.Next(); !keys.empty()) {
                 test::PressOnce(keys);
             }
         } },
        // X, Party, Item, Give on the first creature: the bag (its stand-in
        // choosing through the bag choice helper) hands a potion back, the
        // menu gives it and goes on as the overworld menu; B leaves it.
        { "give entry", [] { return MenuOn(START_MENU_PARTY); }, [] {
             Bag_TryAddItem(SaveData_GetBag(Save()), test::kPlayPotion, 1, HEAP_ID_APPLICATION);
             // An empty hand: the give, not the swap question.
             const u32 none = 0;
             Creature_SetValue(Party_GetCreature(SaveData_GetParty(Save()), 0), CREATURE_VALUE_HELD_ITEM, &none);
             test::ChooseFromBagForSlot(test::kPlayPotion);
             test::PressOnce({ SIM_BUTTON_A });
         },
            4, [] {
                static u32 frame;
                const StartMenu *menu = Menu();
                if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                    && menu->entries[menu->cursorRow] != START_MENU_PARTY && Field() != nullptr && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_UP });
                }
            } },
        { "give panels", [] { return PartyMenuIn(PARTY_MENU_STATE_INPUT) != nullptr && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_A }) },
        { "item command", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_COMMANDS);
             return menu != nullptr && menu->commands[menu->commandPosition] == 2;
         },
            Press({ SIM_BUTTON_A }), 4, [] {
                static u32 frame;
                if (PartyMenuIn(PARTY_MENU_STATE_COMMANDS) != nullptr && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        { "give command", [] { return PartyMenuIn(PARTY_MENU_STATE_SUB_MENU) != nullptr; }, Press({ SIM_BUTTON_A }) },
        { "given", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_ITEM_EFFECT);
             return menu != nullptr && menu->shownMessage >= 0;
         },
            [] {
                test::ForgetBagChoice();
                std::printf("give message %d, holds %u, %u left\n", PartyMenuIn(PARTY_MENU_STATE_ITEM_EFFECT)->shownMessage,
                    Creature_GetValue(Party_GetCreature(SaveData_GetParty(Save()), 0), CREATURE_VALUE_HELD_ITEM, nullptr),
                    Bag_GetItemQuantity(SaveData_GetBag(Save()), test::kPlayPotion, HEAP_ID_APPLICATION));
                test::PressOnce({ SIM_BUTTON_A });
            },
            4, [] {
                if (const std::vector<SimButton> keys = test::BagChoiceKeys(); !keys.empty()) {
                    test::PressOnce(keys);
                }
            } },
        { "give done", [] {
             const PartyMenu *menu = PartyMenuIn(PARTY_MENU_STATE_INPUT);
             return menu != nullptr && menu->mode == PARTY_MENU_MODE_FIELD;
           },
            Press({ SIM_BUTTON_B }) },
        // X, the card: A flips it to the back, B closes it; then the
        // options, left with B before any change.
        { "card entry", [] { return MenuOn(START_MENU_TRAINER_CARD); }, Press({ SIM_BUTTON_A }), 4, [] {
             static u32 frame;
             const StartMenu *menu = Menu();
             if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] != START_MENU_TRAINER_CARD && Field() != nullptr
                 && ++frame % 4 == 0) {
                 test::PressOnce({ SIM_BUTTON_DOWN });
             }
         } },
        { "card front", [] {
             const Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
             const auto *card = child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
                 ? static_cast<const TrainerCardScreen *>(child->data)
                 : nullptr;
             return card != nullptr && card->state == TRAINER_CARD_STATE_INPUT && card->side == 0 && ScreenWipe_IsDone();
         },
            [] {
                // The card's own pictures, not a black screen.
                test::CompareScreenWithGolden(__FILE__, "trainer_card.png");
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "card back", [] {
             const Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
             const auto *card = child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
                 ? static_cast<const TrainerCardScreen *>(child->data)
                 : nullptr;
             return card != nullptr && card->state == TRAINER_CARD_STATE_INPUT && card->side == 1;
         },
            Press({ SIM_BUTTON_B }) },
        { "options entry", [] { return MenuOn(START_MENU_OPTIONS); }, Press({ SIM_BUTTON_A }), 4, [] {
             static u32 frame;
             const StartMenu *menu = Menu();
             if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] != START_MENU_OPTIONS && Field() != nullptr && ++frame % 4 == 0) {
                 test::PressOnce({ SIM_BUTTON_DOWN });
             }
         } },
        { "options shown", [] {
             const Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
             const auto *options = child != nullptr && child->steps.main == OptionsScreen_ProcessTemplate.main
                 ? static_cast<const OptionsScreen *>(child->data)
                 : nullptr;
             return options != nullptr && options->state == 2 && ScreenWipe_IsDone();
         },
            [] {
                test::CompareScreenWithGolden(__FILE__, "options.png");
                test::PressOnce({ SIM_BUTTON_B });
            } },
        // The tutor above the road: an egg joins the party (the second gift's
        // record, ready to hatch), Up faces the tutor and A runs its script:
        // the relearner for the evolved gift takes its one move by keys (A,
        // yes), then the egg hatches, A answers the scene's nickname question
        // yes, and the rival's name is typed on the keyboard for it.
        { "menu left", [] { return MenuOn(START_MENU_OPTIONS); }, Press({ SIM_BUTTON_B }) },
        { "at the tutor", [] { return StandingAt(test::kPlayTutorX)() && Menu() == nullptr; }, [] {
             ::Party *party = SaveData_GetParty(Save());
             CreatureRecord egg = *Party_GetCreature(party, GiftSlot(test::kPlaySecondGiftKind));
             const u32 one = 1;
             const u32 zero = 0;
             Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &one);
             Creature_SetValue(&egg, CREATURE_VALUE_FRIENDSHIP, &zero);
             Party_AddCreature(party, &egg);
             *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Save()), test::kPlayTutorSlotVar) =
                 GiftSlot(test::kPlayEvolvedKind);
             Report("at the tutor");
             test::PressOnce({ SIM_BUTTON_UP });
         },
            2, WalkTo(test::kPlayTutorX) },
        { "facing the tutor", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kUp; },
            Press({ SIM_BUTTON_A }) },
        { "relearner list", RelearnerIn(RELEARNER_STATE_LIST), [] {
             // The screen drawn from the tree's archive 113 and bank 645.
             const MoveRelearner *relearner = MoveRelearner_FromProcess(Field()->processBlock->childProcess);
             u32 sprites = 0;
             for (const SpriteHandle *handle : relearner->sprites) {
                 sprites += handle != nullptr ? 1 : 0;
             }
             std::printf("relearner drawn %u sprites %u\n", relearner->bgConfig != nullptr ? 1u : 0u, sprites);
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "relearner question", RelearnerIn(RELEARNER_STATE_YES_NO), Press({ SIM_BUTTON_A }) },
        { "nickname question", [] {
             Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
             const auto *app = child != nullptr && child->steps.main == EggHatchApp_Main
                 ? static_cast<const EggHatchApp *>(Process_GetData(child))
                 : nullptr;
             return app != nullptr && app->menu != nullptr;
         },
            [] {
                // The hatching screen drawn from the tree: the creature shown,
                // the egg and the panels hidden after the reveal.
                const auto *app = static_cast<const EggHatchApp *>(Process_GetData(Field()->processBlock->childProcess));
                std::printf("hatch screen picture %u egg %u panels %u bursts %u\n", app->picture != nullptr ? 1u : 0u,
                    app->egg != nullptr ? 1u : 0u,
                    app->upperPanel != nullptr && app->lowerPanel != nullptr ? 1u : 0u,
                    app->effect != nullptr && app->effect->system != nullptr ? 1u : 0u);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "egg's name", NameConfirmed(NAMING_KIND_NICKNAME), [] { std::printf("egg named\n"); }, 1,
            [] { TypeOnKeyboard(NAMING_KIND_NICKNAME, sNames.rival); } },
        { "after the tutor", [] { return FieldOpen() && Var(test::kPlayTutorVisitVar) == 1; }, [] {
             Report("after the tutor");
             const ::Party *party = SaveData_GetParty(Save());
             const CreatureRecord *taught = Party_GetCreature(party, GiftSlot(test::kPlayEvolvedKind));
             const CreatureRecord *hatched = Party_GetCreature(party, 3);
             u16 chars[11] = {};
             Creature_GetValue(hatched, CREATURE_VALUE_NICKNAME_CHARS, chars);
             const bool rivalName = std::equal(sNames.rival.begin(), sNames.rival.end(), chars)
                 && chars[sNames.rival.size()] == 0xFFFF;
             std::printf("tutor result %u, moves %u %u %u, hatched egg %u kind %u nicknamed %u rival's name %u\n",
                 Var(test::kPlayTutorResultVar), Creature_GetValue(taught, CREATURE_VALUE_MOVE_1, nullptr),
                 Creature_GetValue(taught, CREATURE_VALUE_MOVE_1 + 1, nullptr),
                 Creature_GetValue(taught, CREATURE_VALUE_MOVE_1 + 2, nullptr),
                 Creature_GetValue(hatched, CREATURE_VALUE_IS_EGG, nullptr),
                 Creature_GetValue(hatched, CREATURE_VALUE_SPECIES, nullptr),
                 Creature_GetValue(hatched, CREATURE_VALUE_NICKNAMED, nullptr), rivalName ? 1u : 0u);
             // The clerk below the road: money for a purchase, Down faces it.
             TrainerInfo_SetMoney(SaveData_GetTrainerInfo(Save()), 5000);
             test::PressOnce({ SIM_BUTTON_DOWN });
         } },
        // The clerk's badge shop (no badges: item 4 first): one of item 4
        // bought, B leaves the list and the counter; then its seal shop:
        // two of seal 1. Neither closes the map.
        { "facing the clerk", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            Press({ SIM_BUTTON_A }) },
        { "clerk's counter", ShopIn(1, SHOP_KIND_ITEMS), Press({ SIM_BUTTON_A }) },
        { "clerk's list", ShopIn(4, SHOP_KIND_ITEMS), Press({ SIM_BUTTON_A }) },
        { "clerk's quantity", ShopIn(6, SHOP_KIND_ITEMS), Press({ SIM_BUTTON_A }) },
        { "clerk's question", ShopIn(8, SHOP_KIND_ITEMS), Press({ SIM_BUTTON_A }) },
        { "clerk's sale", ShopIn(4, SHOP_KIND_ITEMS, 1), Press({ SIM_BUTTON_B }), 4, PressAEvery(8) },
        { "clerk's counter again", ShopIn(1, SHOP_KIND_ITEMS, 1), Press({ SIM_BUTTON_B }) },
        { "seal counter", ShopIn(1, SHOP_KIND_SEALS), Press({ SIM_BUTTON_A }), 4, PressAEvery(8) },
        { "seal list", ShopIn(4, SHOP_KIND_SEALS), Press({ SIM_BUTTON_A }) },
        { "seal quantity", ShopIn(6, SHOP_KIND_SEALS), Press({ SIM_BUTTON_UP }) },
        { "two seals", [] {
             ShopView view {};
             return Shop_GetView(&view) && view.state == 6 && view.quantity == 2;
         },
            Press({ SIM_BUTTON_A }) },
        { "seal question", ShopIn(8, SHOP_KIND_SEALS), Press({ SIM_BUTTON_A }) },
        { "seals bought", ShopIn(4, SHOP_KIND_SEALS, 1), Press({ SIM_BUTTON_B }), 4, PressAEvery(8) },
        { "seal counter again", ShopIn(1, SHOP_KIND_SEALS, 1), Press({ SIM_BUTTON_B }) },
        // The seal counter left, the clerk's script runs the ball-capsule
        // editor over the closed map; B on its grid leaves, the map is back.
        { "capsule grid", [] {
             const CapsuleEditor *editor = CapsuleEditor_GetRunning();
             return editor != nullptr && editor->state == CAPSULE_EDITOR_STATE_LIST && editor->subState == 3;
         },
            [] {
                std::printf("capsule editor on %d, map %d\n", CapsuleEditor_GetRunning()->cursorIndex,
                    FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0);
                test::PressOnce({ SIM_BUTTON_B });
            },
            4, PressAEvery(8) },
        // The editor left, the clerk's script shows the facility records
        // of the kind with the rank over the closed map: the save holds a
        // best of 345, a streak of 12 and rank 3 for it. A closes the
        // screen and the map comes back.
        { "records kept", [] { return CapsuleEditor_GetRunning() == nullptr; }, [] {
             FacilityData *data = SaveData_GetFacilityData(Save());
             FacilityData_SetRecord(data, 8, FACILITY_OWN_SLOT, 345);
             FacilityData_SetRecord(data, 9, FACILITY_OWN_SLOT, 12);
             FacilityPlayer *player = SaveData_GetFacilityPlayer(Save());
             FacilityPlayer_UpdateRank(player, FACILITY_OP_RESET);
             FacilityPlayer_UpdateRank(player, FACILITY_OP_RAISE);
             FacilityPlayer_UpdateRank(player, FACILITY_OP_RAISE);
         },
            1 },
        { "records", [] {
             const FacilityRecordsScreen *screen = FacilityRecords_GetRunning();
             return screen != nullptr && screen->state == 2 && ScreenWipe_IsDone();
         },
            [] {
                const FacilityRecordsScreen *screen = FacilityRecords_GetRunning();
                std::printf("records: mode %u, kind %u, rank %u, streak %u, best %u, windows %u, texts %d, map %d\n",
                    screen->mode, screen->kind,
                    FacilityRecords_ShownRank(FacilityPlayer_UpdateRank(screen->player, FACILITY_OP_READ)),
                    FacilityData_GetRecord(screen->data, 9, FACILITY_OWN_SLOT),
                    FacilityData_GetRecord(screen->data, 8, FACILITY_OWN_SLOT), screen->windowCount,
                    screen->loader != nullptr && screen->texts[0] != nullptr ? 1 : 0,
                    FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        // The script goes on to the phrase input at once: the map is back
        // for a frame or so, the player not yet free.
        { "records closed", [] {
             return FacilityRecords_GetRunning() == nullptr && FieldSystem_IsMapProcessRunning(Field())
                 && FieldSystem_IsMapActive(Field());
         },
            [] { std::printf("records closed: map %d\n", FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0); }, 1 },
        // Then the clerk's two-word question over the closed map: the first
        // word of group 4 in the first slot, its second in the second, the
        // done button and yes; the map comes back.
        { "phrase input", [] {
             const PhraseInputApp *app = PhraseInput_GetRunning();
             return app != nullptr && PhraseInput_IsWaitingForKeys(app) != 0;
         },
            [] {
                std::printf("phrase input mode %u, map %d\n", PhraseInput_GetMode(PhraseInput_GetRunning()),
                    FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0);
                sPhraseKeys.SetKeys(test::Concat({ test::PhraseGroupWordKeys(4, 0), { SIM_BUTTON_RIGHT },
                    test::PhraseGroupWordKeys(4, 1), test::PhraseConfirmKeys() }));
            },
            1 },
        { "phrase words", [] { return FieldOpen() && PhraseInput_GetRunning() == nullptr; },
            [] {
                std::printf("phrase words: entered %u, %u %u, keys used %d, slots %u %u, map %d\n",
                    Var(test::kPlayPhraseEnteredVar), Var(test::kPlayPhraseWord1Var), Var(test::kPlayPhraseWord2Var),
                    sPhraseKeys.Done() ? 1 : 0, sPhraseSlots[0], sPhraseSlots[1],
                    FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0);
            },
            4, [] {
                // The slots as last shown, to match the words stored.
                if (const PhraseInputApp *app = PhraseInput_GetRunning()) {
                    sPhraseSlots = { PhraseInput_GetSlotWord(app, 0), PhraseInput_GetSlotWord(app, 1) };
                }
                sPhraseKeys.BeforeFrame();
            } },
        { "after the clerk", [] { return FieldOpen() && Var(test::kPlayClerkVisitVar) == 1; }, [] {
             const Bag *bag = SaveData_GetBag(Save());
             std::printf("clerk item 4 %u, seal 1 %u, money %u\n", Bag_GetItemQuantity(bag, 4, HEAP_ID_FIELD),
                 BallCapsules_GetCaseCount(SaveData_GetBallCapsules(Save()), 1),
                 TrainerInfo_GetMoney(SaveData_GetTrainerInfo(Save())));
             Report("after the clerk");
             // Three treats in the case; the case on Y feeds the newest to
             // the first creature, then discards the oldest.
             test::WriteTreats(SaveData_GetTreatCase(Save()),
                 { test::MakeTreat(0, { 10, 0, 0, 0, 0 }, 5), test::MakeTreat(6, { 0, 12, 0, 0, 0 }, 7),
                     test::MakeTreat(12, { 0, 0, 8, 0, 3 }, 9) });
             Bag *ownBag = SaveData_GetBag(Save());
             Bag_TryAddItem(ownBag, test::kPlayTreatCaseItem, 1, HEAP_ID_FIELD);
             Bag_SetRegisteredItem(ownBag, test::kPlayTreatCaseItem);
             sFedFriendship = Creature_GetValue(Party_GetCreature(SaveData_GetParty(Save()), 0),
                 CREATURE_VALUE_FRIENDSHIP, nullptr);
             test::PressOnce({ SIM_BUTTON_Y });
         },
            4, PressAEvery(8) },
        { "treats fed", [] { return FieldOpen() && sFeedingKeys.CaseVisits() == 2; }, [] {
             std::string seen;
             for (const std::string &screen : sFeedingKeys.Seen()) {
                 seen += screen + ",";
             }
             const TreatCase *treats = SaveData_GetTreatCase(Save());
             const u32 friendship = Creature_GetValue(Party_GetCreature(SaveData_GetParty(Save()), 0),
                 CREATURE_VALUE_FRIENDSHIP, nullptr);
             std::printf("treat case visit: %s case %u, first kind %u, friendship +%u\n", seen.c_str(),
                 TreatCase_CountTreats(treats), treats->treats[0].kind, friendship - sFedFriendship);
             Report("treats fed");
             // The contest host has an accessory to offer.
             AccessoryCase_Add(&SaveData_GetDressUpData(Save())->accessoryCase, kContestAccessory, 1);
         },
            4, [] {
                const Process *flow = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
                if (std::vector<SimButton> keys = sFeedingKeys.Next(flow); !keys.empty()) {
                    test::PressOnce(keys);
                }
            } },
        // Back west along the road to the contest host (the grass's
        // encounters switched off on the way, as the port's option does),
        // Up faces it and A runs its script: an unlinked rank-0 contest
        // whose timed studio opens over the closed map. The accessory is
        // dragged from the case onto the creature and done is touched; the
        // contest photo keeps it, and the map comes back.
        { "at the contest host", [] { return StandingAt(test::kPlayContestHostX)() && Menu() == nullptr; }, [] {
             PortConfig_Get()->disableRandomEncounters = 0;
             Report("at the contest host");
             test::PressOnce({ SIM_BUTTON_UP });
         },
            2, [] {
                PortConfig_Get()->disableRandomEncounters = 1;
                WalkTo(test::kPlayContestHostX)();
            } },
        { "facing the contest host", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kUp; },
            Press({ SIM_BUTTON_A }) },
        { "contest dressing", [] { return ContestDressing() != nullptr; }, [] {
             DressUpStudio *studio = ContestDressing();
             u16 x = 0;
             u16 y = 0;
             std::printf("contest studio limit %d map %d\n", studio->limit,
                 FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0);
             sContestPhoto = studio->contestArgs->photo;
             if (ContestAccessoryAt(studio, &x, &y)) {
                 test::TouchOnce(x, y, 4);
             }
         } },
        { "contest accessory dragged", [] { return true; }, [] {
             test::TouchMoveTo(kContestCreatureX, kContestCreatureY);
         },
            1 },
        { "contest accessory on", [] {
             const DressUpStudio *studio = ContestDressing();
             return studio != nullptr && studio->stage.count == 1 && TouchImage[2] == 0;
         },
            [] { test::TouchOnce(test::kDressUpDoneX, test::kDressUpDoneY, 1); } },
        { "contest studio ended", [] { return ContestDressUp_GetRunning() == nullptr; }, [] {
             std::printf("contest studio photo magic %u mask %x rank %u\n", sContestPhoto->magic,
                 ContestPhoto_GetClipMask(sContestPhoto), ContestPhoto_GetRank(sContestPhoto));
         },
            1 },
        // After the studio the visual round: four curtains, then the hearts
        // each slot earned (the placing below follows them).
        { "contest visual round", [] {
             const ContestVisualRoundWork *round = ContestVisualRound_GetRunning();
             return round != nullptr && round->ended == 1;
         },
            [] {
                const ContestVisualRoundWork *round = ContestVisualRound_GetRunning();
                const ContestManager *contest = round->manager;
                std::printf("contest visual round drawn %u curtains %u hearts made %u scores", round->drawn,
                    round->shown.curtainsRaised, round->shown.heartsMade);
                for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
                    std::printf(" %d+%d", Contest_GetVisualHearts(contest, slot), Contest_GetVisualBonus(contest, slot));
                }
                std::printf("\n");
            },
            1 },
        // Then the acting round alone: four turns, each chosen on the panel
        // by keys (judge 1; the creature knows no move to pick), each
        // performance playing its move's animation; each slot's total
        // becomes its acting score.
        { "contest acting round", [] {
             const ContestActingRoundData *round = ContestActingRound_GetRunning();
             return round != nullptr && round->ended == 1;
         },
            [] {
                const ContestActingRoundData *round = ContestActingRound_GetRunning();
                std::printf("contest acting round drawn %u turns %u chooses %u performances %u scores", round->drawn,
                    round->turnState.turn, round->shown.commands[ACTING_CMD_CHOOSE],
                    round->shown.commands[ACTING_CMD_PERFORM]);
                for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
                    std::printf(" %d/%d", round->manager->scores[slot].actingScore, round->turnState.totals[slot]);
                }
                std::printf("\n");
                const ContestPanel *panel = round->panel;
                std::printf("contest acting panel moves %u %u %u %u\n", panel != nullptr ? panel->moves[0] : 9,
                    panel != nullptr ? panel->moves[1] : 9, panel != nullptr ? panel->moves[2] : 9,
                    panel != nullptr ? panel->moves[3] : 9);
                std::printf("contest acting panel key choices %u animations %u judges %u %u %u %u\n",
                    round->panel != nullptr ? round->panel->keyChoices : 0, round->effects.moveAnims,
                    round->turnState.finalBlock.rows[0].judge, round->turnState.finalBlock.rows[1].judge,
                    round->turnState.finalBlock.rows[2].judge, round->turnState.finalBlock.rows[3].judge);
            },
            1, ActingPanelByKeys },
        // Back on the map the host names the winner; the record is still
        // held: its entrants and judges came from the tree's archive 90.
        // (The results screen's stages come before it: see MainRoad.)
        { "contest winner named", MessageShown, [] {
             const ContestManager *contest = HeldContest();
             if (contest != nullptr) {
                 std::printf("contest entrants %u %u %u judges %s/%s/%s\n", contest->trainerObject[1],
                     contest->trainerObject[2], contest->trainerObject[3], JudgeName(contest, 0),
                     JudgeName(contest, 1), JudgeName(contest, 2));
                 const u32 winner = Contest_IndexToSlot(Var(test::kPlayContestWinnerVar) & 3);
                 std::printf("contest winner %u %s letters %u\n", Var(test::kPlayContestWinnerVar),
                     test::ContestText(contest->names[winner]).c_str(), MessageBoxLetters());
             }
             test::PressOnce({ SIM_BUTTON_A });
         },
            20 },
        { "after the contest", [] { return FieldOpen() && Var(test::kPlayContestVisitVar) == 1; }, [] {
             Report("after the contest");
             std::printf("contest place %u\n", Var(test::kPlayContestPlaceVar));
         } },
        // The person below the road at x 36: Down faces it and A runs its
        // script, the story cutscene over the closed map; the map returns.
        { "at the cutscene person", StandingAt(test::kPlayCutsceneX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkTo(test::kPlayCutsceneX) },
        { "facing the cutscene person", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            Press({ SIM_BUTTON_A }) },
        { "cutscene", [] {
             const Process *child = Field() != nullptr ? Field()->processBlock->childProcess : nullptr;
             return child != nullptr && child->steps.main == StoryCutsceneApp.main
                 && Process_GetData(const_cast<Process *>(child)) != nullptr
                 && static_cast<const StoryCutsceneApp_Data *>(Process_GetData(const_cast<Process *>(child)))->scene
                 == 2;
         },
            [] {
                std::printf("cutscene third scene, top screen %u, map %d\n", System_GetTopScreen(),
                    FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0);
            },
            1 },
        { "after the cutscene", [] { return FieldOpen() && Var(test::kPlayCutsceneVar) == 1; }, [] {
             u32 messages = 0;
             const StoryCutsceneSoundLog *log = StoryCutscene_GetSoundLog();
             for (u32 i = 0; i < log->count; ++i) {
                 messages += log->sounds[i].kind == CUTSCENE_SOUND_MESSAGE ? 1 : 0;
             }
             std::printf("cutscene over: messages %u, top screen %u, heap %d\n", messages, System_GetTopScreen(),
                 Heap_Exists(STORY_CUTSCENE_HEAP) ? 1 : 0);
             Report("after the cutscene");
             test::PressOnce({ SIM_BUTTON_X });
         } },
        // The creature index from the start menu (it came with the gift; the
        // menu opened again): the list with the counts of what the
        // road has seen and caught, A on a caught kind opens its text tab
        // with its cry, the size tab by touch, B back to the list; then the
        // search by the name group of the fourth button narrows the list, B
        // drops the result and B closes the index back to the menu.
        { "index obtained", [] {
             const StartMenu *menu = Menu();
             return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone();
         },
            [] { test::PressOnce({ SIM_BUTTON_B }); } },
        { "index menu", [] { return FieldOpen() && Menu() == nullptr; }, Press({ SIM_BUTTON_X }) },
        { "index entry", [] { return MenuOn(START_MENU_INDEX); }, Press({ SIM_BUTTON_A }), 4, [] {
             static u32 frame;
             const StartMenu *menu = Menu();
             if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] != START_MENU_INDEX && Field() != nullptr && ++frame % 4 == 0) {
                 test::PressOnce({ SIM_BUTTON_UP });
             }
         } },
        { "index list", [] {
             const IndexApp *app = IndexOn(0);
             return app != nullptr && IndexShared_GetCurrentStatus(&app->shared) == INDEX_STATUS_CAUGHT;
         },
            [] {
                IndexApp *app = IndexOn(0);
                sIndexVisit.seen = IndexShared_GetShownCount(&app->shared);
                sIndexVisit.caught = IndexShared_GetCaughtCount(&app->shared);
                std::string kinds;
                for (s32 i = 0; i < IndexShared_GetEntryCount(&app->shared); i++) {
                    const IndexListEntry *entry = IndexShared_GetEntry(&app->shared, i);
                    kinds += " " + std::to_string(entry->species) + (entry->status == INDEX_STATUS_CAUGHT ? "c" : "s");
                }
                std::printf("index list:%s\n", kinds.c_str());
                sIndexVisit.entry = IndexShared_GetCurrentSpecies(&app->shared);
                sIndexVisit.cries = Sound_CountCryRequests();
                test::CompareScreenWithGolden(__FILE__, "index_list.png");
                test::PressOnce({ SIM_BUTTON_A });
            },
            4, [] {
                // Down to the first caught kind, one row every eighth frame.
                static u32 frame;
                if (IndexOn(0) != nullptr && ++frame % 8 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        { "index text tab", [] { return IndexOn(2) != nullptr; }, [] {
             IndexApp *app = IndexOn(2);
             sIndexVisit.cries = Sound_CountCryRequests() - sIndexVisit.cries;
             if (IndexShared_GetCurrentSpecies(&app->shared) != sIndexVisit.entry) {
                 sIndexVisit.entry = -1;
             }
             test::TouchOnce(148, 24, 2);
         } },
        { "index size tab", [] { return IndexOn(8) != nullptr; }, [] {
             sIndexVisit.size = 1;
             test::CompareScreenWithGolden(__FILE__, "index_size.png");
             test::PressOnce({ SIM_BUTTON_B });
         } },
        { "index back", [] { return IndexOn(0) != nullptr; }, Press({ SIM_BUTTON_X }) },
        { "index search", [] { return IndexOn(1) != nullptr; }, [] { test::TouchOnce(224, 80, 3); } },
        // The name page: its fourth button, then the search button.
        { "index name group", [] {
             const IndexApp *app = IndexOn(1);
             return app != nullptr && static_cast<const IndexSearchState *>(app->logicModules[1].logicData)->row == INDEX_SEARCH_ROW_NAME;
         },
            [] { test::TouchOnce(128, 48, 3); }, 24 },
        { "index group picked", [] {
             const IndexApp *app = IndexOn(1);
             return app != nullptr && static_cast<const IndexSearchState *>(app->logicModules[1].logicData)->nameGroup == 4;
         },
            [] { test::TouchOnce(212, 176, 3); } },
        { "index found", [] {
             const IndexApp *app = IndexOn(0);
             return app != nullptr && app->shared.searchResultShown != 0;
         },
            [] {
                const IndexShared *shared = &IndexOn(0)->shared;
                sIndexVisit.search = IndexShared_GetEntryCount(shared);
                std::vector<s32> found;
                for (s32 i = 0; i < sIndexVisit.search; i++) {
                    found.push_back(IndexShared_GetEntry(shared, i)->species);
                }
                std::sort(found.begin(), found.end());
                std::string kinds;
                for (s32 species : found) {
                    kinds += " " + std::to_string(species);
                }
                std::printf("index found:%s\n", kinds.c_str());
                test::PressOnce({ SIM_BUTTON_B });
            } },
        { "index dropped", [] {
             const IndexApp *app = IndexOn(0);
             return app != nullptr && app->shared.searchResultShown == 0;
         },
            Press({ SIM_BUTTON_B }) },
        { "index closed", [] { return MenuOn(START_MENU_INDEX) && IndexApp_GetRunning() == nullptr; }, [] {
             std::printf("index seen %d caught %d entry %d cries %u size %d search %d\n", sIndexVisit.seen,
                 sIndexVisit.caught, sIndexVisit.entry, sIndexVisit.cries, sIndexVisit.size, sIndexVisit.search);
             Report("index closed");
         } },
        // The link trade's person below the road at x 42: linked to a
        // scripted partner over the seam, Down and A run command 174. The
        // partner offers its one creature and agrees to the own slot 3 on
        // offer: the film plays, the screen opens again after the linked
        // save, then both quit (sync point 19, entry 28), the map comes
        // back and the start menu opens again for the save.
        { "trade walk", [] { return MenuOn(START_MENU_INDEX); }, Press({ SIM_BUTTON_B }) },
        { "at the trade person", StandingAt(test::kPlayLinkTradeX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkTo(test::kPlayLinkTradeX) },
        { "facing the trade person", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            [] {
                sTradePartner = std::make_unique<test::TradePartner>();
                CreatureRecord offered;
                Creature_Init(&offered, test::kPlayGiftKind, kTradeReceivedLevel, 5, 1, 0x3003, 1, 0x5555);
                Party_AddCreature(&sTradePartner->party, &offered);
                sTradePartner->moves = { { 0, TRADE_DECISION_OFFER }, { std::nullopt, TRADE_DECISION_AGREE } };
                const bool linked = sTradePartner->Link(Save(), test::GameText("PAL"), 4242);
                std::printf("trade link %d\n", linked ? 1 : 0);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "trade browsing", [] {
             const TradeScreen *screen = TradeScreenOn();
             return screen != nullptr && screen->mainState == TRADE_MAIN_BROWSE
                 && screen->dialogState == TRADE_DIALOG_BROWSE && screen->partnerCursor == 6;
         },
            [] {
                const TradeScreen *screen = TradeScreenOn();
                std::printf("trade partner party %u, first %u\n", Party_GetCount(screen->partnerParty),
                    screen->slots[6].species);
                test::PressOnce({ SIM_BUTTON_RIGHT });
            } },
        { "trade own slot 1", [] { return TradeBrowsingOn(1); }, Press({ SIM_BUTTON_DOWN }) },
        { "trade own slot 3", [] { return TradeBrowsingOn(3); }, [] {
             sTradeGiven = *Party_GetCreature(SaveData_GetParty(Save()), 3);
             std::printf("trade offered %u\n", TradeScreenOn()->slots[3].species);
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "trade own menu", [] { return TradeDialogOn(TRADE_DIALOG_OWN_ANSWER); }, Press({ SIM_BUTTON_DOWN }) },
        { "trade offer item", [] { return TradeDialogOn(TRADE_DIALOG_OWN_ANSWER); }, Press({ SIM_BUTTON_A }) },
        { "trade answer", [] { return TradeDialogOn(TRADE_DIALOG_TRADE_ANSWER); }, Press({ SIM_BUTTON_A }) },
        { "trade film", TradeFilmOn, [] {
             // The partner's screen now holds what it got, for the next run.
             Party_Init(&sTradePartner->party);
             Party_AddCreature(&sTradePartner->party, &sTradeGiven);
             std::printf("trade film\n");
         } },
        { "trade browsing again",
            [] {
                const TradeScreen *screen = TradeScreenOn();
                return TradeBrowsingOn(screen != nullptr ? screen->cursor : 0) && screen->args->tradeCount == 1;
            },
            [] {
                const TradeScreen *screen = TradeScreenOn();
                std::printf("trade again count %d, own slot 3 %u\n", screen->args->tradeCount, screen->slots[3].species);
                Report("link traded");
                sTradePartner->moves.push_back({ 12, TRADE_DECISION_QUIT });
                test::PressOnce({ SIM_BUTTON_B });
            },
            4,
            [] {
                // An evolution scene between the film and the screen waits for keys.
                static u32 frame;
                if (++frame % 20 == 0 && TradeScreenOn() == nullptr && !TradeFilmOn()) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        { "trade quit button", [] {
             const TradeScreen *screen = TradeScreenOn();
             return screen != nullptr && screen->cursor == TRADE_SCREEN_QUIT_SLOT
                 && screen->dialogState == TRADE_DIALOG_BROWSE;
         },
            Press({ SIM_BUTTON_A }) },
        { "trade quit question", [] {
             const TradeScreen *screen = TradeScreenOn();
             return screen != nullptr && screen->dialogState == TRADE_DIALOG_QUIT_ANSWER && screen->yesNo != nullptr;
         },
            Press({ SIM_BUTTON_A }) },
        { "trade leaving", [] {
             const TradeScreen *screen = TradeScreenOn();
             return screen != nullptr && screen->dialogState == TRADE_DIALOG_FINAL_WAIT;
         },
            [] { std::printf("trade last message %d\n", TradeScreenOn()->lastMessage); }, 1 },
        { "after the trade", [] { return FieldOpen() && Var(test::kPlayLinkTradeVar) == 1; }, [] {
             std::printf("trade heap %d\n", Heap_Exists(TRADE_SCREEN_HEAP) ? 1 : 0);
             Report("after the trade");
             sTradePartner.reset();
             test::PressOnce({ SIM_BUTTON_X });
         } },
        // stage: reception
        // The link reception's person at x 46: the game hosts service 0, a
        // player played by the seam asks to join, yes lets it in (result 2),
        // and the script ends the link in order. The start menu opens again
        // for the save.
        { "reception walk", [] { return Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_B }) },
        { "at the reception", StandingAt(test::kPlayReceptionX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkTo(test::kPlayReceptionX) },
        { "facing the reception", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            [] {
                StartReceptionPartner();
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "reception listing", [] {
             return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::ParentList;
         },
            [] {
                JoinReceptionPartner("AMY", 5151, 0);
            } },
        { "reception asks", [] {
             return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::JoinChoice;
         },
            [] {
                std::printf("reception asks message %d\n", LinkReception_Get()->lastMessage);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "after the reception", [] {
             return FieldOpen() && Var(test::kPlayReceptionVisitVar) == 1 && CommState_Exists() == 0;
         },
            [] {
                std::printf("reception result %u heap %d\n", Var(test::kPlayReceptionResultVar),
                    Heap_Exists(COMM_HEAP_ID) ? 1 : 0);
                Report("after the reception");
                sReceptionPartner.reset();
                test::PressOnce({ SIM_BUTTON_X });
            } },
        // stage: drawing board
        // The drawing board's person west of the trade: linked to a played
        // child, Down and A run command 172 over the closed map; the child
        // draws a line the game relays and draws, then goes; the board ends
        // alone (entry 5), the map comes back and the start menu opens again
        // for the save.
        { "drawing walk", [] { return Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_B }) },
        { "at the drawing person", StandingAt(test::kPlayDrawingX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkTo(test::kPlayDrawingX) },
        { "facing the drawing person", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            [] {
                sDrawingPartner = std::make_unique<DrawingPartner>();
                std::printf("drawing link %d\n", sDrawingPartner->Link(Save()) ? 1 : 0);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "drawing board open", [] {
             const DrawingBoardApp *app = DrawingBoardOn();
             return app != nullptr && app->phase == DRAWING_PHASE_SESSION && app->state == DRAWING_STATE_DRAWING;
         },
            [] {
                std::printf("drawing board members %u\n", DrawingBoard_CountMembers());
                sDrawingPartner->seam->PeerSend(1, DRAWING_CMD_ANNOUNCE, nullptr, 0);
            } },
        { "drawing board drew", [] {
             const DrawingBoardApp *app = DrawingBoardOn();
             return app != nullptr && app->blocksDrawn > 0 && CanvasDrawn(app);
         },
            [] {
                std::printf("drawing board first join %u\n", DrawingBoardOn()->firstJoin);
                sDrawingPartner->seam->Leave(1);
            },
            1, [] {
                // The child draws a line now and then; the parent relays it.
                static u32 frame;
                if (DrawingBoardOn() != nullptr && ++frame % 10 == 0) {
                    DrawingStroke stroke {};
                    stroke.x[0] = 30;
                    stroke.y[0] = 30;
                    stroke.x[1] = 60;
                    stroke.y[1] = 40;
                    stroke.packed = static_cast<u8>(3 | 2 << 3 | 1 << 6);
                    sDrawingPartner->seam->PeerSend(1, DRAWING_CMD_STROKE, &stroke, sizeof(stroke));
                }
            } },
        { "drawing board alone", [] {
             const DrawingBoardApp *app = DrawingBoardOn();
             return app != nullptr && app->screen.lastMessage == DRAWING_MSG_ALONE;
         },
            [] { std::printf("drawing board alone\n"); }, 1 },
        { "after the drawing board", [] { return FieldOpen() && Var(test::kPlayDrawingVar) == 1; }, [] {
             std::printf("drawing heap %d\n", Heap_Exists(DRAWING_BOARD_HEAP) ? 1 : 0);
             Report("after the drawing board");
             sDrawingPartner.reset();
             test::PressOnce({ SIM_BUTTON_X });
         } },
        // stage: services counter
        // The link services' counter at x 34: the game hosts service 0, a
        // player played by the seam joins and is let in (result 2); both
        // meet at the script's sync point under the strength icon, the
        // friend book in the bag asks about the new player (message 57), yes
        // stores it, and the script ends the link in order.
        { "counter walk", [] { return Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_B }) },
        { "at the counter", StandingAt(test::kPlayCounterX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkTo(test::kPlayCounterX) },
        { "facing the counter", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            [] {
                std::printf("counter book %u\n",
                    Bag_TryAddItem(SaveData_GetBag(Save()), FRIEND_REGISTRATION_ITEM, 1, HEAP_ID_APPLICATION));
                sFriendsBefore = FriendRoster_CountFriends(SaveData_GetFriendRoster(Save()));
                StartReceptionPartner();
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "counter listing", [] {
             return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::ParentList;
         },
            [] { JoinReceptionPartner("KIM", 6262, kCounterPartnerKey); } },
        { "counter asks", [] {
             return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::JoinChoice;
         },
            Press({ SIM_BUTTON_A }) },
        { "counter friend question",
            [] { return FriendRegistration_GetState() == 3 && FriendRegistration_GetLastMessage() == 57; },
            [] {
                // The host's announcement that both reached the point went
                // to the partner.
                const std::vector<test::LinkBlock> &got = sReceptionPartner->Received();
                const long reached = std::count_if(got.begin(), got.end(), [](const test::LinkBlock &block) {
                    return block.command == COMM_CMD_SYNC_REACHED && block.data == std::vector<u8> { test::kPlayCounterSync };
                });
                std::printf("counter met %u, sync %d, announced %ld, icon %d strength %u, players %u\n",
                    Var(test::kPlayCounterMetVar), CommTiming_IsSyncReached(test::kPlayCounterSync), reached,
                    WirelessIcon_IsShown() ? 1 : 0, WirelessIcon_GetStrength(), Comm_GetConnectedCount());
                test::CompareScreenWithGolden(__FILE__, "counter_friend_question.png");
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "after the counter", [] {
             return FieldOpen() && Var(test::kPlayCounterVisitVar) == 1 && CommState_Exists() == 0;
         },
            [] {
                const FriendRoster *roster = SaveData_GetFriendRoster(Save());
                const u32 friends = FriendRoster_CountFriends(roster);
                const FriendRecord &newest = roster->records[friends > 0 ? friends - 1 : 0];
                std::printf("counter result %u, friends %u to %u (var %u), newest %u, heap %d, icon %d\n",
                    Var(test::kPlayCounterResultVar), sFriendsBefore, friends, Var(test::kPlayCounterFriendsVar),
                    newest.trainerId, Heap_Exists(COMM_HEAP_ID) ? 1 : 0, WirelessIcon_IsShown() ? 1 : 0);
                Report("after the counter");
                sReceptionPartner.reset();
            } },
        // stage: union room
        // The union room's door person at x 46: into the room (command 339),
        // where a console played by the seam advertises itself and its
        // owner's figure appears above the player; a step down onto the exit
        // ends the room (its context, figures and link) and the spin-out
        // brings the player back to the road. The player walks back to the
        // drawing board, where the start menu opens for the save.
        { "at the union door", StandingAt(test::kPlayUnionDoorX), Press({ SIM_BUTTON_UP }), 2,
            WalkTo(test::kPlayUnionDoorX) },
        { "facing the union door", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kUp; },
            [] {
                sUnionRoomConsole = std::make_unique<test::LinkSeam>(0, COMM_SERVICE_IDLE);
                // The room makes its own link.
                CommState_Destroy();
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "union visitor", [] {
             const auto *visitors = static_cast<const UnionRoomVisitors *>(Field()->unionRoomPlayers);
             return FieldOpen() && visitors != nullptr && visitors->entries[0].display == VISITOR_SHOWN;
         },
            [] {
                std::printf("union room mode %d map %d, figure at %s, player %d,%d, talks %u, set-ups %u, link %u\n",
                    Field()->locationMode, Field()->location->mapId, ObjectPlace(1).c_str(), PlayerX(),
                    PlayerAvatar_GetZ(Avatar()), Var(test::kPlayUnionVisitVar), Var(test::kPlayUnionSetUpVar),
                    CommState_Exists());
                test::PressOnce({ SIM_BUTTON_DOWN });
            },
            1 },
        { "after the union room", [] {
             return FieldOpen() && Field()->location->mapId == static_cast<s32>(test::kPlayRouteMap)
                 && CommState_Exists() == 0;
         },
            [] {
                std::printf("union left mode %d, room %d, figures %d, heap %d, set-ups %u\n", Field()->locationMode,
                    Field()->unionRoomState != nullptr ? 1 : 0, Field()->unionRoomPlayers != nullptr ? 1 : 0,
                    Heap_Exists(HEAP_ID_UNION_ROOM) ? 1 : 0, Var(test::kPlayUnionSetUpVar));
                Report("after the union room");
                sUnionRoomConsole.reset();
            } },
        // stage: battle room
        // The battle room's person at x 38: the game hosts a two-player
        // battle's reception, the counter's friend, played by the seam,
        // joins and is let in (result 2), and the script takes the player
        // into the battle room (command 515), whose set-up starts the room's
        // link (337): cards out (88), parent mode, both figures. The player
        // walks two tiles right to its seat; the table asks, both meet at
        // its sync point and the room starts the link battle (relay mode)
        // against the partner's one creature. Back in the room (its set-up
        // ran again and restarted the link) the player walks to the keeper
        // below the tile left of the seat, who ends the link (336) and sends
        // the player back to the road.
        { "at the battle room person", StandingAt(test::kPlayBattleRoomX), Press({ SIM_BUTTON_UP }), 2,
            WalkTo(test::kPlayBattleRoomX) },
        { "facing the battle room person", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kUp; },
            [] {
                Comm_ClearCommandError();
                sBattleRoomPartner = std::make_unique<test::BattleRoomPartner>(test::kPlayBattleRoomService,
                    kBattleRoomPartnerSeatX, test::kPlayBattleRoomSeatZ, DIRECTION_RIGHT);
                // A creature that lasts a few turns: the video of the fight
                // is stopped after its first on the recorder.
                sBattleRoomPartner->Battle().SendCreature(test::kPlayTrainerKind, 3);
                // The reception makes its own link.
                CommState_Destroy();
                sFriendBeforeBattle = CounterFriend();
                GiveVideoItem();
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "battle room listing", [] {
             return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::ParentList;
         },
            [] { sBattleRoomPartner->Join(test::GameText("KIM"), kCounterPartnerId, kCounterPartnerKey); } },
        { "battle room asks", [] {
             return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::JoinChoice;
         },
            Press({ SIM_BUTTON_A }) },
        { "in the battle room", [] {
             return Field() != nullptr && Field()->location->mapId == static_cast<s32>(test::kPlayBattleRoomMap)
                 && FieldComm_GetState() == FieldCommState::RoomWaitSeated && ScreenWipe_IsDone();
         },
            [] {
                std::printf("battle room mode %d, result %u, talks %u, set-ups %u, relay %u, cards %zu %d, player %u,%u, "
                            "partner %u,%u\n",
                    Field()->locationMode, Var(test::kPlayBattleRoomResultVar), Var(test::kPlayBattleRoomVisitVar),
                    Var(test::kPlayBattleRoomSetUpVar), Comm_IsRelayMode(),
                    sBattleRoomPartner->Sent(COMM_CMD_ROOM_CARD).size(), FieldComm_GetCard(1) != nullptr ? 1 : 0,
                    CommPlayer_GetX(0), CommPlayer_GetZ(0), CommPlayer_GetX(1), CommPlayer_GetZ(1));
                test::CompareScreenWithGolden(__FILE__, "battle_room.png");
            } },
        { "battle room table", [] { return BattleRoomTable_GetState() == test::kTableWaitsForPartner; }, [] {
             std::printf("battle room table, stands %u %u, message %d, ruled %u,%u, seated %u\n", Comm_GetStandNo(0),
                 Comm_GetStandNo(1), BattleRoomTable_GetLastMessage(), CommPlayer_GetRulingX(0), CommPlayer_GetRulingZ(0),
                 CommPlayer_CheckSeats());
         },
            1, [] {
                // Right is tapped, a press a frame, until the figure is
                // shown on the seat: the table starts once the keys rest
                // and the figure has walked its last step.
                if (BattleRoomTable_GetState() < 0 && CommPlayer_GetX(0) < kBattleRoomOwnSeatX) {
                    test::PressOnce({ SIM_BUTTON_RIGHT });
                }
            } },
        { "battle room battle", BattleRunning, [] {
             std::printf("battle room battle, relay %u, room %d\n", Comm_IsRelayMode(),
                 static_cast<int>(FieldComm_GetState()));
         },
            1 },
        { "battle room after the battle", [] {
             return FieldOpen() && FieldComm_IsRoaming() != 0 && Var(test::kPlayBattleRoomSetUpVar) == 2;
         },
            [] {
                const FriendRecord after = CounterFriend();
                std::printf("battle room after the battle, relay %u, error %u, display commands %zu, friend won %d "
                            "lost %d, player %u,%u, partner %u,%u\n",
                    Comm_IsRelayMode(), Comm_HasError(), sBattleRoomPartner->Battle().DisplayCommands().size(),
                    after.battlesWon - sFriendBeforeBattle.battlesWon, after.battlesLost - sFriendBeforeBattle.battlesLost,
                    CommPlayer_GetRulingX(0), CommPlayer_GetRulingZ(0), CommPlayer_GetX(1), CommPlayer_GetZ(1));
                test::CompareScreenWithGolden(__FILE__, "battle_room_after_battle.png");
            },
            4, [] {
                // The player fights with its first move, a press at a time;
                // the results screen goes on with A too.
                static u32 frame;
                if (MoveToYesAtTheVideoQuestion()) {
                    return;
                }
                if (Field() != nullptr && !FieldSystem_IsMapActive(Field()) && ++frame % 20 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        { "at the battle room keeper", [] {
             return FieldComm_IsRoaming() != 0 && CommPlayer_GetRulingX(0) == test::kPlayBattleRoomKeeperX + 1
                 && CommPlayer_GetRulingZ(0) == test::kPlayBattleRoomKeeperZ && CommPlayer_GetDirection(0) == kLeft
                 && PlayerAvatar_IsFree(Avatar());
         },
            Press({ SIM_BUTTON_A }), 4, [] {
                // A press a step: down off the seat's row (stepping on the
                // seat would start the table again), then left to the
                // keeper's side.
                static u32 frame;
                const s32 z = CommPlayer_GetRulingZ(0);
                if (FieldComm_IsRoaming() != 0 && ++frame % 8 == 0) {
                    test::PressOnce({ z < test::kPlayBattleRoomKeeperZ ? SIM_BUTTON_DOWN : SIM_BUTTON_LEFT });
                }
            } },
        { "after the battle room", [] {
             return FieldOpen() && Field()->location->mapId == static_cast<s32>(test::kPlayRouteMap)
                 && CommState_Exists() == 0 && Var(test::kPlayBattleRoomLeftVar) == 1;
         },
            [] {
                std::printf("battle room left mode %d, result %u, talks %u, set-ups %u, left %u, heap %d\n",
                    Field()->locationMode, Var(test::kPlayBattleRoomResultVar), Var(test::kPlayBattleRoomVisitVar),
                    Var(test::kPlayBattleRoomSetUpVar), Var(test::kPlayBattleRoomLeftVar),
                    Heap_Exists(COMM_HEAP_ID) ? 1 : 0);
                Report("after the battle room");
                sBattleRoomPartner.reset();
            } },
        { "union back", StandingAt(test::kPlayDrawingX), Press({ SIM_BUTTON_X }), 2, WalkTo(test::kPlayDrawingX) },
        { "save entry", [] { return MenuOn(START_MENU_SAVE); }, Press({ SIM_BUTTON_A }), 4, [] {
             // A press every fourth frame: the menu moves on new presses.
             static u32 frame;
             const StartMenu *menu = Menu();
             if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] != START_MENU_SAVE && Field() != nullptr && ++frame % 4 == 0) {
                 test::PressOnce({ SIM_BUTTON_DOWN });
             }
         } },
        { "saved", [] { return FieldOpen() && Menu() == nullptr && Var(test::kPlaySavedVar) != 0; }, [] {
             std::printf("save result %u\n", Var(test::kPlaySavedVar));
             ReportVideoSlot();
             Report("saved");
             ReportWatch("saved");
             std::printf("experience saved %u\n", FirstExperience());
             test::HoldFor({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT }, 4);
         },
            4, nullptr, true },
        // The program starts again.
        { "opening again", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title again", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        // The journal, kept since the start: its newest day played on the
        // 20th, over a day before the clock's 29th, so Continue opens it on
        // that page before the map; B on page 0 closes it.
        { "journal kept", Showing(MainMenuApp), [] {
             VarsFlags_SetFlag(SaveData_GetVarsFlags(Save()), FLAG_JOURNAL_ENABLED);
             JournalPage *newest = Journal_GetPage(SaveData_GetJournal(Save()), 0);
             newest->header = 26u | 12u << 7 | 0u << 11 | 20u << 14 | 412u << 19;
             newest->actions[0] = 1;
         } },
        { "continue", Showing(MainMenuApp), [] {
             std::printf("exists %u\n", SaveData_Exists(Save()));
             // The person's command 684 enabled the gift entry: three rows,
             // Continue still first.
             std::printf("gift menu %u, main menu rows %u\n",
                 SystemData_IsGiftMenuEnabled(SaveData_GetSystemData(Save())), MainMenuRows());
             Seed();
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "journal at continue", [] {
             const JournalScreenView *view = JournalScreen_GetView();
             return view != nullptr && view->state == JOURNAL_STATE_INPUT && ScreenWipe_IsDone();
         },
            [] {
                const JournalScreenView *view = JournalScreen_GetView();
                std::printf("journal at continue page %u lines %u, map open %d\n", view->page, view->lineCount,
                    FieldOpen() ? 1 : 0);
                test::CompareScreenWithGolden(__FILE__, "continue_journal.png");
                test::PressOnce({ SIM_BUTTON_B });
            } },
        { "continued", FieldOpen, [] {
             Report("continued");
             ReportWatch("continued");
             ReportCaughtData("caught continued");
             ReportBoxItem("item box continued");
             std::printf("experience continued %u\n", FirstExperience());
             test::CompareScreenWithGolden(__FILE__, "reopened_map.png");
         } },
        // stage: trade alone
        // The link trade's person again, with nobody linked: the screen
        // waits for a partner, A changes nothing, B takes the player back
        // to the field with the party as it was.
        { "at the trade person alone", StandingAt(test::kPlayLinkTradeX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkTo(test::kPlayLinkTradeX) },
        { "facing the trade person alone", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            Press({ SIM_BUTTON_A }) },
        { "trade waiting alone", [] {
             const TradeScreen *screen = TradeScreenOn();
             return screen != nullptr && screen->mainState == TRADE_MAIN_SETUP
                 && screen->setupState >= TRADE_SETUP_WAIT_START && ScreenWipe_IsDone();
         },
            [] {
                std::printf("trade waiting alone, link %u, set-up %u\n", CommState_Exists(), TradeScreenOn()->setupState);
                test::PressOnce({ SIM_BUTTON_B });
            },
            // Long enough to see that it would wait for ever, with A pressed.
            180, [] {
                static u32 frame;
                if (TradeScreenOn() != nullptr && ++frame % 30 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        { "after the trade alone", [] { return FieldOpen() && Var(test::kPlayLinkTradeVar) == 2; }, [] {
             std::printf("trade alone heap %d\n", Heap_Exists(TRADE_SCREEN_HEAP) ? 1 : 0);
             Report("after the trade alone");
         } },
    };
}

// stage: the watch
// The person gives the watch with the gifts (command 305) and registers
// the step counter and the analog clock: the watch opens on the digital
// clock, a tap on the lower side button switches to the step counter,
// which counts the rest of the walk; the save and Continue keep count and
// applet.
WatchDevice *Watch()
{
    return Field() != nullptr ? FieldSystem_GetWatchDevice(Field()) : nullptr;
}

std::function<bool()> WatchRunning(s32 applet)
{
    return [applet] {
        const WatchDevice *device = Watch();
        return FieldOpen() && device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
            && WatchDevice_GetRunningApplet(device) == applet;
    };
}

void ReportWatch(const char *what)
{
    const WatchSaveData *watch = SaveData_GetWatchSaveData(Save());
    std::fflush(stdout);
    std::printf("watch %s - owned %u steps %u applet %u running %d\n", what, WatchSaveData_IsObtained(watch) != 0 ? 1u : 0u,
        WatchSaveData_GetStepCount(watch), WatchSaveData_GetCurrentApplet(watch), WatchDevice_GetRunningApplet(Watch()));
    std::fflush(stdout);
}

std::vector<TitleStage> WatchStages()
{
    return {
        { "watch given", WatchRunning(0), [] {
             ReportWatch("given");
             test::TouchOnce(240, 128, 2);
         } },
        { "watch switched", WatchRunning(test::kPlayWatchApplet), [] { ReportWatch("switched"); } },
    };
}

// stage: the watch's creature applets after the catch
// The party status (4) and the creature log (9) registered once the
// caught creature is in: the party status shows the party as the battle
// wrote it back (each bar as wide as its HP gives), the log reads the
// history with the caught kind last; the upper button goes back to the
// step counter for the rest of the road. The play tree has no watch
// graphics, so the faces draw their layer without sprites.
constexpr s32 kPlayWatchPartyStatus = 4;
constexpr s32 kPlayWatchCreatureLog = 9;

// The filled width of party slot i's bar: colour 15 along the middle row of
// its eight tiles in the layer's characters.
u32 WatchBarWidth(u32 slot)
{
    constexpr u8 kTiles[6][2] = { { 4, 8 }, { 16, 8 }, { 4, 14 }, { 16, 14 }, { 4, 20 }, { 16, 20 } };
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(Watch()), WATCH_APPLET_LAYER));
    u32 width = 0;
    for (u32 k = 0; map != nullptr && k < 8; ++k) {
        const u32 tile = map[kTiles[slot][1] * 32 + kTiles[slot][0] + k] & 0x3FF;
        for (u32 b = 0; b < 4; ++b) {
            const u8 pair = SubBgImage[tile * 32 + 3 * 4 + b];
            width += ((pair & 0xF) == 15 ? 1 : 0) + ((pair >> 4) == 15 ? 1 : 0);
        }
    }
    return width;
}

std::vector<TitleStage> WatchCreatureStages()
{
    return {
        { "watch creatures registered", WatchRunning(test::kPlayWatchApplet), [] {
             WatchSaveData *watch = SaveData_GetWatchSaveData(Save());
             WatchSaveData_RegisterApplet(watch, kPlayWatchPartyStatus);
             WatchSaveData_RegisterApplet(watch, kPlayWatchCreatureLog);
             test::TouchOnce(240, 128, 2);
         },
            4, CatchMeanwhile },
        { "watch party status", WatchRunning(kPlayWatchPartyStatus), [] {
             const ::Party *party = SaveData_GetParty(Save());
             std::fflush(stdout);
             std::printf("watch party status: party %u", Party_GetCount(party));
             for (u32 i = 0; i < Party_GetCount(party); ++i) {
                 const CreatureRecord *c = Party_GetCreature(party, i);
                 const u32 hp = Creature_GetValue(c, CREATURE_VALUE_HP, nullptr);
                 const u32 maxHp = Creature_GetValue(c, CREATURE_VALUE_MAX_HP, nullptr);
                 std::printf(", bar %u of %u for %u/%u", WatchBarWidth(i), PartyStatusApplet_GetBarWidth(hp, maxHp),
                     hp, maxHp);
             }
             std::printf("\n");
             std::fflush(stdout);
             test::TouchOnce(240, 128, 2);
         } },
        { "watch creature log", WatchRunning(kPlayWatchCreatureLog), [] {
             const WatchSaveData *watch = SaveData_GetWatchSaveData(Save());
             const u32 count = WatchSaveData_GetCreatureLogCount(watch);
             u32 species = 0;
             u32 form = 0;
             if (count > 0) {
                 WatchSaveData_GetCreatureLogEntry(watch, count - 1, &species, &form);
             }
             std::fflush(stdout);
             std::printf("watch creature log: entries %u, last %u\n", count, species);
             std::fflush(stdout);
             test::TouchOnce(240, 64, 2);
         } },
        { "watch back to the party status", WatchRunning(kPlayWatchPartyStatus),
            [] { test::TouchOnce(240, 64, 2); } },
        { "watch back to the step counter", WatchRunning(test::kPlayWatchApplet), [] {} },
    };
}

// The road with the watch's stages after the gift.
std::vector<TitleStage> MainRoadWithWatch()
{
    std::vector<TitleStage> road = MainRoad();
    const auto gift = std::find_if(road.begin(), road.end(), [](const TitleStage &s) { return s.name == "gift"; });
    const std::vector<TitleStage> watch = WatchStages();
    road.insert(gift == road.end() ? gift : gift + 1, watch.begin(), watch.end());
    const auto caught = std::find_if(road.begin(), road.end(), [](const TitleStage &s) { return s.name == "after the catch"; });
    const std::vector<TitleStage> creatures = WatchCreatureStages();
    road.insert(caught, creatures.begin(), creatures.end());
    return road;
}

// The line of a step's report from "what: " to its end.
std::string Line(const std::string &out, const std::string &what)
{
    const size_t at = out.find(what + ": ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// Each piece must be in the step's line.
// The results screen of the host's mode-0 contest: the visual and acting
// bars grow, the badges come, the winner slides in,
// and what 263 and 264 read back is the placing it wrote.
void ContestResultsOnRoad(const std::string &out, const s32 hearts[4], const s32 bonus[4], const s32 acting[4])
{
    const size_t at = out.find("contest results drawn ");
    ASSERT_NE(at, std::string::npos) << out;
    u32 drawn = 0;
    u32 layout = 0;
    s32 bars[4][2] {};
    ASSERT_EQ(std::sscanf(out.c_str() + at, "contest results drawn %u layout %u bars %d/%d %d/%d %d/%d %d/%d", &drawn,
                  &layout, &bars[0][0], &bars[0][1], &bars[1][0], &bars[1][1], &bars[2][0], &bars[2][1], &bars[3][0],
                  &bars[3][1]),
        10)
        << out;
    EXPECT_EQ(drawn, 1u) << out;
    EXPECT_EQ(layout, 1u) << out;
    s32 best = 0;
    s32 bestActing = 0;
    for (u32 slot = 0; slot < 4; ++slot) {
        best = std::max(best, hearts[slot] + bonus[slot]);
        bestActing = std::max(bestActing, acting[slot]);
    }
    for (u32 slot = 0; slot < 4; ++slot) {
        const s32 raw = hearts[slot] + bonus[slot];
        if (best > 0 && raw == best) {
            EXPECT_EQ(bars[slot][0], 115) << "the best visual score fills mode 0's visual share\n" << out;
        }
        if (bestActing > 0 && acting[slot] == bestActing) {
            EXPECT_EQ(bars[slot][1], 77) << "the best acting score fills mode 0's acting share\n" << out;
        }
        if (acting[slot] <= 0) {
            EXPECT_EQ(bars[slot][1], 0) << "no acting score: no acting bar\n" << out;
        }
    }
    u32 placings[4] = { 9, 9, 9, 9 };
    const size_t winner = out.find("contest results winner x 128 band 48-144 placings ");
    ASSERT_NE(winner, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + winner, "contest results winner x 128 band 48-144 placings %u %u %u %u",
                  &placings[0], &placings[1], &placings[2], &placings[3]),
        4)
        << out;
    u32 badges[4] = { 9, 9, 9, 9 };
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("contest results badges "), "contest results badges %u %u %u %u",
                  &badges[0], &badges[1], &badges[2], &badges[3]),
        4)
        << out;
    u32 first = 4;
    for (u32 slot = 0; slot < 4; ++slot) {
        ASSERT_LT(placings[slot], 4u) << out;
        EXPECT_EQ(badges[3 - placings[slot]], slot) << "badges from fourth to first\n" << out;
        first = placings[slot] == 0 ? slot : first;
        for (u32 other = 0; other < 4; ++other) {
            if (bars[other][0] + bars[other][1] > bars[slot][0] + bars[slot][1]) {
                EXPECT_LT(placings[other], placings[slot]) << "longer bars place ahead\n" << out;
            }
        }
    }
    ASSERT_LT(first, 4u) << out;
    EXPECT_NE(out.find("contest winner " + std::to_string(3 - first) + " "), std::string::npos)
        << "264 names the results' winner\n" << out;
    u32 contestPlace = 0xFFFF;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("contest place "), "contest place %u", &contestPlace), 1) << out;
    EXPECT_EQ(contestPlace, placings[0]) << "263 reads the placing the results wrote\n" << out;
}

// The road with the results screen's stages after the contest's acting round.
std::vector<TitleStage> MainRoad()
{
    std::vector<TitleStage> road = MainRoadSteps();
    for (size_t i = 0; i < road.size(); ++i) {
        if (road[i].name == "contest acting round") {
            std::vector<TitleStage> results = ContestResultsStages();
            road.insert(road.begin() + static_cast<std::ptrdiff_t>(i + 1), results.begin(), results.end());
            break;
        }
    }
    return road;
}

// The side trip down and back up, between the battle room and the save:
// south of the road to the way down's guide, whose script gives the kit
// and warps the player to the way down's field; the kit on Y asks, A says
// yes, the start menu's save script saves and the trip takes the player to
// the underground with the radar on the lower screen. The trip back up
// (started as the start menu's leave entry will) lands on the same tile;
// the person there warps the player back to the road. The route's own
// counts (its entries and set-ups) are kept as they were before, so that
// the road's later lines read as without the trip.
std::string sPartyBeforeUnderground;
u16 sEnteredBeforeUnderground;
u16 sSetUpBeforeUnderground;

UndergroundRadar *UndergroundRadarShown()
{
    return Field() != nullptr ? static_cast<UndergroundRadar *>(Field()->undergroundState) : nullptr;
}

std::vector<TitleStage> UndergroundStages()
{
    return {
        { "at the way down's guide", [] {
             return FieldOpen() && PlayerX() == test::kPlayWayDownGuideX
                 && PlayerAvatar_GetZ(Avatar()) == test::kPlayWayDownGuideZ - 1
                 && PlayerAvatar_GetDirection(Avatar()) == kDown;
         },
            [] {
                sPartyBeforeUnderground = Party();
                sEnteredBeforeUnderground = Var(test::kPlayEnteredVar);
                sSetUpBeforeUnderground = Var(test::kPlaySetUpVar);
                test::PressOnce({ SIM_BUTTON_A });
            },
            4, [] {
                // A press a step: left off the battle room person's
                // column, then down past the row of people below the road.
                static u32 frame;
                if (FieldOpen() && ++frame % 8 == 0) {
                    test::PressOnce({ PlayerX() > test::kPlayWayDownGuideX ? SIM_BUTTON_LEFT : SIM_BUTTON_DOWN });
                }
            } },
        { "on the way down", [] {
             return FieldOpen() && Field()->location->mapId == static_cast<s32>(test::kPlayWayDownMap);
         },
            [] {
                Bag *bag = SaveData_GetBag(Save());
                std::printf("way down: %d,%d, kit %u\n", PlayerX(), PlayerAvatar_GetZ(Avatar()),
                    Bag_GetItemQuantity(bag, test::kPlayExplorerKit, HEAP_ID_FIELD));
                Bag_SetRegisteredItem(bag, test::kPlayExplorerKit);
                sUndergroundRadio = std::make_unique<test::LinkSeam>(0, COMM_SERVICE_UNDERGROUND);
                sUndergroundRadio->SetBeaconsHidden(true);
                CommState_Destroy();
                test::PressOnce({ SIM_BUTTON_Y });
            } },
        { "underground", [] {
             return Field() != nullptr && Field()->locationMode == 1 && FieldOpen() && UndergroundRadarShown() != nullptr
                 && UndergroundRadarShown()->state == UNDERGROUND_RADAR_RUNNING;
         },
            [] {
                std::printf("underground: mode %d map %d, radar %d, own marker %d, visit %d, heap33 %d, saved %u\n",
                    Field()->locationMode, Field()->location->mapId, UndergroundRadarShown() != nullptr ? 1 : 0,
                    UndergroundRadarShown()->players[0].countdown > 0 ? 1 : 0, UndergroundVisit_Get() != nullptr ? 1 : 0,
                    Heap_Exists(UNDERGROUND_HEAP_ID) ? 1 : 0, Var(test::kPlaySavedVar));
            },
            30, [] {
                // A answers the kit's question.
                static u32 frame;
                if (Field() != nullptr && FieldSystem_HasTask(Field()) && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        { "up again", [] {
             return FieldOpen() && Field()->locationMode == 0
                 && Field()->location->mapId == static_cast<s32>(test::kPlayWayDownMap)
                 && UndergroundRadarShown() == nullptr && !Comm_IsLinkActive();
         },
            [] {
                std::printf("up again: %d,%d, radar %d, visit %d, heap33 %d, link %u\n", PlayerX(),
                    PlayerAvatar_GetZ(Avatar()), UndergroundRadarShown() != nullptr ? 1 : 0,
                    UndergroundVisit_Get() != nullptr ? 1 : 0, Heap_Exists(UNDERGROUND_HEAP_ID) ? 1 : 0,
                    CommState_Exists());
                sUndergroundRadio.reset();
                test::PressOnce({ SIM_BUTTON_UP });
            } },
        { "facing the way back", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kUp; },
            Press({ SIM_BUTTON_A }) },
        { "after the underground", [] {
             return FieldOpen() && Field()->location->mapId == static_cast<s32>(test::kPlayRouteMap)
                 && PlayerX() == test::kPlayBattleRoomX;
         },
            [] {
                std::printf("underground party kept %d, route entered +%d\n", Party() == sPartyBeforeUnderground ? 1 : 0,
                    Var(test::kPlayEnteredVar) - sEnteredBeforeUnderground);
                *ScriptManager_GetVarPointer(Field(), nullptr, test::kPlayEnteredVar) = sEnteredBeforeUnderground;
                *ScriptManager_GetVarPointer(Field(), nullptr, test::kPlaySetUpVar) = sSetUpBeforeUnderground;
                *ScriptManager_GetVarPointer(Field(), nullptr, test::kPlaySavedVar) = 0;
                Report("after the underground");
            } },
    };
}

// The dig below, between the arrival and the trip back up: the nearest
// site is reached between the floor's pillars (along the arrival's row,
// then down its column) and faced; A, and the offer's yes; the first wall
// (three items, no rocks) is struck by a careful digger's touches until
// every item is laid bare; the field comes back with the items in the
// lists, and the trip back up starts.
constexpr s32 kRight = 3;
constexpr s32 kDigLaneZ = 104;
s32 sDigSiteX = -1;
s32 sDigSiteZ = -1;
u32 sDigListsBefore;
u32 sDigRecordsBefore;
u32 sDigStrikes;
u32 sDigAsked;
std::string sDigMessages;

UndergroundMessageBox *DigBox()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

void NoteDigMessages()
{
    const UndergroundMessageBox *box = DigBox();
    if (box != nullptr && UndergroundMessageBox_GetAskedCount(box) != sDigAsked) {
        sDigAsked = UndergroundMessageBox_GetAskedCount(box);
        sDigMessages += " " + std::to_string(UndergroundMessageBox_GetLastEntry(box));
    }
}

UndergroundData *DigGoods()
{
    return reinterpret_cast<UndergroundData *>(UndergroundBlock_Get(Save()));
}

u32 DigListed()
{
    return Underground_CountSpheres(DigGoods()) + Underground_CountTreasures(DigGoods());
}

u32 DigRecords()
{
    const UndergroundBlock *block = UndergroundBlock_Get(Save());
    return UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_SPHERES_DUG)
        + UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_FOSSILS_DUG)
        + UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_TREASURES_DUG);
}

bool DigSiteSaved(s32 x, s32 z)
{
    const UndergroundBlock *block = UndergroundBlock_Get(Save());
    for (u32 slot = 0; slot < UNDERGROUND_DIG_SITES; slot++) {
        u16 sx = 0;
        u16 sz = 0;
        UndergroundBlock_GetDigSite(block, slot, &sx, &sz);
        if (sx == x && sz == z) {
            return true;
        }
    }
    return false;
}

std::vector<TitleStage> UndergroundDigStages()
{
    return {
        { "at a dig site", [] {
             return FieldOpen() && sDigSiteX >= 0 && PlayerX() == sDigSiteX - 1
                 && PlayerAvatar_GetZ(Avatar()) == sDigSiteZ && PlayerAvatar_GetDirection(Avatar()) == kRight;
         },
            [] {
                std::printf("dig site: %d,%d of %u, regenerate %d, dug %d\n", sDigSiteX, sDigSiteZ,
                    UndergroundDig_CountSites(), UndergroundBlock_NeedsRegeneration(UndergroundBlock_Get(Save())) ? 1 : 0,
                    UndergroundBlock_HasDug(UndergroundBlock_Get(Save())) ? 1 : 0);
                sDigListsBefore = DigListed();
                sDigRecordsBefore = DigRecords();
                sDigAsked = DigBox() != nullptr ? UndergroundMessageBox_GetAskedCount(DigBox()) : 0;
                test::PressOnce({ SIM_BUTTON_A });
            },
            4, [] {
                if (sDigSiteX < 0) {
                    // The site nearest to the way there.
                    const s32 fromX = PlayerX();
                    for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
                        const DigSite *site = UndergroundDig_GetSite(i);
                        if (site != nullptr && site->x != -1 && (sDigSiteX < 0
                                || std::abs(site->x - 1 - fromX) + std::abs(site->z - kDigLaneZ)
                                    < std::abs(sDigSiteX - 1 - fromX) + std::abs(sDigSiteZ - kDigLaneZ))) {
                            sDigSiteX = site->x;
                            sDigSiteZ = site->z;
                        }
                    }
                }
                // The pad goes to the host over the link: held while the way
                // is long, then a short press a step, and one to face the
                // site's wall.
                static u32 wait;
                if (sDigSiteX < 0 || Avatar() == nullptr || !FieldSystem_IsMapActive(Field())) {
                    return;
                }
                if (wait > 0) {
                    --wait;
                    return;
                }
                const s32 x = PlayerX();
                const s32 z = PlayerAvatar_GetZ(Avatar());
                SimButton way = SIM_BUTTON_RIGHT;
                s32 left = 0;
                if (x != sDigSiteX - 1) {
                    way = x < sDigSiteX - 1 ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT;
                    left = std::abs(sDigSiteX - 1 - x);
                } else if (z != sDigSiteZ) {
                    way = z < sDigSiteZ ? SIM_BUTTON_DOWN : SIM_BUTTON_UP;
                    left = std::abs(sDigSiteZ - z);
                }
                if (left == 0 && PlayerAvatar_GetDirection(Avatar()) == kRight) {
                    return;
                }
                if (left > 2) {
                    test::HoldFor({ way }, 2);
                } else {
                    test::HoldFor({ way }, 6);
                    wait = 24;
                }
            } },
        { "the dig offer", [] {
             NoteDigMessages();
             return UndergroundDig_IsOfferOpen() != 0 && DigBox() != nullptr
                 && UndergroundMessageBox_IsPrinting(DigBox()) == 0;
         },
            [] {
                std::printf("dig offer: messages%s\n", sDigMessages.c_str());
                sDigMessages.clear();
                test::PressOnce({ SIM_BUTTON_A });
            },
            30 },
        { "the dig wall", [] {
             NoteDigMessages();
             return DigScreen_GetState() == 12 && UndergroundMessageBox_IsPrinting(DigBox()) == 0;
         },
            [] {
                const DigWall *wall = UndergroundDig_GetWall();
                u32 rocks = 0;
                for (u32 i = 0; i < DIG_SLOTS; i++) {
                    rocks += wall->pieces[i].def != nullptr && wall->pieces[i].item >= DIG_FIRST_ROCK ? 1 : 0;
                }
                std::printf("dig wall: items %u, rocks %u, drawn %d, messages%s\n", DigScreen_GetItemCount(), rocks,
                    DigScreen_IsUndrawn() != 0 ? 0 : 1, sDigMessages.c_str());
                sDigMessages.clear();
                test::TouchOnce(100, 100);
            } },
        { "the wall dug", [] {
             NoteDigMessages();
             return DigScreen_GetState() > static_cast<s32>(DIG_SCREEN_PLAY_STATE) || DigScreen_GetState() == -1;
         },
            [] {
                std::printf("dig struck: strikes %u, gauge %u, every item %d\n", sDigStrikes,
                    UndergroundDig_GetWall()->gauge, DigScreen_GetState() == 14 ? 1 : 0);
            },
            1, [] {
                // A touch every fourth frame: down, up, and a frame between.
                static u32 frame;
                DigWall *wall = UndergroundDig_GetWall();
                if (DigScreen_GetState() != static_cast<s32>(DIG_SCREEN_PLAY_STATE) || wall == nullptr
                    || ++frame % 4 != 0) {
                    return;
                }
                const test::DigAim aim = test::AimNextStrike(*wall, DigScreen_GetItemCount());
                if (aim.tool != wall->tool) {
                    test::TouchOnce(232, aim.tool == DIG_TOOL_HEAVY ? 80 : 152);
                } else {
                    test::TouchOnce(aim.x, aim.y);
                    ++sDigStrikes;
                }
            } },
        { "back from the dig", [] {
             NoteDigMessages();
             return DigScreen_GetState() == -1 && FieldOpen() && UndergroundRadarShown() != nullptr
                 && UndergroundRadarShown()->state == UNDERGROUND_RADAR_RUNNING;
         },
            [] {
                std::printf("dig back: lists +%u, records +%u, dug %d, site %u, saved %d, digging %u, messages%s\n",
                    DigListed() - sDigListsBefore, DigRecords() - sDigRecordsBefore,
                    UndergroundBlock_HasDug(UndergroundBlock_Get(Save())) ? 1 : 0,
                    UndergroundDig_HasSiteAt(static_cast<u16>(sDigSiteX), static_cast<u16>(sDigSiteZ)),
                    DigSiteSaved(sDigSiteX, sDigSiteZ) ? 1 : 0, UndergroundDig_IsPlayerDigging(0),
                    sDigMessages.c_str());
            } },
    };
}

// The start menu below, after the dig: the player turns to the floor he
// came along (up or down his column, else the row he came along), X opens
// the menu, the spheres row's list buries the first sphere in front of
// him, and the leave entry's yes takes him up.
u32 sMenuSpheresBefore;
u32 sMenuBuriedBefore;

s32 FloorDirection()
{
    if (sDigSiteZ > kDigLaneZ) {
        return kUp;
    }
    return sDigSiteZ < kDigLaneZ ? kDown : kRight;
}

u32 MenuSpheres()
{
    return Underground_CountSpheres(DigGoods());
}

// One press every eighth frame while the menu is in `state`.
std::function<void()> PressInMenuState(u32 state, SimButton button)
{
    return [state, button] {
        static u32 frame;
        if (Underground_GetMenuState() == state && ++frame % 8 == 0) {
            test::PressOnce({ button });
        }
    };
}

std::vector<TitleStage> UndergroundMenuStages()
{
    return {
        { "facing the floor", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == FloorDirection(); },
            [] {
                sMenuSpheresBefore = MenuSpheres();
                sMenuBuriedBefore = UndergroundSpheres_Count();
                std::printf("facing the floor: %d,%d facing %d\n", PlayerX(), PlayerAvatar_GetZ(Avatar()),
                    PlayerAvatar_GetDirection(Avatar()));
                test::PressOnce({ SIM_BUTTON_X });
            },
            4, [] {
                static u32 frame;
                if (FieldOpen() && ++frame % 16 == 0) {
                    test::HoldFor({ FloorDirection() == kUp ? SIM_BUTTON_UP : SIM_BUTTON_DOWN }, 1);
                }
            } },
        { "the underground's start menu", [] { return Underground_GetMenuState() == UNDERGROUND_MENU_INPUT; },
            [] {
                std::printf("underground menu: row %u, icon %u, input stopped %d, spheres %u\n",
                    Underground_GetStartMenuRow(), Underground_GetStartMenuIconAnimation(0),
                    CommPlayer_GetOwnInputState() == 0 ? 1 : 0, sMenuSpheresBefore);
                test::PressOnce({ SIM_BUTTON_DOWN });
            },
            30 },
        { "on the spheres row", [] { return Underground_GetStartMenuRow() == 1; }, Press({ SIM_BUTTON_A }) },
        { "the spheres list", [] { return Underground_GetMenuState() == UNDERGROUND_MENU_SPHERES; },
            [] {
                std::printf("spheres list: rows %u\n", Underground_GetListRowCount());
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "the sphere's actions", [] { return Underground_GetMenuState() == UNDERGROUND_MENU_SPHERE_ACTION; },
            Press({ SIM_BUTTON_A }) },
        { "the sphere buried", [] {
             return Underground_GetMenuState() == UNDERGROUND_MENU_MESSAGE && DigBox() != nullptr
                 && UndergroundMessageBox_IsPrinting(DigBox()) == 0;
         },
            [] {
                std::printf("sphere buried: message %u, spheres -%u, buried +%u\n",
                    UndergroundMessageBox_GetLastEntry(DigBox()), sMenuSpheresBefore - MenuSpheres(),
                    UndergroundSpheres_Count() - sMenuBuriedBefore);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "the spheres list again", [] { return Underground_GetMenuState() == UNDERGROUND_MENU_SPHERES; },
            Press({ SIM_BUTTON_B }) },
        { "on the leave row", [] {
             return Underground_GetMenuState() == UNDERGROUND_MENU_INPUT && Underground_GetStartMenuRow() == 5;
         },
            Press({ SIM_BUTTON_A }), 4, PressInMenuState(UNDERGROUND_MENU_INPUT, SIM_BUTTON_DOWN) },
        { "asked to leave", [] { return Underground_GetMenuState() == UNDERGROUND_MENU_LEAVE_ANSWER; },
            [] {
                std::printf("leave asked: message %u\n", UndergroundMessageBox_GetLastEntry(DigBox()));
                test::PressOnce({ SIM_BUTTON_A });
            } },
    };
}

// The main road with the side trip after the battle room.
std::vector<TitleStage> RoadWithTheUnderground()
{
    std::vector<TitleStage> road = MainRoadWithWatch();
    auto after = std::find_if(road.begin(), road.end(), [](const TitleStage &stage) {
        return stage.name == "after the battle room";
    });
    std::vector<TitleStage> trip = UndergroundStages();
    const std::vector<TitleStage> dig = UndergroundDigStages();
    auto down = std::find_if(trip.begin(), trip.end(), [](const TitleStage &stage) { return stage.name == "underground"; });
    trip.insert(down == trip.end() ? down : down + 1, dig.begin(), dig.end());
    const std::vector<TitleStage> menu = UndergroundMenuStages();
    auto up = std::find_if(trip.begin(), trip.end(), [](const TitleStage &stage) { return stage.name == "up again"; });
    trip.insert(up, menu.begin(), menu.end());
    road.insert(after == road.end() ? after : after + 1, trip.begin(), trip.end());
    return road;
}

// stage: the battle facility's door
// At the door west of the link trade the player faces down and the door's
// script runs command 708: the complex's room prints its welcome, asks
// yes/no (Down and A: no, 1 into the saved answer) and ends; the map opens
// again (one more set-up) and so does the start menu. After the save and
// Continue the answer is still there.
std::function<bool()> FacilityAsks()
{
    return [] {
        const FacilitySystem *room = FacilityApp_GetRunning();
        return room != nullptr && room->engine != nullptr && room->engine->yesNo != nullptr;
    };
}

std::vector<TitleStage> FacilityStages()
{
    return {
        { "facility walk", [] { return Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_B }) },
        { "at the facility door", StandingAt(test::kPlayFacilityX), Press({ SIM_BUTTON_DOWN }), 2,
            WalkTo(test::kPlayFacilityX) },
        { "facing the facility door", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            [] { ScriptManager_Start(Field(), test::PlayFacilityDoorScript(), nullptr); } },
        { "facility asks", FacilityAsks(), [] {
             const FacilitySystem *room = FacilityApp_GetRunning();
             const Window *box = room->engine->window;
             const u32 letters = box != nullptr && box->pixels != nullptr
                 ? test::CountWindowLetters(static_cast<const u8 *>(box->pixels), box->width, 0) : 0;
             std::printf("facility room %u message letters %u\n", room->args->sceneId, letters);
             test::PressOnce({ SIM_BUTTON_DOWN });
         } },
        { "facility answered", FacilityAsks(), Press({ SIM_BUTTON_A }) },
        { "after the facility", [] { return FieldOpen() && Var(test::kPlayFacilityVar) == 1; }, [] {
             std::printf("facility answer %u, room %d\n", Var(test::kPlayFacilityAnswerVar),
                 FacilityApp_GetRunning() != nullptr ? 1 : 0);
             Report("after the facility");
             test::PressOnce({ SIM_BUTTON_X });
         } },
    };
}

// stage: the facility's room on screen
// Once the yes/no is answered the room waits for a button: its map layer,
// second layer and lower screen are drawn, the player's actor is added in
// record 31 and drawn; a button opens the naming keyboard (START, A), the
// room is rebuilt and faded in, and the same layers, palettes and actor
// come back; a button ends the room.
u32 FacilityRoomPicture()
{
    const FacilitySystem *room = FacilityApp_GetRunning();
    if (room == nullptr || room->scene == nullptr) {
        return 0;
    }
    BgConfig *config = FacilityScene_GetBgConfig(room->scene);
    u32 hash = 2166136261u;
    const auto mix = [&hash](const void *bytes, u32 size) {
        for (u32 i = 0; i < size; i++) {
            hash = (hash ^ static_cast<const u8 *>(bytes)[i]) * 16777619u;
        }
    };
    for (u32 layer : { 2u, 3u, 4u }) {
        if (const void *map = Bg_GetTilemapBuffer(config, layer)) {
            mix(map, config->layers[layer].bufferSize);
        }
    }
    mix(PaletteRam_GetMainBg(), 22);
    mix(PaletteRam_GetSubBg(), 32);
    const FacilityActorRecord &player = room->actors[FACILITY_PLAYER_RECORD];
    if (player.object != nullptr) {
        const u32 draw = GridObject_GetDrawPosition(player.object);
        mix(&draw, sizeof draw);
    }
    return hash;
}

bool FacilityRoomWaits()
{
    const FacilitySystem *room = FacilityApp_GetRunning();
    return room != nullptr && room->scene != nullptr && room->engine != nullptr && room->engine->yesNo == nullptr
        && NamingScreen_GetRunning() == nullptr && ScreenWipe_IsDone();
}

u32 sFacilityPicture;

void PrintFacilityRoom(const char *when)
{
    FacilitySystem *room = FacilityApp_GetRunning();
    const u16 *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(FacilityScene_GetBgConfig(room->scene), 3));
    const u16 *lower = static_cast<const u16 *>(Bg_GetTilemapBuffer(FacilityScene_GetBgConfig(room->scene), 4));
    const GridSprite *player = FacilityScene_GetActorSprite(room->scene, FACILITY_PLAYER_RECORD);
    const u32 picture = FacilityRoomPicture();
    std::printf("facility room %s: layers %d lower %d player %d same %d\n", when,
        map != nullptr && map[0] != 0 ? 1 : 0, lower != nullptr && lower[0] != 0 ? 1 : 0,
        player != nullptr && GridSprite_IsVisible(player) ? 1 : 0, picture == sFacilityPicture ? 1 : 0);
    sFacilityPicture = picture;
}

std::vector<TitleStage> FacilityRoomStages()
{
    return {
        { "facility room waits", FacilityRoomWaits, [] {
             FacilitySystem *room = FacilityApp_GetRunning();
             const FacilityActorDesc player { FACILITY_MARK_PLAYER, 0, 0, 112, 96, 1, 1, 0 };
             FacilityScene_AddActor(room->scene, &player, FACILITY_PLAYER_RECORD);
         } },
        { "facility room shown", FacilityRoomWaits, [] {
             PrintFacilityRoom("before");
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "facility keyboard", [] { return NamingScreen_GetRunning() != nullptr; }, [] {} },
        { "facility room back", FacilityRoomWaits,
            [] {
                PrintFacilityRoom("after");
                test::PressOnce({ SIM_BUTTON_A });
            },
            4,
            [] {
                // START goes to OK, A leaves; again until the keyboard is gone.
                static u32 frame = 0;
                if (NamingScreen_GetRunning() != nullptr && ++frame % 12 == 0) {
                    test::PressOnce({ frame % 24 == 0 ? SIM_BUTTON_A : SIM_BUTTON_START });
                }
            } },
    };
}

// The road with the facility's door after the drawing board, and its
// answer read again once the game has continued.
std::vector<TitleStage> RoadWithTheFacility()
{
    std::vector<TitleStage> road = RoadWithTheUnderground();
    auto after = std::find_if(road.begin(), road.end(), [](const TitleStage &stage) {
        return stage.name == "after the drawing board";
    });
    std::vector<TitleStage> door = FacilityStages();
    const std::vector<TitleStage> room = FacilityRoomStages();
    door.insert(door.end() - 1, room.begin(), room.end());
    road.insert(after == road.end() ? after : after + 1, door.begin(), door.end());
    auto continued = std::find_if(road.begin(), road.end(), [](const TitleStage &stage) {
        return stage.name == "continued";
    });
    const TitleStage check { "facility continued", FieldOpen,
        [] { std::printf("facility answer continued %u\n", Var(test::kPlayFacilityAnswerVar)); } };
    road.insert(continued == road.end() ? continued : continued + 1, check);
    return road;
}

// stage: facility B's hall
// Beside the door the player starts facility B's reception: the hall makes
// a round, the player rents three creatures on its screen and the hall
// waits on the first trainer's intro (A); the battle runs as the complex's
// child, fought by A (fight, first move) every few frames; the swap page is
// left without a swap; back in the hall 115 saves and the map opens again. The records (streak 11, swaps 13) and the 88-byte round are
// printed, and again once the game has continued from save.bin.
bool FacilityBHallWaits()
{
    const FacilitySystem *hall = FacilityApp_GetRunning();
    if (hall == nullptr || hall->engine == nullptr || hall->scene == nullptr || hall->child != nullptr) {
        return false;
    }
    const FacilityScriptThread *t = hall->engine->threads[0];
    return t != nullptr && t->state == FACILITY_THREAD_WAITING && FacilityMenu_CountOpen() == 0;
}

// While facility B's screen runs, its keys as a player presses them: the
// planned three rentals, and on the swap page leaving without a swap.
bool DriveFacilityBScreen()
{
    static u32 frame = 0;
    const FacilitySystem *hall = FacilityApp_GetRunning();
    const FacilityBScreen *screen = test::FacilityBScreenOf(hall != nullptr ? hall->child : nullptr);
    if (screen == nullptr) {
        return false;
    }
    const SimButton key = test::FacilityBScreenKey(screen, {}, frame++);
    if (key != SIM_BUTTON_COUNT) {
        test::PressOnce({ key });
    }
    return true;
}

bool sFacilityBBattled = false;
u32 sFacilityBPresses = 0;
u16 sSetUpBeforeFacilityB = 0;

u32 FacilityBRecordHash(SaveData *save)
{
    const auto *bytes = reinterpret_cast<const u8 *>(SaveData_GetFacilityBSaved(save));
    u32 hash = 2166136261u;
    for (u32 i = 0; i < 88; i++) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

void PrintFacilityBRecords(const char *when)
{
    SaveData *save = Save();
    FacilityData *data = SaveData_GetFacilityData(save);
    const FacilityBSavedChallenge *saved = SaveData_GetFacilityBSaved(save);
    std::printf("facility B round %s: records %u %u saved %d index %u record %08x\n", when,
        FacilityData_GetRecord(data, 11, FACILITY_OWN_SLOT), FacilityData_GetRecord(data, 13, FACILITY_OWN_SLOT),
        FacilityBSaved_IsSaved(saved) ? 1 : 0, FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_BATTLE_INDEX, 0),
        FacilityBRecordHash(save));
}

std::vector<TitleStage> FacilityBStages()
{
    return {
        { "facility B walk", [] { return Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_B }) },
        { "at facility B's reception", [] { return FieldOpen() && Menu() == nullptr; },
            [] {
                sSetUpBeforeFacilityB = Var(test::kPlaySetUpVar);
                ScriptManager_Start(Field(), test::PlayFacilityBReceptionScript(), nullptr);
            } },
        { "facility B intro", FacilityBHallWaits,
            [] {
                std::printf("facility B intro: trainer %u\n", FacilityApp_GetRunning()->engine->sharedVars[0]);
                test::PressOnce({ SIM_BUTTON_A });
            },
            4, [] { DriveFacilityBScreen(); } },
        { "after facility B", [] { return FieldOpen() && Var(test::kPlayFacilityBVar) == 1; },
            [] {
                std::printf("facility B battle: battled %d won %u presses %u\n", sFacilityBBattled ? 1 : 0,
                    Var(test::kPlayFacilityBWonVar), sFacilityBPresses);
                PrintFacilityBRecords("in the hall");
                // 115 wrote the round to save.bin before the road's own save.
                const std::vector<u8> file = test::ReadSaveFile();
                const auto *record = reinterpret_cast<const u8 *>(SaveData_GetFacilityBSaved(Save()));
                std::printf("facility B round on disk %d\n",
                    std::search(file.begin(), file.end(), record, record + 88) != file.end() ? 1 : 0);
                Report("after facility B");
                // The map opened once more; the road's later counts leave it out.
                std::printf("facility B set-up +%d\n", Var(test::kPlaySetUpVar) - sSetUpBeforeFacilityB);
                *ScriptManager_GetVarPointer(Field(), nullptr, test::kPlaySetUpVar) = sSetUpBeforeFacilityB;
                test::PressOnce({ SIM_BUTTON_X });
            },
            4,
            [] {
                // A fights with the first move and moves every text on.
                static u32 frame = 0;
                const FacilitySystem *hall = FacilityApp_GetRunning();
                if (hall != nullptr && hall->child != nullptr && hall->child->steps.main == BattleApp_ProcessTemplate.main) {
                    sFacilityBBattled = true;
                }
                if (DriveFacilityBScreen()) {
                    return;
                }
                if (hall != nullptr && ++frame % 10 == 0) {
                    sFacilityBPresses++;
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
    };
}

// stage: the plaza counter
// After the recorder the player walks along the road to the plaza
// counter's column, down to the tile above its desk and talks. The save's
// user record is fresh, without an online profile: the desk's script first
// runs the club's registration (its question and notices answered with A),
// whose first login over the link to tools/online-service beside the game
// (authentication over HTTPS, presence, master) gives the profile and
// writes the save it asks for. Then the lobby's entry screen asks whether
// to go (A: yes), connects with the wait icon, logs in and enters the main
// channel of the service's chat (an empty room: the player in slot 0). In
// the plaza room the player drops in, walks in and is greeted (A), names a
// favourite type and a second (each confirmed with yes), steps right into
// the news board's entrance (its sub-channel entered over the service),
// leaves the board with B, is back a step from the entrance, steps up to
// the questionnaire counter and answers its question (sent to the lobby
// web), is back again, then walks down onto the door and answers yes; the exit screen says goodbye and the
// map is open again, where the script counts the visit.
// The player walks back up to the road; the road goes on from there.
std::string sPlazaScreens;

// The road's pinned clock (the forked game inherits it): while the plaza's
// services are met it moves a second every 60 frames, as the console's
// does, since the lobby library's timers count its seconds; afterwards it is
// put back, so the road's later seeds do not hang on how long the visit took.
test::HostClock *sRoadClock = nullptr;
s64 sRoadClockBefore = -1;
u32 sRoadClockFrames = 0;

void MoveRoadClock()
{
    if (sRoadClock != nullptr && sRoadClockBefore >= 0 && ++sRoadClockFrames % 60 == 0) {
        sRoadClock->Set(sRoadClockBefore + sRoadClockFrames / 60);
    }
}

// The logins count their 3,600 frames: while they run, frames come at the
// console's pace, as in the program, and the clock moves with them.
void PaceFrames(bool capped)
{
    SIM_GetOptions()->capFrameRate = capped ? 1 : 0;
    if (capped && sRoadClock != nullptr) {
        sRoadClockBefore = sRoadClock->Now();
        sRoadClockFrames = 0;
    } else if (!capped && sRoadClockBefore >= 0) {
        sRoadClock->Set(sRoadClockBefore);
        sRoadClockBefore = -1;
    }
}

// The first login is the club's, which the desk's script starts for a
// player without a profile: A answers its question and its notices, the
// states it went through are noted once each in a row.
std::string sClubStates;
u32 sClubFrames = 0;

void AnswerTheClub()
{
    const s32 state = ClubMatchApp_GetState();
    if (state < 0) {
        return;
    }
    const std::string name = std::to_string(state);
    if (sClubStates.size() < name.size() || sClubStates.compare(sClubStates.size() - name.size(), name.size(), name) != 0) {
        sClubStates += (sClubStates.empty() ? "" : " ") + name;
    }
    if ((state == 6 || state == 17) && ++sClubFrames % 20 == 0) {
        test::PressOnce({ SIM_BUTTON_A });
    }
}

s32 PlayerZ()
{
    return Avatar() != nullptr ? PlayerAvatar_GetZ(Avatar()) : -1;
}

std::function<void()> WalkToZ(s32 z)
{
    return [z] {
        if (FieldOpen() && PlayerZ() != z) {
            test::PressOnce({ PlayerZ() < z ? SIM_BUTTON_DOWN : SIM_BUTTON_UP });
        }
    };
}

LobbyScreenView PlazaView()
{
    LobbyScreenView v {};
    if (LobbyEntry_GetView(&v) == 0 && LobbyLeave_GetView(&v) == 0) {
        return LobbyScreenView {};
    }
    return v;
}

std::function<bool()> PlazaShows(u32 bank, u32 entry)
{
    return [bank, entry] { return PlazaView().bank == bank && PlazaView().entry == entry; };
}

// The entries shown, each noted once in a row.
void NotePlazaScreens()
{
    const LobbyScreenView v = PlazaView();
    if (v.bank == 0) {
        return;
    }
    const std::string entry = std::to_string(v.bank) + "." + std::to_string(v.entry);
    if (sPlazaScreens.size() < entry.size() || sPlazaScreens.compare(sPlazaScreens.size() - entry.size(), entry.size(), entry) != 0) {
        sPlazaScreens += (sPlazaScreens.empty() ? "" : " ") + entry;
    }
}

// The console's identity and the save's user record before the visit;
// the visit starts from a fresh record, as the game makes it, which the
// first login gives a profile. Both are put back after the visit, so that
// the road's later checks of both see what they would have seen.
HlxIdentity sPlazaIdentityBefore;
u8 sPlazaRecordBefore[64];

u8 *PlazaUserRecord()
{
    return static_cast<u8 *>(FriendRoster_GetUserData(SaveData_GetFriendRoster(Save())));
}

void StorePlazaProfile()
{
    HLXi_UnpackIdentity(&sPlazaIdentityBefore);
    // The console's account is made by its own first connection (the
    // settings' tests); the road's console has its identity only.
    HlxIdentity identity = sPlazaIdentityBefore;
    if (identity.authUserId == 0) {
        identity.authUserId = test::kOwnUserId;
    }
    HLXi_PackIdentity(&identity);
    u8 *record = PlazaUserRecord();
    std::memcpy(sPlazaRecordBefore, record, sizeof sPlazaRecordBefore);
    std::memset(record, 0, 64);
    FriendRoster_InitUserData(SaveData_GetFriendRoster(Save()));
}

void RestorePlazaProfile()
{
    HLXi_PackIdentity(&sPlazaIdentityBefore);
    std::memcpy(PlazaUserRecord(), sPlazaRecordBefore, sizeof sPlazaRecordBefore);
}

u16 sSetUpBeforePlaza;

std::string PlazaRoomMessages()
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    static constexpr u32 kBanks[] = { 672, 673, 695, 662 };
    std::string text;
    for (u32 i = 0; i < count; i++) {
        text += (text.empty() ? "" : " ") + std::to_string(kBanks[shown[i].bank & 3]) + "." + std::to_string(shown[i].entry);
    }
    return text;
}

// The room's last message is bank.entry.
std::function<bool()> PlazaRoomSaid(u32 bank, u32 entry)
{
    return [bank, entry] {
        const std::string all = PlazaRoomMessages();
        const std::string last = std::to_string(bank) + "." + std::to_string(entry);
        return all.size() >= last.size() && all.compare(all.size() - last.size(), last.size(), last) == 0;
    };
}

// The running plaza room of the visit the field runs; null elsewhere.
PlazaRoomWork *RunningPlazaRoom()
{
    FieldSystem *field = Field();
    Process *child = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
    const LobbySubAppManager *manager = LobbyApp_GetManager(child);
    if (manager == nullptr || manager->current != LOBBY_SUBAPP_PLAZA || manager->process == nullptr) {
        return nullptr;
    }
    return static_cast<PlazaRoomWork *>(Process_GetData(manager->process));
}

// The room's 3D map as the scene holds it; the map animation's frame
// moves only while the room updates and draws the scene.
s32 sPlazaMapFrameBefore = -1;
std::string PlazaMap3DSeen()
{
    PlazaRoomWork *room = RunningPlazaRoom();
    PlazaMap3D *map = room != nullptr ? PlazaRoom_GetMap3D(room) : nullptr;
    const PlazaScene3D *scene = map != nullptr ? PlazaMap3D_GetScene(map) : nullptr;
    if (scene == nullptr) {
        return "none";
    }
    char text[160];
    std::snprintf(text, sizeof text, "layout %u variant %u loaded %u floor %u wall %u objects %u rides %u attached %u",
        scene->layout, scene->variant, scene->loaded, scene->mapModels[0].model != nullptr ? 1 : 0,
        scene->mapModels[1].model != nullptr ? 1 : 0, PlazaMap3D_GetObjectCount(map), PlazaMap3D_GetRideCount(map),
        scene->mapAttached);
    return text;
}

s32 PlazaMapFrame()
{
    PlazaRoomWork *room = RunningPlazaRoom();
    PlazaMap3D *map = room != nullptr ? PlazaRoom_GetMap3D(room) : nullptr;
    const PlazaScene3D *scene = map != nullptr ? PlazaMap3D_GetScene(map) : nullptr;
    return scene != nullptr ? scene->mapAnimFrame[0] : -1;
}

u32 PlazaMenuRow()
{
    u32 scroll = 0;
    u32 row = 0;
    PlazaCalls_GetMenuPosition(&scroll, &row);
    return scroll + row;
}

// The plaza room's first entry and the door. The room's messages print at
// the text speed: A for the greeting is tapped until it is taken, Down is
// held until the player, given control, stands on the door.
bool NewsBoardOn()
{
    NewsBoardView view {};
    return NewsBoard_GetView(&view) != 0;
}

bool QuestionBoardShows(bool (*shows)(const LobbyBoardView &))
{
    LobbyBoardView view {};
    return LobbyBoard_GetView(&view) != 0 && shows(view);
}

// The player in control on the cell, in the running plaza room.
bool OwnPlazaPlayerAt(u16 column, u16 row)
{
    PlazaRoomWork *room = RunningPlazaRoom();
    PlazaPeople *people = room != nullptr ? PlazaRoom_GetPeople(room) : nullptr;
    PlazaPerson *own = people != nullptr ? PlazaPeople_GetPlayer(people) : nullptr;
    return own != nullptr && PlazaPerson_IsOnCell(own, column, row) != 0
        && PlazaPerson_GetRoutine(own) == PLAZA_ROUTINE_PLAYER_KEYS && !NewsBoardOn()
        && !QuestionBoardShows([](const LobbyBoardView &) { return true; });
}

std::vector<TitleStage> PlazaRoomStages()
{
    return {
        { "plaza first type", [] { return PlazaCalls_IsMenuOpen() != 0 && PlazaRoomSaid(673, 5)(); },
            [] {
                std::printf("plaza 3D map: %s\n", PlazaMap3DSeen().c_str());
                sPlazaMapFrameBefore = PlazaMapFrame();
                test::PressOnce({ SIM_BUTTON_DOWN });
            },
            4,
            [] {
                static u32 frames = 0;
                if (PlazaRoomSaid(673, 1)() && ++frames % 8 == 0) {
                    test::PressOnce({ SIM_BUTTON_A });
                }
            } },
        { "plaza first type chosen", [] { return PlazaCalls_IsMenuOpen() != 0 && PlazaMenuRow() == 1; },
            Press({ SIM_BUTTON_A }) },
        { "plaza first type yes", [] { return PlazaCalls_IsYesNoOpen() != 0; }, Press({ SIM_BUTTON_A }) },
        { "plaza second type", [] { return PlazaCalls_IsMenuOpen() != 0 && PlazaRoomSaid(673, 10)(); },
            Press({ SIM_BUTTON_DOWN }) },
        { "plaza second type row", [] { return PlazaCalls_IsMenuOpen() != 0 && PlazaMenuRow() == 1; },
            Press({ SIM_BUTTON_DOWN }) },
        { "plaza second type chosen", [] { return PlazaCalls_IsMenuOpen() != 0 && PlazaMenuRow() == 2; },
            Press({ SIM_BUTTON_A }) },
        { "plaza second type yes", [] { return PlazaCalls_IsYesNoOpen() != 0; }, Press({ SIM_BUTTON_A }) },
        // Right of where the walk stopped: the news board's entrance, entered
        // through its sub-channel of the service's chat; B leaves the board.
        { "plaza news board", [] { return NewsBoardOn(); },
            [] {
                std::printf("plaza first entry: %s\n", PlazaRoomMessages().c_str());
                std::printf("plaza news board: sub-room entered %d, own in it %d, members %u\n",
                    LobbyClient_GetSubRoomEnterResult() == LOBBY_SUBROOM_ENTERED ? 1 : 0,
                    LobbyClient_FindUserInSubRoom(LobbyClient_GetOwnUserId()) >= 0 ? 1 : 0,
                    static_cast<u32>(LobbyClient_GetWork() != nullptr ? LobbyClient_GetWork()->lists[1].count : 0));
                test::HoldFor({ SIM_BUTTON_B }, 4);
            },
            30,
            [] {
                if (PlazaRoomSaid(673, 2)() && !NewsBoardOn()) {
                    test::HoldFor({ SIM_BUTTON_RIGHT }, 2);
                }
            } },
        { "plaza back from the news board", [] { return OwnPlazaPlayerAt(test::kPlayPlazaDoorColumn, test::kPlayPlazaDoorRow - 1); },
            [] {
                const std::string said = PlazaRoomMessages();
                std::printf("plaza back from the news board: sub-room left %u, messages %s\n",
                    LobbyClient_IsSubRoomLeft(), said.empty() ? "none" : said.c_str());
            },
            8 },
        // Above it the questionnaire counter: the answer board asks, A says
        // yes and A picks the first answer, which goes to the lobby web.
        { "plaza questionnaire", [] { return QuestionBoardShows([](const LobbyBoardView &v) { return v.yesNo != 0; }); },
            Press({ SIM_BUTTON_A }), 8,
            [] {
                if (OwnPlazaPlayerAt(test::kPlayPlazaDoorColumn, test::kPlayPlazaDoorRow - 1)) {
                    test::HoldFor({ SIM_BUTTON_UP }, 2);
                }
            } },
        { "plaza questionnaire answers", [] { return QuestionBoardShows([](const LobbyBoardView &v) { return v.state == 5; }); },
            Press({ SIM_BUTTON_A }), 8 },
        { "plaza back from the questionnaire",
            [] { return OwnPlazaPlayerAt(test::kPlayPlazaDoorColumn, test::kPlayPlazaDoorRow - 1); },
            [] {
                std::printf("plaza back from the questionnaire: answer %u, number %d\n", LobbyClient_GetAnswerState(),
                    LobbyClient_GetQuestionnaireValue(0));
            },
            8 },
        { "plaza door question", [] { return PlazaCalls_IsYesNoOpen() != 0 && PlazaRoomSaid(695, 25)(); },
            [] {
                const s32 frame = PlazaMapFrame();
                std::printf("plaza 3D map animated %d\n", frame >= 0 && frame != sPlazaMapFrameBefore ? 1 : 0);
                test::CompareScreenWithGolden(__FILE__, "plaza_room_door.png");
                test::PressOnce({ SIM_BUTTON_UP });
            },
            4,
            [] {
                if (!PlazaCalls_IsYesNoOpen()) {
                    test::HoldFor({ SIM_BUTTON_DOWN }, 2);
                }
            } },
        { "plaza door yes", [] { return PlazaCalls_IsYesNoOpen() != 0; }, Press({ SIM_BUTTON_A }), 6 },
    };
}

std::vector<TitleStage> PlazaStages()
{
    std::vector<TitleStage> stages = {
        { "at the plaza column", StandingAt(test::kPlayPlazaDeskX), [] {}, 2, WalkTo(test::kPlayPlazaDeskX) },
        { "above the plaza desk", [] { return FieldOpen() && PlayerZ() == test::kPlayDeskZ - 1; },
            Press({ SIM_BUTTON_DOWN }), 2, WalkToZ(test::kPlayDeskZ - 1) },
        // The plaza takes a player with an online profile: a first login
        // over the link gives the fresh record one, and its save is answered.
        { "facing the plaza desk", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == kDown; },
            [] {
                StorePlazaProfile();
                std::printf("plaza profile valid %u\n", Comm_IsOnlineProfileValid(Save()));
                sSetUpBeforePlaza = Var(test::kPlaySetUpVar);
                test::UseSocketLayerForConnect();
                PaceFrames(true);
                test::PressOnce({ SIM_BUTTON_A });
            } },
        { "plaza question", [] { return PlazaShows(695, 17)() && PlazaView().yesNo != 0; },
            [] {
                std::printf("plaza first login: club %s, profile valid %u, club flag %d\n", sClubStates.c_str(),
                    Comm_IsOnlineProfileValid(Save()),
                    VarsFlags_CheckFlag(SaveData_GetVarsFlags(Save()), ONLINE_CLUB_FLAG_PROFILE) ? 1 : 0);
                test::PressOnce({ SIM_BUTTON_A });
            },
            8,
            [] {
                AnswerTheClub();
                NotePlazaScreens();
            } },
        { "plaza connecting", PlazaShows(695, 23),
            [] {
                std::printf("plaza connecting: wait icon %u, map %d\n", PlazaView().waitIcon,
                    FieldSystem_IsMapProcessRunning(Field()) ? 1 : 0);
            },
            4, NotePlazaScreens },
        { "plaza room", [] { return PlazaCalls_IsMenuOpen() == 0 && PlazaRoomSaid(673, 0)(); }, [] {}, 2,
            NotePlazaScreens },
        { "plaza goodbye", PlazaShows(695, 27),
            [] {
                std::printf("plaza room: %s\n", PlazaRoomMessages().c_str());
            },
            8, NotePlazaScreens },
        { "after the plaza", [] { return FieldOpen() && Var(test::kPlayPlazaVisitVar) == 1; },
            [] {
                test::RestoreConnect();
                PaceFrames(false);
                RestorePlazaProfile();
                std::printf("plaza screens %s\n", sPlazaScreens.c_str());
                std::printf("plaza visit: back on the field %d at %d,%d, rest %u, entered %d, lobby %d\n",
                    FieldSystem_IsMapActive(Field()) ? 1 : 0, PlayerX(), PlayerZ(), Var(test::kPlayPlazaRestVar),
                    Field()->plazaLeftSeconds > 0 ? 1 : 0, CommState_Exists());
                Report("after the plaza");
                // The map opened once more; the road's later counts leave it out.
                std::printf("plaza set-up +%d\n", Var(test::kPlaySetUpVar) - sSetUpBeforePlaza);
                *ScriptManager_GetVarPointer(Field(), nullptr, test::kPlaySetUpVar) = sSetUpBeforePlaza;
            },
            4, NotePlazaScreens },
        { "back on the road", [] { return FieldOpen() && PlayerZ() == test::kPlayRowZ; }, [] {}, 2,
            WalkToZ(test::kPlayRowZ) },
    };
    const std::vector<TitleStage> room = PlazaRoomStages();
    auto goodbye = std::find_if(stages.begin(), stages.end(), [](const TitleStage &stage) {
        return stage.name == "plaza goodbye";
    });
    stages.insert(goodbye, room.begin(), room.end());
    return stages;
}

// The road with facility B's hall after the first facility's door, and its
// records read again once the game has continued.
std::vector<TitleStage> RoadWithFacilityB()
{
    std::vector<TitleStage> road = RoadWithTheFacility();
    auto after = std::find_if(road.begin(), road.end(), [](const TitleStage &stage) {
        return stage.name == "after the facility";
    });
    const std::vector<TitleStage> hall = FacilityBStages();
    road.insert(after == road.end() ? after : after + 1, hall.begin(), hall.end());
    auto continued = std::find_if(road.begin(), road.end(), [](const TitleStage &stage) {
        return stage.name == "continued";
    });
    const TitleStage check { "facility B continued", FieldOpen, [] { PrintFacilityBRecords("read again"); } };
    road.insert(continued == road.end() ? continued : continued + 1, check);
    return road;
}

// stage: the recorder
// After the battle room's saved video the recorder item is used from the
// bag (X, BAG, the key item's row, USE): the opening waits for a touch, the
// root's videos entry opens menu V with slot 0's video, back, then quit;
// the bag comes back, both of the recorder's heaps gone and the theme
// stored, and B twice leaves it and the menu.
RecorderAppContext *RecorderOn()
{
    FieldSystem *field = Field();
    Process *child = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
    return child != nullptr && child->steps.main == RecorderHost_GetTemplate(0)->main ? RecorderHost_GetContext(child)
                                                                                     : nullptr;
}

std::function<bool()> RecorderIdleAt(s32 depth)
{
    return [depth] {
        const RecorderAppContext *app = RecorderOn();
        return app != nullptr && app->topState != nullptr && *app->topState == 1 && app->subState == 0
            && app->menuDepth == depth;
    };
}

void TouchRecorderButton(u32 i)
{
    const MenuButtonSprite &b = RecorderOn()->menuButtons[i];
    test::TouchOnce(static_cast<u16>(b.x + 40), static_cast<u16>(b.y), 2);
}

std::string RecorderLabel(const MenuButtonSprite &b)
{
    std::string text;
    if (b.labelText != nullptr) {
        const u16 *chars = String_GetChars(b.labelText);
        for (u32 i = 0; i < String_GetLength(b.labelText); ++i) {
            const u16 c = chars[i];
            text += c >= 299 && c < 325 ? static_cast<char>('A' + c - 299)
                : c >= 325 && c < 351  ? static_cast<char>('a' + c - 325)
                                       : ' ';
        }
    }
    return text;
}

// The map opens again after the recorder (one more set-up); the road's
// later lines read as without the visit, as after the underground.
u16 sSetUpBeforeRecorder;
// The recorder chosen in the real bag, then its use command.
test::BagKeys sRecorderKeys { test::kPlayRecorderItem, BAG_COMMAND_USE };

std::vector<TitleStage> RecorderStages()
{
    return {
        { "recorder menu", [] { return FieldOpen() && Menu() == nullptr; }, [] {
             sSetUpBeforeRecorder = Var(test::kPlaySetUpVar);
             Bag_TryAddItem(SaveData_GetBag(Save()), test::kPlayRecorderItem, 1, HEAP_ID_FIELD);
             test::PressOnce({ SIM_BUTTON_X });
         } },
        { "recorder bag entry", [] { return MenuOn(START_MENU_BAG); }, Press({ SIM_BUTTON_A }), 4, [] {
             static u32 frame;
             const StartMenu *menu = Menu();
             if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] != START_MENU_BAG && ++frame % 4 == 0) {
                 test::PressOnce({ SIM_BUTTON_DOWN });
             }
         } },
        { "recorder used", [] { return sRecorderKeys.chosen && RecorderOn() != nullptr; }, [] {}, 1, [] {
             if (const std::vector<SimButton> keys = sRecorderKeys.Next(); !keys.empty()) {
                 test::PressOnce(keys);
             }
         } },
        { "recorder opening", [] {
             const RecorderAppContext *app = RecorderOn();
             return app != nullptr && app->topState != nullptr && *app->topState == 0 && app->subState == 0
                 && app->step == 6;
         },
            [] { test::TouchOnce(128, 96, 2); } },
        { "recorder root", RecorderIdleAt(0), [] { TouchRecorderButton(0); } },
        { "recorder videos", RecorderIdleAt(1), [] {
             const RecorderAppContext *app = RecorderOn();
             String *owner = app->storedProfiles[0] != nullptr ? ShareProfile_GetName(app->storedProfiles[0], HEAP_ID_FIELD)
                                                              : nullptr;
             MenuButtonSprite shown {};
             shown.labelText = owner;
             std::printf("recorder videos: slot 0 %d, entries %d, first %s, path %s, owner %s\n",
                 app->storedVideos[0] != nullptr ? 1 : 0, app->enabledCount, RecorderLabel(app->menuButtons[0]).c_str(),
                 RecorderLabel(app->pathButtons[0]).c_str(), RecorderLabel(shown).c_str());
             if (owner != nullptr) {
                 String_Free(owner);
             }
             TouchRecorderButton(3);
         } },
        { "recorder back at the root", RecorderIdleAt(0), [] { TouchRecorderButton(1); } },
        { "recorder closed", [] { return BagApp_GetRunning() != nullptr && RecorderOn() == nullptr; }, [] {
             std::printf("recorder closed: theme %u, heaps %d %d, registered recorder %d\n",
                 MiscData_GetRecorderSetting(SaveData_GetMiscData(Save())), Heap_Exists(RECORDER_HEAP) ? 1 : 0,
                 Heap_Exists(RECORDER_HOST_HEAP) ? 1 : 0,
                 Bag_GetRegisteredItem(SaveData_GetBag(Save())) == test::kPlayRecorderItem ? 1 : 0);
         } },
        // B once the bag's list takes input again.
        { "recorder bag left", [] { return MenuOn(START_MENU_BAG) && BagApp_GetRunning() == nullptr; },
            Press({ SIM_BUTTON_B }), 4, [] {
                static u32 frame;
                const BagApp *app = BagApp_GetRunning();
                if (app != nullptr && app->state == BAG_APP_STATE_LIST && ScreenWipe_IsDone() && ++frame % 8 == 0) {
                    test::PressOnce({ SIM_BUTTON_B });
                }
            } },
        { "recorder menu left", [] { return FieldOpen() && Menu() == nullptr; }, [] {
             std::printf("recorder menu left: set-up +%d, music %u\n", Var(test::kPlaySetUpVar) - sSetUpBeforeRecorder,
                 Sound_GetCurrentBgm());
             *ScriptManager_GetVarPointer(Field(), nullptr, test::kPlaySetUpVar) = sSetUpBeforeRecorder;
         } },
    };
}

// The turns the playing video began: one more than the controller's
// step 12, which closes each turn.
u32 PlaybackTurnsBegun()
{
    const BattleStepTrace *trace = BattleController_GetStepTrace();
    return static_cast<u32>(std::count(trace->steps, trace->steps + trace->count, 12)) + 1;
}

// The effect log keeps its first entries: it is cleared before it is read.
bool EffectLogged(u32 effect)
{
    const SoundEffectLog *log = Sound_GetEffectLog();
    const u32 kept = std::min<u32>(log->count, SOUND_EFFECT_LOG_SIZE);
    return std::find(log->effects, log->effects + kept, effect) != log->effects + kept;
}

// The battle's end button sounds this as it takes the touch.
constexpr u32 kPlaybackEndSound = 1501;

// stage: the recorder's stored video
// On menu V, slot 0 (the battle room's video) opens its stored video
// screen; play hands it to the host, the video plays its first turn, the
// end button stops it in the second, and the recorder comes back to the
// same screen, whose back button returns to menu V.
std::vector<TitleStage> RecorderVideoStages()
{
    auto onScreen = [] {
        const RecorderAppContext *app = RecorderOn();
        return app != nullptr && app->topState != nullptr && *app->topState == 2 && app->subState == 3;
    };
    return {
        { "recorder slot 0", RecorderIdleAt(1), [] { TouchRecorderButton(0); } },
        { "recorder stored video", onScreen, [] {
             const RecorderAppContext *app = RecorderOn();
             std::printf("recorder stored video: label %u, icons %u, depth %d\n", app->shownMessage, app->panelsDrawn,
                 app->menuDepth);
             test::TouchOnce(128, 88, 2);
         } },
        { "recorder video playing", [] { return Sound_GetPlaybackFlag() == 1; }, [] {
             BattleController_ResetStepTrace();
             Sound_ResetEffectLog();
         },
            1 },
        // Once the second turn starts (controller step 12 ends the first),
        // a tap a frame on the end button, bottom centre, until its sound.
        { "recorder video stopped", [] { return EffectLogged(kPlaybackEndSound); }, [] {
             test::ReleaseAllInput();
             std::printf("recorder video stopped: turns begun %u\n", PlaybackTurnsBegun());
         },
            1, [] {
                static u32 frame;
                if (PlaybackTurnsBegun() < 2) {
                    return;
                }
                if (++frame % 2 == 0) {
                    test::SetTouch(128, 170, 1);
                } else {
                    test::ReleaseAllInput();
                }
            } },
        { "recorder video back", [onScreen] { return Sound_GetPlaybackFlag() == 0 && onScreen(); }, [] {
             const RecorderAppContext *app = RecorderOn();
             std::printf("recorder video back: result %u, resume %d, depth %d, label %u\n", app->playbackResult,
                 app->resumeRequested, app->menuDepth, app->shownMessage);
             test::TouchOnce(128, 168, 2);
         } },
    };
}

// The road with the recorder before the walk back to the save.
std::vector<TitleStage> RoadWithTheRecorder()
{
    std::vector<TitleStage> road = RoadWithFacilityB();
    const auto save = std::find_if(road.begin(), road.end(), [](const TitleStage &s) { return s.name == "union back"; });
    const std::vector<TitleStage> recorder = RecorderStages();
    road.insert(save, recorder.begin(), recorder.end());
    const auto videos = std::find_if(road.begin(), road.end(), [](const TitleStage &s) { return s.name == "recorder videos"; });
    const std::vector<TitleStage> video = RecorderVideoStages();
    road.insert(videos, video.begin(), video.end());
    return road;
}

// The road with the plaza counter after the recorder, before the save: the
// visit's draws leave the battles before it as they were.
std::vector<TitleStage> RoadWithThePlaza()
{
    std::vector<TitleStage> road = RoadWithTheRecorder();
    const auto save = std::find_if(road.begin(), road.end(), [](const TitleStage &s) { return s.name == "union back"; });
    const std::vector<TitleStage> plaza = PlazaStages();
    road.insert(save, plaza.begin(), plaza.end());
    return road;
}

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

// The HP and the maximum of the first creature in a step's line, or of the
// first of the kind.
std::pair<u32, u32> FirstHp(const std::string &line, u32 kind = 0)
{
    u32 hp = 0;
    u32 maximum = 0;
    const size_t of = kind != 0 ? line.find(" " + std::to_string(kind) + "/") : 0;
    const size_t at = of != std::string::npos ? line.find(" hp ", of) : std::string::npos;
    if (at == std::string::npos || std::sscanf(line.c_str() + at, " hp %u/%u", &hp, &maximum) != 2) {
        ADD_FAILURE() << "no HP in " << line;
    }
    return { hp, maximum };
}

TEST(PlayThroughLong, TheMainRoadFromTheTitleToAContinuedGameOfTheSameParty)
{
    test::TempDir dir;
    // Battles take their seed from the clock: a pinned one keeps them alike
    // from run to run (the forked game inherits it).
    test::HostClock clock;
    clock.SetUtc(2026, 12, 29, 7, 0, 0);
    // The plaza's services, ended with the test (ports 29400-29406).
    test::PlazaOnlineService plazaService({ 29400, 29401, 29402, 29403, 29404, 29405 }, dir.path(),
        test::kPlayPlazaVariant, test::kPlayPlazaLayout);
    ASSERT_TRUE(plazaService.Ready());
    test::TitleRunOptions options;
    options.window = true;
    options.writeTree = [] { test::WritePlayDataTreeWithWatch(true); };
    options.simConfig = plazaService.SimConfig();
    // The whole road in frames, with room for the steps still to come.
    options.maxFrames = 48000;
    options.timeoutSeconds = 600;
    options.everyFrame = [] {
        EveryFrame();
        ReportOnlineStart();
        MoveRoadClock();
    };
    sRoadClock = &clock;
    ASSERT_FALSE(test::FileExists("firmware.bin"));
    const test::ChildResult child = test::RunTitleScript(options, RoadWithThePlaza());
    const std::string &out = child.output;
    // A passing run shows none of the road's lines: ZUL_KEEP_PLAY_OUTPUT
    // names a file that takes them all.
    if (const char *keep = std::getenv("ZUL_KEEP_PLAY_OUTPUT")) {
        if (FILE *f = std::fopen(keep, "w")) {
            std::fputs(out.c_str(), f);
            std::fclose(f);
        }
    }
    ASSERT_EQ(child.exitCode, 0) << out;
    ExpectOnlineIdentityKept(out);
    // The plaza counter: asked, connected over the closed map, the goodbye,
    // and back on the reopened map where the script noted the visit (just
    // entered: no rest yet).
    // The fresh record had no profile; the club's registration asked (6),
    // logged in (14, 15), wrote the save its login asked for (69, 71), told
    // the player (16, 17) and closed (34, 72): the profile is there and the
    // club's flag of it set.
    EXPECT_NE(out.find("plaza profile valid 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("plaza first login: club 0 6 14 15 69 71 16 17 34 72, profile valid 1, club flag 1\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("plaza connecting: wait icon 1, map 0\n"), std::string::npos) << out;
    // The plaza room: the first entry's greeting, two types each confirmed
    // (673.11 names both); the news board through its sub-channel of the
    // service's chat (the player alone in it), left with B, the player back
    // a step from its entrance with the sub-channel left; then the door's
    // question answered yes (the room shown again says nothing before it).
    EXPECT_NE(out.find("plaza first entry: 673.0 673.1 673.4 673.5 673.8 673.10 673.8 673.11 673.2\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("plaza news board: sub-room entered 1, own in it 1, members 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("plaza back from the news board: sub-room left 1, messages none\n"), std::string::npos)
        << out;
    // The questionnaire counter above: question 12 of the service's record
    // answered, the answer sent to the lobby web and acknowledged (2).
    EXPECT_NE(out.find("plaza back from the questionnaire: answer 2, number 12\n"), std::string::npos) << out;
    // The room's 3D map is the schedule's (layout 1, variant 2: the only
    // list naming the map models), updated and drawn under the door's
    // question: the floor, the touch object left of the walk, the figure.
    EXPECT_NE(out.find("plaza 3D map: layout 1 variant 2 loaded 1 floor 1 wall 1 objects 3 rides 9 attached 1\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("plaza 3D map animated 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden plaza_room_door.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("plaza room: 673.65 695.25\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("plaza screens 695.17 695.23 695.26 695.27\n"), std::string::npos) << out;
    EXPECT_NE(out.find("plaza visit: back on the field 1 at 47,17, rest 0, entered 1, lobby 0\n"), std::string::npos)
        << out;
    // The map opened again after the first login and after the visit.
    EXPECT_NE(out.find("plaza set-up +2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("restarted as zul-title\n"), std::string::npos) << out;
    EXPECT_NE(out.find("gift menu 1, main menu rows 3\n"), std::string::npos) << out;

    const std::string home = "music " + std::to_string(test::kPlayHomeMusic);
    const std::string route = "music " + std::to_string(test::kPlayRouteMusic);
    const std::string gift = "party 2 " + std::to_string(test::kPlayGiftKind) + "/" + std::to_string(test::kPlayGiftLevel)
        + " hp ";
    const std::string secondGift = std::to_string(test::kPlaySecondGiftKind) + "/" + std::to_string(test::kPlayGiftLevel)
        + " hp ";
    const std::string evolved = " " + std::to_string(test::kPlayEvolvedKind) + "/6 hp ";
    ExpectLine(out, "home", { "home: 415 4,6", home, "party 0", "entered 0", "set-up 0", "banner -1" });
    // Across the border: the route's place name, its map-entered script (not
    // its set-up, which runs when a map opens); the music fades over.
    ExpectLine(out, "border", { "border: 412 33,6", "entered 1", "set-up 0", "banner 5" });
    ExpectLine(out, "at the person", { "at the person: 412 40,6", route, "entered 1" });
    const std::string letters = "message letters " + std::to_string(std::strlen(test::kPlayPersonText)) + "\n";
    EXPECT_NE(out.find(letters), std::string::npos) << out;
    ExpectLine(out, "gift", { "gift: 412 40,6", gift, secondGift });
    // The person's script gave the bag, the index and the balls with them.
    EXPECT_NE(out.find("gift bag 1 index 1 balls " + std::to_string(test::kPlayGiftBalls) + "\n"), std::string::npos)
        << out;

    // The trainer walked up to the player on its column and fought with its
    // own music; the battle is fought on the demonstration's scripts: the
    // player's creature hits first and takes the answer, the trainer's
    // creature faints on turn 2; with the second gift able to fight the
    // player is asked whether to switch (the battle's one prompt) before the
    // trainer's second comes in; the player switches to the second gift on
    // turn 4, whose hits faint it on turn 6, and the battle is won (result
    // 1, "won 1") and pays the prize money;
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
    ExpectTurns(out, trainerAt, "turns 6, fights 7");
    const size_t trainerShown = out.find("battle messages", trainerAt);
    ASSERT_NE(trainerShown, std::string::npos) << out;
    EXPECT_EQ(out.substr(trainerShown, out.find('\n', trainerShown) - trainerShown),
        "battle messages " + std::to_string(test::kDemoOpeningMessage) + " " + std::to_string(test::kDemoFaintMessage)
            + " " + std::to_string(test::kDemoFaintMessage) + " " + std::to_string(test::kDemoWonMessage)
            + ", prompts 1, failed escapes 0");
    // The trainer's creatures chose through the trainer AI program with the
    // trainer data's flags: always move 165 (slot 0), never the move the
    // player's creature is immune to.
    EXPECT_EQ(out.find("trainer AI flags " + std::to_string(test::kPlayTrainerAiFlags) + "\n", trainerAt),
        trainerAt + trainerBattle.size())
        << out;
    const size_t choicesAt = out.find("far side's move choices", trainerAt);
    ASSERT_NE(choicesAt, std::string::npos) << out;
    const std::string choices = out.substr(choicesAt, out.find('\n', choicesAt) - choicesAt);
    EXPECT_EQ(choices, "far side's move choices 1 1 1 1 1") << "one a turn it acted";
    u32 moneyBefore = 0;
    u32 moneyAfter = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("money before the trainer "), "money before the trainer %u",
                  &moneyBefore),
        1);
    ASSERT_EQ(
        std::sscanf(out.c_str() + out.find("money after the trainer "), "money after the trainer %u", &moneyAfter), 1);
    EXPECT_EQ(moneyAfter, moneyBefore + test::kPlayTrainerPrize) << "the saved money grew by the prize";
    const std::string walkedUp = "trainer defeated 1, won 1, at " + std::to_string(test::kPlayTrainerX) + ","
        + std::to_string(test::kPlayRowZ - 1) + "\n";
    EXPECT_NE(out.find(walkedUp), std::string::npos) << out;
    ExpectLine(out, "after the trainer", { "after the trainer: 412 48,6", route, "entered 1", "set-up 1" });
    ExpectLine(out, "box opened", { "box 0", "area 0", "hand 112,24" });
    ExpectLine(out, "box stored", { "box 17", "area 1" });
    EXPECT_EQ(out.find("box 17 slot 0 kind 0\n"), std::string::npos) << "the deposit reached box 17\n" << out;
    ExpectLine(out, "box withdrawn", { "party 2 " });
    ExpectLine(out, "box close button", { "box 17", "area 4", "hand 235,160" });
    ExpectLine(out, "box question", { "box 17", "message 12", "menu 1" });
    ExpectLine(out, "after the box", { "after the box: 412 50,6", route });
    EXPECT_NE(out.find("current box 17"), std::string::npos) << out;
    // The item mode opened on box 17 after the move mode; the first
    // creature's item went into the bag, and the save kept it there.
    ExpectLine(out, "item box opened", { "box 17", "area 0" });
    const std::string item = std::to_string(kBoxItem);
    EXPECT_NE(out.find("item box before: slot 0 holds " + item + ", bag 0\n"), std::string::npos) << out;
    ExpectLine(out, "item menu", { "message 25", "menu 1" });
    ExpectLine(out, "item store question", { "message 26", "menu 1" });
    EXPECT_NE(out.find("item stored: slot 0 holds 0, bag 1\n"), std::string::npos) << out;
    ExpectLine(out, "item box left", { "box 17", "message 12" });
    EXPECT_NE(out.find("after the item box: slot 0 holds 0, bag 1\n"), std::string::npos) << out;
    ExpectLine(out, "item box continued", { ", bag 1" });
    // The gift grew to level 6 (at 140 on its curve) and evolved at the
    // battle's end: the scene ran on heap 73 with the battle's flags, and the
    // new kind is the saved and the continued party's.
    EXPECT_NE(out.find("evolution flicker: heap 73, flags 3, kinds " + std::to_string(test::kPlayGiftKind) + " to "
                  + std::to_string(test::kPlayEvolvedKind) + ", message 917\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("evolved: kind " + std::to_string(test::kPlayEvolvedKind) + ", message 918\n"), std::string::npos)
        << out;
    ExpectLine(out, "after the trainer", { evolved });
    ExpectLine(out, "saved", { evolved });
    ExpectLine(out, "continued", { evolved });
    // After each of the foe's moves its gauge shows the HP it holds, and the
    // trainer's second creature comes in with its gauge.
    {
        u32 seen = 0;
        for (size_t at = out.find("foe gauge after its move: "); at != std::string::npos;
             at = out.find("foe gauge after its move: ", at + 1)) {
            u32 shown = 0;
            s32 hp = 0;
            s32 battler = 0;
            ASSERT_EQ(std::sscanf(out.c_str() + at, "foe gauge after its move: shown %u hp %d battler %d", &shown, &hp,
                          &battler),
                3);
            EXPECT_EQ(shown, 1u) << out.substr(at, 60);
            EXPECT_EQ(hp, battler) << out.substr(at, 60);
            EXPECT_GT(hp, 0) << out.substr(at, 60);
            seen++;
        }
        EXPECT_GE(seen, 3u) << "the foe's moves";
        const size_t second = out.find("foe gauge of the second creature: ");
        ASSERT_NE(second, std::string::npos) << out;
        u32 shown = 0;
        s32 hp = 0;
        s32 battler = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + second, "foe gauge of the second creature: shown %u hp %d battler %d",
                      &shown, &hp, &battler),
            3);
        EXPECT_EQ(shown, 1u);
        EXPECT_EQ(hp, battler);
        EXPECT_GT(hp, 0);
    }
    // The trainer battle ran the whole fight steps, and its winner gained
    // experience (125 + 25 stays short of the cube's 216).
    EXPECT_NE(out.find("trainer battle's fight steps 22 23 24 25 26 27 28 30 31 33 34 35 36 38\n"), std::string::npos)
        << out;
    u32 before = 0;
    u32 after = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("experience at the gift "), "experience at the gift %u", &before), 1);
    ASSERT_EQ(
        std::sscanf(out.c_str() + out.find("experience after the trainer "), "experience after the trainer %u", &after),
        1);
    EXPECT_EQ(before, 125u) << "level 5 on the cubed curve";
    EXPECT_GT(after, before);
    EXPECT_LT(after, 216u);
    EXPECT_NE(out.find("experience saved " + std::to_string(after) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("experience continued " + std::to_string(after) + "\n"), std::string::npos) << out;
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
    // The player runs: the quicker wild creature holds it on the first
    // attempts (sub-script 8, each counted as record 98) and acts each time;
    // a later attempt, with 30 more each, gets away (sub-script 3) before the
    // foe acts. How many attempts fail is the battle's draws'.
    const size_t ran = out.find("battle messages", battle);
    ASSERT_NE(ran, std::string::npos) << out;
    u32 failed = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("failed escapes ", ran), "failed escapes %u", &failed), 1);
    EXPECT_GE(failed, 1u) << "the quicker foe holds the first attempt";
    EXPECT_LT(failed, static_cast<u32>(kMostRuns));
    ExpectTurns(out, battle, "turns " + std::to_string(failed + 1) + ", fights " + std::to_string(failed));
    std::string held;
    for (u32 i = 0; i < failed; i++) {
        held += " " + std::to_string(test::kPlayNoEscapeMessage);
    }
    EXPECT_EQ(out.substr(ran, out.find('\n', ran) - ran),
        "battle messages " + std::to_string(test::kDemoOpeningMessage) + held + " "
            + std::to_string(test::kPlayEscapedMessage) + ", prompts 0, failed escapes " + std::to_string(failed));
    // The escape's message stayed, whole, through the script's wait; the
    // battle screen then faded.
    {
        int frames = -1;
        int faded = 0;
        int shown = 0;
        const size_t at = out.find("escape message out ");
        ASSERT_NE(at, std::string::npos) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + at, "escape message out %d frames before the fade %d, battle shown %d",
                      &frames, &faded, &shown),
            3);
        // The controller runs two passes a frame.
        EXPECT_GE(frames, static_cast<int>(test::kPlayEscapeWaitFrames / 2)) << out.substr(at, 80);
        EXPECT_EQ(faded, 1);
        EXPECT_EQ(shown, 1);
    }
    ExpectLine(out, "after the wild battle", { route, evolved, "set-up 3" });
    EXPECT_NE(out.find("balls " + std::to_string(test::kPlayGiftBalls + 1) + "\n"), std::string::npos)
        << "a ball put into the bag beside the gift's";

    // The second encounter, on the grass: a ball from the bag catches the
    // creature on turn 1, the nickname question is answered yes and the
    // name typed on the keyboard, and it joins the party with its full HP;
    // the ball is gone.
    const std::string second = Line(out, "second wild battle");
    ASSERT_FALSE(second.empty()) << out;
    const size_t caughtBattle = out.find("battle type 0, trainer 0, map 412, opponent ", battle + 1);
    ASSERT_NE(caughtBattle, std::string::npos) << out;
    u32 caughtKind = 0;
    u32 caughtLevel = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + caughtBattle, "battle type 0, trainer 0, map 412, opponent %u/%u", &caughtKind,
                  &caughtLevel),
        2);
    EXPECT_EQ(caughtLevel, caughtKind - test::kPlayGrassFirstKind + 3);
    ExpectTurns(out, caughtBattle, "turns 1, fights 0");
    const size_t caughtShown = out.find("battle messages", caughtBattle);
    ASSERT_NE(caughtShown, std::string::npos);
    const std::string caughtLine = out.substr(caughtShown, out.find('\n', caughtShown) - caughtShown);
    // The capture prints its own messages; the display is asked only the
    // nickname question.
    EXPECT_EQ(caughtLine, "battle messages " + std::to_string(test::kDemoOpeningMessage) + ", prompts 1, failed escapes 0");
    const std::string caught = std::to_string(caughtKind) + "/" + std::to_string(caughtLevel) + " hp ";
    EXPECT_NE(out.find("new entry: kind " + std::to_string(caughtKind) + " label 1 plate 1 icon 1 footprint 1\n"),
        std::string::npos) << out;
    EXPECT_NE(out.find("nicknamed\n"), std::string::npos) << out;
    ExpectLine(out, "after the catch", { route, "party 3 ", caught, "set-up 4" });
    // The watch after the catch: the party status draws the party the
    // battles wrote back, the log ends on the caught kind.
    {
        const std::string status = Line(out, "watch party status");
        ASSERT_FALSE(status.empty()) << out;
        EXPECT_NE(status.find("party 3,"), std::string::npos) << status;
        u32 bars = 0;
        for (size_t at = status.find(", bar "); at != std::string::npos; at = status.find(", bar ", at + 1)) {
            u32 drawn = 0;
            u32 rule = 0;
            ASSERT_EQ(std::sscanf(status.c_str() + at, ", bar %u of %u", &drawn, &rule), 2) << status;
            EXPECT_EQ(drawn, rule) << status;
            ++bars;
        }
        EXPECT_EQ(bars, 3u) << status;
        EXPECT_NE(status.find("for " + std::to_string(FirstHp(Line(out, "after the catch")).first) + "/"),
            std::string::npos)
            << "the front creature's HP as the trainer battle left it\n"
            << status;
        // The gifts, the evolution and the catch, the catch last.
        u32 entries = 0;
        u32 last = 0;
        ASSERT_EQ(std::sscanf(Line(out, "watch creature log").c_str(), "watch creature log: entries %u, last %u",
                      &entries, &last),
            2)
            << out;
        EXPECT_EQ(entries, 4u);
        EXPECT_EQ(last, caughtKind);
    }
    EXPECT_NE(out.find("balls " + std::to_string(test::kPlayGiftBalls) + "\n"), std::string::npos) << out;
    // The ball came from the battle bag by keys: its ball pocket listed the
    // one ball, and the bag closed on its use (the engine used it up).
    EXPECT_NE(out.find("bag list pocket 2 count 1 item " + std::to_string(kBall) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden wild_battle_bag_balls.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("bag closed\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden nickname_question.png: 0\n"), std::string::npos) << out;
    // The nickname keyboard had all its sprites.
    EXPECT_NE(out.find("nickname keyboard cursor 1 buttons 5 icon 1 underlines 10 of 10\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden nickname_keyboard.png: 0\n"), std::string::npos) << out;
    // The nickname question answered yes by A on its two-button screen.
    EXPECT_NE(out.find("nickname question on screen "), std::string::npos) << out;

    EXPECT_NE(out.find("save result 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("video slot 0 1, question asked 1\n"), std::string::npos) << out;
    // Menu V's slot-0 row is always the plain "My video" label (only the
    // saved-video rows of slots 1-3 take their owner's name); slot 0's
    // profile is the player's own.
    ExpectLine(out, "recorder videos", { "slot 0 1", " entries 4", " first My video", " path Videos", " owner " });
    ExpectLine(out, "recorder stored video", { "label 121", " depth 2" });
    // Stopped by the end button in the video's second turn: result 1.
    ExpectLine(out, "recorder video stopped", { "turns begun 2" });
    ExpectLine(out, "recorder video back", { "result 1", " resume 0", " depth 2", " label 121" });
    ExpectLine(out, "recorder closed", { "theme 0", " heaps 0 0", " registered recorder 0" });
    // The video's music gave way to the route's, which the quit leaves playing.
    ExpectLine(out, "recorder menu left", { "set-up +1", route });
    // The map reopened after the storage box, the party menu, the potion's
    // bag, the give's menus, the card and the options, running the route's
    // set-up each time.
    // The tutor's relearner and the egg's hatch each closed and reopened
    // the map: two more set-ups. The hatched egg is the party's fourth.
    // The capsule editor's visit reopens the map once more, and so do the
    // facility records, the phrase input and the clerk's trade after them,
    // the contest's studio, the story cutscene and the creature index last.
    // The cutscene's three scenes' messages (four in the first, six in the
    // third: the short animations cut message 26 off), the top screen back
    // at 0, heap 111 gone.
    EXPECT_NE(out.find("cutscene third scene, top screen 1, map 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("cutscene over: messages 10, top screen 0, heap 0\n"), std::string::npos) << out;
    ExpectLine(out, "after the cutscene", { "after the cutscene: 412 36,6", route, "set-up 18" });
    // The link trade closed the map and the script opened it again.
    ExpectLine(out, "after the trade", { "after the trade: 412 " + std::to_string(test::kPlayLinkTradeX) + ",6", route,
        "party 4 ", "set-up 20" });
    EXPECT_NE(out.find("trade link 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("trade partner party 1, first " + std::to_string(test::kPlayGiftKind) + "\n"),
        std::string::npos) << out;
    EXPECT_NE(out.find("trade last message 28\n"), std::string::npos) << out;
    EXPECT_NE(out.find("trade heap 0\n"), std::string::npos) << out;
    // The reception: asked about the player, linked, the link ended in
    // order; the map stayed open.
    EXPECT_NE(out.find("reception asks message 21\n"), std::string::npos) << out;
    EXPECT_NE(out.find("reception result 2 heap 0\n"), std::string::npos) << out;
    ExpectLine(out, "after the reception", { "after the reception: 412 " + std::to_string(test::kPlayReceptionX) + ",6",
        route, "party 4 ", "set-up 20" });
    // The drawing board closed the map and the script opened it again.
    EXPECT_NE(out.find("drawing link 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("drawing board members 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("drawing board first join 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("drawing board alone\n"), std::string::npos) << out;
    EXPECT_NE(out.find("drawing heap 0\n"), std::string::npos) << out;
    ExpectLine(out, "after the drawing board", { "after the drawing board: 412 " + std::to_string(test::kPlayDrawingX) + ",6",
        route, "party 4 ", "set-up 21" });
    // The services' counter: linked (result 2), met at the sync point under
    // the strength icon, asked about the partner (the book in the bag) and
    // stored it as the roster's newest friend; the link ended in order, the
    // icon and the link's heap gone, the map open all along.
    EXPECT_NE(out.find("counter book 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("counter met 1, sync 1, announced 1, icon 1 strength 3, players 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden counter_friend_question.png: 0\n"), std::string::npos) << out;
    {
        const size_t at = out.find("counter result ");
        ASSERT_NE(at, std::string::npos) << out;
        u32 result = 0, before = 0, friends = 0, counted = 0, newest = 0;
        int heap = -1, icon = -1;
        ASSERT_EQ(std::sscanf(out.c_str() + at, "counter result %u, friends %u to %u (var %u), newest %u, heap %d, icon %d",
                      &result, &before, &friends, &counted, &newest, &heap, &icon),
            7) << out;
        EXPECT_EQ(result, 2u);
        EXPECT_EQ(friends, before + 1) << "the partner is new";
        EXPECT_EQ(counted, friends) << "the script counted the roster after the registration";
        EXPECT_EQ(newest, 6262u);
        EXPECT_EQ(heap, 0);
        EXPECT_EQ(icon, 0);
    }
    ExpectLine(out, "after the counter", { "after the counter: 412 " + std::to_string(test::kPlayCounterX) + ",6",
        route, "party 4 ", "set-up 22" });
    // The union room: entered through the door person's script (the room's
    // set-up ran once, the room's link runs), the visitor's figure shown
    // two tiles above the arrival; the step onto the exit ended the room,
    // its figures, heap and link, and the spin-out brought the player back
    // to the door, where the road's scripts ran again as its map opened.
    EXPECT_NE(out.find("union room mode 2 map 466, figure at 8,12, player 8,14, talks 1, set-ups 1, link 1\n"),
        std::string::npos) << out;
    EXPECT_NE(out.find("union left mode 0, room 0, figures 0, heap 0, set-ups 1\n"), std::string::npos) << out;
    ExpectLine(out, "after the union room", { "after the union room: 412 " + std::to_string(test::kPlayUnionDoorX) + ",6",
        route, "party 4 ", "entered 2", "set-up 23" });
    // The battle room: the reception let the partner in (result 2) and the
    // script took the player into the room, whose set-up started the room's
    // link: the cards crossed (88), the link left relay mode, each figure
    // stands where its console says. On its seat, the tile the parent rules
    // (11,7) as the table starts, the stand numbers follow the seats (the
    // partner's, on the left, first) and the table asked
    // (its entry 1); both met at its sync point and the room started a
    // battle of kind 5 in relay mode. The battle's displays went over the
    // link, the player won and the roster scored the win for the partner,
    // a registered friend. The map opened again on the room, whose set-up
    // restarted the link in parent mode; both figures stepped back from
    // their seats. The keeper ended the link (336, the link's heap gone)
    // and sent the player back to the road, whose map-entered and set-up
    // scripts ran as it opened.
    EXPECT_NE(out.find("battle room mode 3, result 2, talks 1, set-ups 1, relay 0, cards 1 1, player 9,7, partner 4,7\n"),
        std::string::npos) << out;
    EXPECT_NE(out.find("golden battle_room.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("battle room table, stands 1 0, message 1, ruled 11,7, seated 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("battle type 5, trainer 0, map " + std::to_string(test::kPlayBattleRoomMap) + ","), std::string::npos)
        << out;
    EXPECT_NE(out.find("battle room battle, relay 1, room 0\n"), std::string::npos) << out;
    {
        const size_t at = out.find("battle room after the battle, ");
        ASSERT_NE(at, std::string::npos) << out;
        u32 relay = 9, error = 9, won = 9, lost = 9, playerX = 0, playerZ = 0, partnerX = 0, partnerZ = 0;
        size_t displays = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + at,
                      "battle room after the battle, relay %u, error %u, display commands %zu, friend won %u lost %u, "
                      "player %u,%u, partner %u,%u",
                      &relay, &error, &displays, &won, &lost, &playerX, &playerZ, &partnerX, &partnerZ),
            9) << out;
        EXPECT_EQ(relay, 0u);
        EXPECT_EQ(error, 0u);
        EXPECT_GT(displays, 0u) << "the battle's displays went to the partner";
        EXPECT_EQ(won, 1u);
        EXPECT_EQ(lost, 0u);
        EXPECT_EQ(partnerX, 3u) << "a step back from the left-hand seat";
        EXPECT_EQ(partnerZ, 7u);
        EXPECT_EQ(playerX, 12u) << "a step back from the seat, away from the table";
        EXPECT_EQ(playerZ, 7u);
    }
    EXPECT_NE(out.find("golden battle_room_after_battle.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("battle room left mode 0, result 2, talks 1, set-ups 2, left 1, heap 0\n"), std::string::npos)
        << out;
    ExpectLine(out, "after the battle room", { "after the battle room: 412 " + std::to_string(test::kPlayBattleRoomX)
        + ",6", route, "party 4 ", "entered 3", "set-up 24" });
    // The side trip down: the guide's kit, the way down's field, the
    // underground with the radar, back up on the same tile and to the road.
    EXPECT_NE(out.find("way down: " + std::to_string(test::kPlayWayDownX) + "," + std::to_string(test::kPlayWayDownZ)
        + ", kit 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("underground: mode 1 map 2, radar 1, own marker 1, visit 1, heap33 1, saved 1\n"),
        std::string::npos) << out;
    // Below, a dig: a generated site faced, A and yes; the first wall's
    // three items laid bare by touches, announced and put in the lists;
    // the site gone from memory and save.
    EXPECT_NE(out.find(", regenerate 0, dug 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("dig offer: messages 19\n"), std::string::npos) << out;
    EXPECT_NE(out.find("dig wall: items 3, rocks 0, drawn 1, messages 62 85\n"), std::string::npos) << out;
    EXPECT_NE(out.find(", every item 1\n"), std::string::npos) << out;
    const std::string digBack = Line(out, "dig back");
    EXPECT_NE(digBack.find("dig back: lists +3, records +3, dug 1, site 0, saved 0, digging 0, messages 64 "),
        std::string::npos) << out;
    // All found (64), then each item announced: a treasure (17) or a sphere (69).
    std::istringstream announced(digBack.substr(digBack.find("messages 64") + 11));
    std::vector<u32> finds { std::istream_iterator<u32>(announced), std::istream_iterator<u32>() };
    EXPECT_EQ(finds.size(), 3u) << digBack;
    for (u32 m : finds) {
        EXPECT_TRUE(m == 17 || m == 69) << digBack;
    }
    // The start menu below: X, the spheres list, a sphere dug above buried
    // in front of the player (58), and the leave entry's question (52).
    EXPECT_NE(out.find("underground menu: row 0, icon 2, input stopped 1"), std::string::npos) << out;
    EXPECT_NE(out.find("sphere buried: message 58, spheres -1, buried +1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("leave asked: message 52\n"), std::string::npos) << out;
    EXPECT_NE(out.find("up again: " + std::to_string(test::kPlayWayDownX) + "," + std::to_string(test::kPlayWayDownZ)
        + ", radar 0, visit 0, heap33 0, link 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("underground party kept 1, route entered +1\n"), std::string::npos) << out;
    ExpectLine(out, "after the underground", { "after the underground: 412 " + std::to_string(test::kPlayBattleRoomX)
        + ",6", route, "party 4 ", "entered 3", "set-up 24" });
    ExpectLine(out, "saved", { route, "party 4 ", caught, "set-up 24" });
    // The give from the party menu: the bag's choice held by the first
    // creature (118), the bag's potion used up.
    EXPECT_NE(out.find("give message 118, holds " + std::to_string(test::kPlayPotion) + ", 0 left\n"),
        std::string::npos) << out;
    EXPECT_NE(out.find("exists 1\n"), std::string::npos) << out;
    // The stale journal first, on its newest page (date, place, one action,
    // the link trade's entry and the plaza's news board visit), before the
    // map opened; the route's set-up ran once after it.
    EXPECT_NE(out.find("journal at continue page 0 lines 6, map open 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden continue_journal.png: 0\n"), std::string::npos) << out;
    // Continue: the saved place and party (the caught creature with it),
    // the route's music, its set-up run as its map opened.
    ExpectLine(out, "continued", { route, "entered 3", "party 4 ", caught, "set-up 25" });
    EXPECT_EQ(PlaceAndParty(Line(out, "continued")), PlaceAndParty(Line(out, "saved"))) << out;
    // The level-up window listed the stats and their gains.
    EXPECT_NE(out.find("golden level_up_panel.png: 0\n"), std::string::npos) << out;
    // The trainer card and the options screen drew their pictures.
    EXPECT_NE(out.find("golden trainer_card.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden options.png: 0\n"), std::string::npos) << out;
    // The trade screen with nobody linked waited, and B took the player
    // back to the field, the party as it was.
    // Unlinked, the sync points pass alone and the set-up waits for the
    // partner's party.
    EXPECT_NE(out.find("trade waiting alone, link 0, set-up " + std::to_string(TRADE_SETUP_WAIT_PARTIES) + "\n"),
        std::string::npos) << out;
    EXPECT_NE(out.find("trade alone heap 0\n"), std::string::npos) << out;
    {
        const std::string alone = PlaceAndParty(Line(out, "after the trade alone"));
        const std::string continued = PlaceAndParty(Line(out, "continued"));
        ASSERT_NE(alone.find(", party"), std::string::npos) << out;
        ASSERT_NE(continued.find(", party"), std::string::npos) << out;
        EXPECT_EQ(alone.substr(alone.find(", party")), continued.substr(continued.find(", party"))) << out;
    }
    // The HP the trainer battle left (written back by the battle) is the
    // saved and the continued party's.
    const std::pair<u32, u32> full = FirstHp(Line(out, "gift"));
    const std::pair<u32, u32> left = FirstHp(Line(out, "after the trainer"));
    EXPECT_EQ(full.first, full.second);
    EXPECT_GT(left.first, 0u);
    EXPECT_LT(left.first, full.first) << "the trainer's creature hit back";
    // The potion from the bag healed it before the save.
    EXPECT_NE(out.find("potion message 64, 0 left\n"), std::string::npos) << out;
    const std::pair<u32, u32> healed { std::min(left.first + 20, left.second), left.second };
    EXPECT_EQ(FirstHp(Line(out, "potion used"), test::kPlayEvolvedKind), healed);
    EXPECT_EQ(FirstHp(Line(out, "saved"), test::kPlayEvolvedKind), healed);
    EXPECT_EQ(FirstHp(Line(out, "continued"), test::kPlayEvolvedKind), healed);
    // The caught creature came back with its catch: the ball thrown, its
    // level and the route as where it was met, the player as its owner.
    {
        const std::string data = Line(out, "caught continued");
        u32 kind = 0;
        u32 ball = 0;
        u32 metLevel = 0;
        u32 metPlace = 0;
        u32 routePlace = 0;
        u32 ownerId = 0;
        u32 playerId = 0;
        s32 owned = 0;
        ASSERT_EQ(std::sscanf(data.c_str(),
                      "caught continued: kind %u, ball %u, met level %u, met place %u of %u, owner id %u of %u, owned %d",
                      &kind, &ball, &metLevel, &metPlace, &routePlace, &ownerId, &playerId, &owned),
            8)
            << out;
        EXPECT_EQ(kind, caughtKind) << data;
        EXPECT_EQ(ball, kBall) << data;
        EXPECT_EQ(metLevel, caughtLevel) << data;
        EXPECT_EQ(metPlace, routePlace) << data;
        EXPECT_NE(metPlace, 0u) << data;
        EXPECT_EQ(ownerId, playerId) << data;
        EXPECT_EQ(owned, 1) << data;
    }
    // X, Party: the caught creature switched to the front, and the order
    // is the saved and the continued party's.
    ExpectLine(out, "switched", { route, "party 3 " + caught });
    ExpectLine(out, "saved", { "party 4 " + caught });
    ExpectLine(out, "continued", { "party 4 " + caught });
    // The tutor: the relearner's list, taken by A and yes, taught the evolved
    // gift its one relearnable move into its first free slot (result 0);
    // the egg (the second gift's record) hatched at level 1 with full HP,
    // named on the keyboard with the rival's name; the map reopened after
    // each, and the saved party holds both.
    const std::string hatchedKind = std::to_string(test::kPlaySecondGiftKind);
    ExpectLine(out, "at the tutor",
        { route, "party 4 ", hatchedKind + "/" + std::to_string(test::kPlayGiftLevel) + " hp " });
    EXPECT_NE(out.find("tutor result 0, moves 33 1 " + std::to_string(test::kPlayTutorMove) + ", hatched egg 0 kind "
                  + hatchedKind + " nicknamed 1 rival's name 1\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("relearner drawn 1 sprites 13\n"), std::string::npos) << out;
    EXPECT_NE(out.find("egg named\n"), std::string::npos) << out;
    EXPECT_NE(out.find("hatch screen picture 1 egg 1 panels 1 bursts 1\n"), std::string::npos) << out;
    ExpectLine(out, "after the tutor", { route, "party 4 ", " " + hatchedKind + "/1 hp 12/12", "set-up 11" });
    // The clerk below the road sold one of item 4 and its seal shop two of
    // seal 1, both over the open map. The reopened map's golden shows the
    // clerk, the player facing it.
    EXPECT_NE(out.find("clerk item 4 1, seal 1 2, "), std::string::npos) << out;
    // Its ball-capsule editor closed and reopened the map (one more set-up).
    EXPECT_NE(out.find("capsule editor on 0, map 0\n"), std::string::npos) << out;
    // Then the records, mode 0 of the kind with the rank, read the save's
    // records and rank and drew their five windows from bank 22 over the
    // closed map; A closed them and the map reopened (one more set-up).
    ExpectLine(out, "records", { "mode 0", "kind " + std::to_string(test::kPlayRecordsKind), "rank 3", "streak 12",
        "best 345", "windows 5", "texts 1", "map 0" });
    EXPECT_NE(out.find("records closed: map 1\n"), std::string::npos) << out;
    // Then the two-word question over the closed map: by keys, the first
    // two words of group 4, one a slot, confirmed; the script stored both
    // (the slots last shown), every key used, and the map reopened (one
    // more set-up). With the tree's texts the group lists by text: its
    // first two are words 1003 and 1029 (bank 611 entries 21 and 47, both
    // reading "Aa...").
    EXPECT_NE(out.find("phrase input mode 1, map 0\n"), std::string::npos) << out;
    ExpectLine(out, "phrase words", { "entered 1, 1003 1029, keys used 1, slots 1003 1029, map 1" });
    EXPECT_LT(test::PhraseWordText(611, 21), test::PhraseWordText(611, 47));
    EXPECT_EQ(test::PhraseWordText(611, 21).substr(0, 2), "Aa");
    EXPECT_EQ(test::PhraseWordText(611, 47).substr(0, 2), "Aa");
    // Then the clerk's trade: the film played over the closed map (one more
    // set-up), and the hatched creature in the last slot left for one of the
    // clerk's kind at its level, with its HP.
    const std::string traded = " " + std::to_string(test::kPlayTradeKind) + "/1 hp 12/12";
    ExpectLine(out, "after the clerk", { route, "party 4 ", traded, "set-up 15" });
    EXPECT_EQ(Line(out, "after the clerk").find(" " + hatchedKind + "/1 "), std::string::npos) << out;
    // The treat case on Y: the flow's screens in order, the fed and the
    // discarded treat gone, the kept one moved forward; its map reopening
    // counts one set-up.
    EXPECT_NE(out.find("treat case visit: case,party,summary confirms,scene,summary shows,case, case 1, first kind 6, "
                       "friendship +1\n"),
        std::string::npos)
        << out;
    ExpectLine(out, "treats fed", { route, "party 4 ", "set-up 16" });
    const auto partyOf = [](const std::string &line) {
        const size_t party = line.find(", party");
        return line.substr(party, line.find(", entered") - party);
    };
    EXPECT_EQ(partyOf(Line(out, "treats fed")), partyOf(Line(out, "after the contest"))) << out;
    // The contest host: its studio over the closed map with the rank's limit
    // of 5; the accessory dragged onto the creature is the photo's one clip
    // (mask 1); the flow placed the entries and reopened the map (one more
    // set-up), where the player is saved.
    EXPECT_NE(out.find("contest studio limit 5 map 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("contest studio photo magic 9029 mask 1 rank 0\n"), std::string::npos) << out;
    ExpectLine(out, "after the contest",
        { "after the contest: 412 " + std::to_string(test::kPlayContestHostX) + ",6", route, "party 4 ", "set-up 17" });
    // The host's contest drew three normal rank-0 entrants (objects 100-103)
    // and the judges (regular, head, regular) from the tree, ran the visual
    // round after the studio (four curtains, one hearts row each) and named
    // the winner by hearts: entrant object 100 + i has condition 10 i, so i
    // hearts at rank 0; the player's creature has none.
    u32 entrants[3] = {};
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("contest entrants "), "contest entrants %u %u %u", &entrants[0],
                  &entrants[1], &entrants[2]),
        3)
        << out;
    for (u32 object : entrants) {
        EXPECT_GE(object, 100u) << out;
        EXPECT_LE(object, 103u) << out;
    }
    EXPECT_NE(out.find(" judges JUDGE A/HEAD D/JUDGE B\n"), std::string::npos) << out;
    s32 hearts[4] = {};
    s32 bonus[4] = {};
    u32 curtains = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("contest visual round "),
                  "contest visual round drawn 1 curtains %u hearts made %*u scores %d+%d %d+%d %d+%d %d+%d", &curtains,
                  &hearts[0], &bonus[0], &hearts[1], &bonus[1], &hearts[2], &bonus[2], &hearts[3], &bonus[3]),
        9)
        << out;
    EXPECT_EQ(curtains, 4u) << out;
    s32 actingScores[4] = {};
    {
        u32 turns = 0;
        u32 chooses = 0;
        u32 performances = 0;
        s32 acting[4][2] = {};
        ASSERT_EQ(std::sscanf(out.c_str() + out.find("contest acting round "),
                      "contest acting round drawn 1 turns %u chooses %u performances %u scores %d/%d %d/%d %d/%d %d/%d",
                      &turns, &chooses, &performances, &acting[0][0], &acting[0][1], &acting[1][0], &acting[1][1],
                      &acting[2][0], &acting[2][1], &acting[3][0], &acting[3][1]),
            11)
            << out;
        EXPECT_EQ(turns, 4u) << out;
        EXPECT_EQ(chooses, 4u) << out;
        EXPECT_EQ(performances, 16u) << out;
        u32 keyChoices = 0;
        u32 animations = 0;
        u32 judges[4] = {};
        ASSERT_EQ(std::sscanf(out.c_str() + out.find("contest acting panel key"),
                      "contest acting panel key choices %u animations %u judges %u %u %u %u", &keyChoices, &animations,
                      &judges[0], &judges[1], &judges[2], &judges[3]),
            6)
            << out;
        // The tree's slot-0 creature knows no move: it performs move 0 and
        // the panel asks only for the judge, by keys, each turn.
        EXPECT_NE(out.find("contest acting panel moves 0 0 0 0\n"), std::string::npos) << out;
        EXPECT_EQ(keyChoices, 4u) << "a judge each turn\n" << out;
        EXPECT_EQ(animations, 16u) << "one per performance, four a turn\n" << out;
        EXPECT_EQ(judges[0], 1u) << "the last turn's judge was the player's\n" << out;
        s32 sum = 0;
        for (const auto &slot : acting) {
            EXPECT_EQ(slot[0], slot[1]) << "the totals are the acting scores\n" << out;
            sum += slot[0];
        }
        EXPECT_GT(sum, 0) << "sixteen matching performances fill a judge at least once\n" << out;
        for (u32 slot = 0; slot < 4; ++slot) {
            actingScores[slot] = acting[slot][0];
        }
    }
    for (u32 slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(hearts[slot], slot == 0 ? 0 : static_cast<s32>(entrants[slot - 1] - 100)) << slot << "\n" << out;
    }
    ContestResultsOnRoad(out, hearts, bonus, actingScores);
    EXPECT_EQ(partyOf(Line(out, "after the cutscene")), partyOf(Line(out, "after the contest"))) << out;
    EXPECT_EQ(PlaceAndParty(Line(out, "saved")), PlaceAndParty(Line(out, "after the drawing board"))) << out;
    const auto partyIn = [](const std::string &line) {
        const size_t party = line.find(", party");
        return party == std::string::npos ? line : line.substr(party, line.find(", entered") - party);
    };
    // The link trade: the own slot 3 (the clerk's kind) went to the partner
    // and its creature came back in that slot; the first three stayed.
    {
        const std::string received = " " + std::to_string(test::kPlayGiftKind) + "/12 hp ";
        EXPECT_NE(out.find("trade offered " + std::to_string(test::kPlayTradeKind) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("trade film\n"), std::string::npos) << out;
        EXPECT_NE(out.find("trade again count 1, own slot 3 " + std::to_string(test::kPlayGiftKind) + "\n"),
            std::string::npos)
            << out;
        const std::string before = partyIn(Line(out, "after the cutscene"));
        ASSERT_NE(before.rfind(traded), std::string::npos) << out;
        EXPECT_EQ(before.substr(before.rfind(traded)), traded) << "the clerk's kind was the last" << out;
        for (const char *step : { "link traded", "after the trade", "saved", "continued" }) {
            const std::string after = partyIn(Line(out, step));
            const size_t at = after.rfind(received);
            ASSERT_NE(at, std::string::npos) << step << "\n" << out;
            EXPECT_EQ(after.find(" hp ", at + received.size()), std::string::npos) << step << ": the last slot";
            EXPECT_EQ(after.substr(0, at), before.substr(0, before.rfind(traded))) << step << ": the rest stayed";
            EXPECT_EQ(after.find(traded), std::string::npos) << step;
        }
    }
    // The creature index from the start menu: its list counts what the road
    // has seen (the gifts, the evolved gift, the trainer's kind, both wild
    // kinds) and caught (the gifts, the evolved one, the traded kind, the
    // caught wild one); A on the first caught row (the first gift, first in
    // the regional order) opens its text tab with one cry, the size tab
    // shows, and the search by the fourth name group (the tree groups kinds
    // by their number's remainder by 9) keeps the kinds seen of that group.
    {
        const std::vector<u32> seenKinds { test::kPlayGiftKind, test::kPlaySecondGiftKind, test::kPlayEvolvedKind,
            test::kPlayTrainerKind, kind, caughtKind };
        std::vector<u32> seen = seenKinds;
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        std::vector<u32> caughtKinds { test::kPlayGiftKind, test::kPlaySecondGiftKind, test::kPlayEvolvedKind,
            test::kPlayTradeKind, caughtKind };
        std::sort(caughtKinds.begin(), caughtKinds.end());
        caughtKinds.erase(std::unique(caughtKinds.begin(), caughtKinds.end()), caughtKinds.end());
        const auto group = std::count_if(seen.begin(), seen.end(), [](u32 s) { return s % 9 == 3; });
        std::string found = "index found:";
        for (u32 s : seen) {
            found += s % 9 == 3 ? " " + std::to_string(s) : "";
        }
        EXPECT_NE(out.find(found + "\n"), std::string::npos) << found << "\n" << out;
        ASSERT_LT(group, static_cast<std::ptrdiff_t>(seen.size()));
        const std::string index = "index seen " + std::to_string(seen.size()) + " caught "
            + std::to_string(caughtKinds.size()) + " entry " + std::to_string(test::kPlayGiftKind) + " cries 1 size 1 search "
            + std::to_string(group) + "\n";
        EXPECT_NE(out.find(index), std::string::npos) << index << out;
        // The index closed the map and opened it again: one more set-up.
        ExpectLine(out, "index closed", { route, "party 4 ", "set-up 19" });
        for (const char *golden : { "index_list.png", "index_size.png" }) {
            EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
        }
    }

    for (const char *golden :
        { "border.png", "message.png", "trainer_battle.png", "wild_battle.png", "party_panels.png", "reopened_map.png",
            "summary_skills.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
    EXPECT_NE(out.find("golden trainer_battle_gauges.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden catch_second_shake.png: 0\n"), std::string::npos) << out;
    // The lineups: the player's two creatures, the trainer's two, the rest
    // of each row empty slots.
    EXPECT_NE(out.find("lineup 0: 1 1 0 0 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("lineup 1: 1 1 0 0 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden trainer_battle_lineups.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden trainer_battle_move_animation.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden trainer_battle_before_move.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden trainer_battle_after_move.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("move animation stopped: acknowledged 0, tasks 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("move animation acknowledged: running 0, script freed 1, tasks 0 0\n"), std::string::npos)
        << out;
    // Each battle took the road's seed before its system was made.
    size_t pinned = 0;
    for (size_t at = out.find("battle seed pinned 1\n"); at != std::string::npos;
         at = out.find("battle seed pinned 1\n", at + 1)) {
        pinned++;
    }
    EXPECT_EQ(pinned, std::size(kBattleSeeds)) << out;
    EXPECT_NE(out.find("golden trainer_battle_send_out.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("send-out scales 128 224\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden wild_battle_mid_slide.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden catch_shrinking.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden trainer_battle_opening_flash.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("opening particle systems 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("particle systems past the flash 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("opening balls left 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden trainer_battle_foe_fainting.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("foe fainting rows 40\n"), std::string::npos) << out;
    EXPECT_NE(out.find("golden trainer_battle_trainer_back.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("wild mid-slide x 56 fade 8\n"), std::string::npos) << "darkened while it slides\n" << out;
    // The battle party list by keys on the second turn: its page, the
    // creature out refused as already out, back to the page.
    EXPECT_NE(out.find("golden trainer_battle_party_list.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("party list message 76\nstage trainer battle party list back\n"), std::string::npos) << out;
    EXPECT_NE(out.find("party list closed\n"), std::string::npos) << out;
    // SEND IN on the second creature: the first called back, the second
    // sent out in its place.
    EXPECT_NE(out.find("switched in slot 1 kind " + std::to_string(test::kPlaySecondGiftKind)
                  + ", recalls 1, send-outs 2\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("golden trainer_battle_switched_in.png: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("party list hp 12/22 gauge 12\n"), std::string::npos) << out; // the panel's HP, the battler's
    // The first turn by touch through the window: the command screen, fight
    // pressed, the two moves; the touched second move answered as button 2,
    // and the next turn's A presses took it again from the memory the touch
    // wrote.
    for (const char *golden : { "trainer_battle_command_screen.png", "trainer_battle_fight_pressed.png",
             "trainer_battle_two_moves.png", "trainer_battle_switch_question.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
    EXPECT_NE(out.find("two moves screen 11 cursor 0 at 0,0 key mode 0 "), std::string::npos) << out;
    EXPECT_NE(out.find("move touched screen 11 cursor 0 at 0,0 key mode 0 move memory 0,1"), std::string::npos) << out;
    EXPECT_NE(out.find(", choices 2\n"), std::string::npos) << out;
    // After KEEP was touched, the first key only shows the cursor on fight,
    // with sound 1500 (played: it is in the sound archive); A then opens the
    // moves with the cursor on the one chosen last (the second), Left moves
    // it (1500 again) and A takes the first, where the next turn starts.
    EXPECT_NE(out.find("kept screen 3 cursor 0 at 0,0 key mode 0 move memory 0,1 "), std::string::npos) << out;
    EXPECT_NE(out.find("first key screen 3 cursor 1 at 0,0 key mode 0 move memory 0,1 sound 1500 1 playing 1\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("keys' moves screen 11 cursor 1 at 0,1 key mode 0 move memory 0,1 sound 1500 1\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("first move screen 11 cursor 1 at 0,0 key mode 0 move memory 0,1 sound 1500 2\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("next turn's moves screen 11 cursor 1 at 0,0 key mode 0 move memory 0,0 sound 1500 2, choices "
                       "2 2 1\n"),
        std::string::npos)
        << out;

    // The watch came with the gifts on the digital clock, the tap switched
    // to the step counter, which counted the walk from there; the save and
    // Continue kept count and applet.
    EXPECT_NE(out.find("watch given - owned 1 steps 0 applet 0 running 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("watch switched - owned 1 steps 0 applet 3 running 3\n"), std::string::npos) << out;
    u32 savedSteps = 0;
    u32 continuedSteps = 0;
    const size_t savedWatch = out.find("watch saved - ");
    const size_t continuedWatch = out.find("watch continued - ");
    ASSERT_NE(savedWatch, std::string::npos) << out;
    ASSERT_NE(continuedWatch, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + savedWatch, "watch saved - owned 1 steps %u applet 3 running 3", &savedSteps), 1)
        << out.substr(savedWatch, 60);
    ASSERT_EQ(std::sscanf(out.c_str() + continuedWatch, "watch continued - owned 1 steps %u applet 3 running 3",
                  &continuedSteps),
        1)
        << out.substr(continuedWatch, 60);
    // At least the walk from the person to the trainer's column.
    EXPECT_GE(savedSteps, static_cast<u32>(test::kPlayTrainerX - test::kPlayPersonX));
    EXPECT_EQ(continuedSteps, savedSteps);

    // The facility's door: 708 opened room 1, whose welcome printed before
    // the yes/no; no went into the saved answer, which the save and
    // Continue kept.
    const std::string welcome = "facility room 1 message letters "
        + std::to_string(std::strlen(test::kPlayFacilityText)) + "\n";
    EXPECT_NE(out.find(welcome), std::string::npos) << out;
    EXPECT_NE(out.find("facility answer 1, room 0\n"), std::string::npos) << out;
    ExpectLine(out, "after the facility", { "after the facility: 412 " + std::to_string(test::kPlayFacilityX) + ",6",
        route });
    EXPECT_NE(out.find("facility answer continued 1\n"), std::string::npos) << out;
    // Facility B's hall: the round's first battle ran in the battle
    // application and was won by A alone within the presses counted; 115
    // saved streak 1, no swaps and the round at battle 1, and the continued
    // game read the same record back from save.bin.
    {
        const std::string battled = Line(out, "facility B battle");
        u32 presses = 0;
        ASSERT_EQ(std::sscanf(battled.c_str(), "facility B battle: battled 1 won 1 presses %u", &presses), 1) << out;
        EXPECT_LT(presses, 400u) << battled;
        const std::string saved = Line(out, "facility B round in the hall");
        EXPECT_NE(saved.find("records 1 0 saved 1 index 1 record "), std::string::npos) << saved;
        const std::string continued = Line(out, "facility B round read again");
        ASSERT_FALSE(continued.empty()) << out;
        EXPECT_EQ(continued.substr(continued.find(": ")), saved.substr(saved.find(": "))) << out;
        ExpectLine(out, "after facility B", { "after facility B: 412 " + std::to_string(test::kPlayFacilityX) + ",6" });
        EXPECT_NE(out.find("facility B set-up +1\n"), std::string::npos) << out;
        EXPECT_NE(out.find("facility B round on disk 1\n"), std::string::npos) << out;
    }

    // The room showed its layers, lower screen and the player's actor, and
    // the same picture came back after the naming keyboard.
    EXPECT_NE(out.find("facility room before: layers 1 lower 1 player 1 "), std::string::npos) << out;
    EXPECT_NE(out.find("facility room after: layers 1 lower 1 player 1 same 1\n"), std::string::npos) << out;
}

} // namespace
