#include "support/treat_case_data.h"
#include "support/play_data_tree.h"

#include "game/battle/battle_context.h"
#include "game/battle/engine/battle_script.h"
#include "game/field/objects/map_object_step.h"
#include "game/field_events/facilities/in_game_trade.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/menu/start_menu.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/scenes/egg_hatch/egg_hatch_scene.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/scripts/engine/level_scripts.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "game/underground/underground_cycle.h"
#include "support/anim_script_builder.h"
#include "support/archive_builder.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/reception_bank.h"
#include "support/recorder_data.h"
#include "support/index_screen_data.h"
#include "support/lobby_screen_data.h"
#include "support/footprint_board_archive.h"
#include "support/plaza_play_data.h"
#include "support/area_name_builder.h"
#include "support/ball_sprite_data.h"
#include "support/battle_bag_data.h"
#include "support/battle_demo_data.h"
#include "support/battle_gauge_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/battle_room_data.h"
#include "support/battle_script_builder.h"
#include "support/battler_copy_data.h"
#include "support/club_room_data.h"
#include "support/creature_data_tree.h"
#include "support/drawing_board_data.h"
#include "support/dress_up_data.h"
#include "support/encounter_builder.h"
#include "support/evolution_scene_data.h"
#include "support/facility_records_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/tower_archive_builder.h"
#include "support/friend_registration_data.h"
#include "support/land_data_builder.h"
#include "support/menu_screen.h"
#include "support/menu_screen_archive.h"
#include "support/menu_sprite_data.h"
#include "support/message_bank_builder.h"
#include "support/egg_hatch_data.h"
#include "support/feeding_scene_data.h"
#include "support/move_particle_data.h"
#include "support/move_relearner_data.h"
#include "support/options_screen_data.h"
#include "support/party_list_data.h"
#include "support/party_menu_data.h"
#include "support/phrase_word_data.h"
#include "support/summary_screen_data.h"
#include "support/script_builder.h"
#include "support/start_menu_data.h"
#include "support/storage_box_data.h"
#include "support/story_cutscene_data.h"
#include "support/title_data_tree.h"
#include "support/town_map_data.h"
#include "support/trainer_card_data.h"
#include "support/trade_anim_data.h"
#include "support/trade_screen_data.h"
#include "support/trainer_builder.h"
#include "game/field_effects/windows/scroll_arrows.h"
#include "support/scroll_arrow_data.h"
#include "support/underground_dig_data.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_trip_tree.h"
#include "support/union_room_scripts.h"
#include "support/wireless_icon_data.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace test {

namespace {

// Type 4; battle background 3, which opens on one colour at every time of day.
constexpr u16 kOutdoorBits = 4 | 3 << 7;
constexpr u16 kHomeEvents = 1;
constexpr u16 kRouteEvents = 2;
constexpr u16 kHomeLevelScripts = 1;
constexpr u16 kRouteScripts = 2;
constexpr u16 kRouteLevelScripts = 3;
constexpr u16 kRouteBank = 600;
constexpr u8 kContestWinnerMessage = 3;
constexpr u32 kRouteLand = 22;
// The union room's events, scripts, set-up, matrix and floor.
constexpr u16 kRoomEvents = 3;
constexpr u16 kRoomScripts = 4;
constexpr u16 kRoomLevelScripts = 5;
constexpr u16 kRoomMatrix = 3;
constexpr u32 kRoomLand = kRouteLand + 1;
constexpr u16 kRoomMusic = 1003;
constexpr u16 kUnionExitBehaviour = 0x67;
// A battler without a usable move fights with this one.
constexpr u32 kNoMoveMove = 165;
// The gift's two moves, each fought as that one.
constexpr u32 kGiftMoves[] = { 33, 1 };
constexpr u32 kActionCounterVar = 9;
constexpr u32 kEndingActionVar = 23;
constexpr u32 kOutcomeVar = 33;
constexpr u32 kEndingAction = 5;
constexpr u32 kBattleTypeVar = 0;
constexpr u32 kTrainerBattleBit = 1;
constexpr u32 kMaskClear = 5;
constexpr u8 kNoMovePower = 100;
constexpr u16 kGrassBehaviour = 2;
constexpr u8 kEqual = 1;
constexpr u8 kNotEqual = 5;
constexpr u16 kScratch = 0x8004;
constexpr u16 kSeenTrainer = 0x8005;
constexpr u32 kTrainerScriptFile = 1114;

// An in-game trade record: the offered kind, its six genetic values, ids,
// conditions, held item, the trainer's gender and id, the kind wanted.
Bytes PlayTradeRecord()
{
    const u32 words[20] = { kPlayTradeKind, 31, 30, 29, 28, 27, 26, 0, 0x0001E240, 10, 20, 30, 40, 50, 0x00BC614E, 0,
        1, 0, 2, kPlaySecondGiftKind };
    Bytes bytes;
    for (u32 word : words) {
        for (u32 i = 0; i < 4; i++) {
            bytes.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    return bytes;
}

// The map reopened after an application that left the screens black
// comes back into view (brightness in from black, 6 steps of a frame).
void FadeIn(ScriptBuilder &b)
{
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
}

// The battle room: its events, scripts, set-up, matrix and floor.
constexpr u16 kBattleRoomEvents = 4;
constexpr u16 kBattleRoomScripts = 6;
constexpr u16 kBattleRoomLevelScripts = 7;
constexpr u16 kBattleRoomMatrix = 4;

ScriptOp ReceptionOp(bool host)
{
    return host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest;
}

// Route script 14 (hosting) and 17 (joining): the battle room's reception;
// linked, into the room.
void BattleRoomPersonScript(ScriptBuilder &b, bool host)
{
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::AddVar).Var(kPlayBattleRoomVisitVar);
    b.Value(1).Op(ReceptionOp(host)).Value(kPlayBattleRoomService).Value(0).Value(0);
    b.Var(kPlayBattleRoomResultVar).Op(ScriptOp::CompareVarToValue).Var(kPlayBattleRoomResultVar).U16(2);
    b.Op(ScriptOp::JumpIf).U8(kNotEqual).To(host ? "battle room closed" : "joined battle room closed");
    b.Op(ScriptOp::EnterLinkRoom).U16(static_cast<u16>(kPlayBattleRoomMap)).U16(0);
    b.Value(static_cast<u16>(kPlayBattleRoomArrivalX)).Value(static_cast<u16>(kPlayBattleRoomSeatZ)).U16(DIRECTION_RIGHT);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label(host ? "battle room closed" : "joined battle room closed").Op(ScriptOp::LeaveLinkRoom);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

// 1: the set-up (each opening, the one after a battle too) starts the
// room's link; 2: the keeper ends it and sends the player back.
std::vector<u8> BattleRoomScripts()
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::AddVar).Var(kPlayBattleRoomSetUpVar).Value(1).Op(ScriptOp::StartLinkRoom).Op(ScriptOp::End);
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::LeaveLinkRoom).Op(ScriptOp::AddVar).Var(kPlayBattleRoomLeftVar);
    b.Value(1).Op(ScriptOp::ReturnFromLinkRoom).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The room's map (one block of the union room's floor), its scripts and
// the route's person.
void AddPlayBattleRoom(FieldDataTree &tree, ZoneEvents &routeEvents, u32 land)
{
    routeEvents.objects.push_back({ 13, 11, 0, 14, 1, static_cast<u16>(kPlayBattleRoomX),
        static_cast<u16>(kPlayBattleRoomZ) });
    if (tree.matrices.size() <= kBattleRoomMatrix) {
        tree.matrices.resize(kBattleRoomMatrix + 1);
    }
    tree.matrices[kBattleRoomMatrix] = BuildMatrixMember({ 1, 1, "battle", {}, {}, { static_cast<u16>(land) } });
    PlaceMember(tree.scripts, kBattleRoomScripts, BattleRoomScripts());
    PlaceMember(tree.scripts, kBattleRoomLevelScripts, { LEVEL_SCRIPT_OBJECTS_READY, 1, 0, 0, 0, 0 });
}

std::vector<u8> BattleRoomEvents()
{
    ZoneEvents events;
    events.objects = { { 1, 11, 0, 2, 0, static_cast<u16>(kPlayBattleRoomKeeperX),
        static_cast<u16>(kPlayBattleRoomKeeperZ) } };
    return BuildZoneEvents(events);
}

MapHeaderRow BattleRoomRow(const MapHeaderRow &unionRoom)
{
    MapHeaderRow row = unionRoom;
    row.matrixId = kBattleRoomMatrix;
    row.eventDataId = kBattleRoomEvents;
    row.scriptFileId = kBattleRoomScripts;
    row.initScriptFileId = kBattleRoomLevelScripts;
    return row;
}

// Route script 12 (hosting) and 18 (joining): the link services'
// counter: the reception; linked, meets the partner, registers it as a
// friend and counts the roster; the link ends in order either way.
void CounterScript(ScriptBuilder &b, bool host)
{
    const char *leaves = host ? "counter leaves" : "joined counter leaves";
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ReceptionOp(host)).Value(0).Value(0).Value(0).Var(kPlayCounterResultVar);
    b.Op(ScriptOp::CompareVarToValue).Var(kPlayCounterResultVar).U16(2);
    b.Op(ScriptOp::JumpIf).U8(kNotEqual).To(leaves);
    b.Op(ScriptOp::LinkSync).Value(kPlayCounterSync).Op(ScriptOp::SetVar).Var(kPlayCounterMetVar).U16(1);
    b.Op(ScriptOp::RegisterLinkFriends).Op(ScriptOp::CountFriends).Var(kPlayCounterFriendsVar);
    b.Label(leaves).Op(ScriptOp::LeaveLinkRoom).Op(ScriptOp::AddVar).Var(kPlayCounterVisitVar).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

// Route scripts 15 (hosting) and 16 (joining): the trade desks: the
// reception of service 0; linked, the trade screen over the closed map,
// the map again and the trades counted; the link ends in order either way.
void TradeDeskScript(ScriptBuilder &b, bool host)
{
    const char *leaves = host ? "trade desk leaves" : "joined trade desk leaves";
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::AddVar).Var(kPlayTradeDeskVisitVar);
    b.Value(1).Op(ReceptionOp(host)).Value(0).Value(0).Value(0).Var(kPlayTradeDeskResultVar);
    b.Op(ScriptOp::CompareVarToValue).Var(kPlayTradeDeskResultVar).U16(2);
    b.Op(ScriptOp::JumpIf).U8(kNotEqual).To(leaves);
    b.Op(ScriptOp::InGameTrade).Op(ScriptOp::OpenMap);
    FadeIn(b);
    b.Op(ScriptOp::AddVar).Var(kPlayTradeDeskTradedVar).Value(1);
    b.Label(leaves).Op(ScriptOp::LeaveLinkRoom).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

// The way down: a surface map of the world matrix (its block row 6 and
// below lead to the underground), map 2 the underground itself, and their
// scripts. The way down's events follow the battle room's.
constexpr u16 kWayDownEvents = 5;
constexpr u16 kWayDownScripts = 8;
constexpr u16 kUndergroundMatrix = 5;
constexpr u16 kWayDownMatrixWidth = 2;
constexpr u16 kWayDownMatrixHeight = 7;

// Route script 19, the way down's guide: the explorer kit and the
// underground's flag, then the way down's field.
void WayDownGuideScript(ScriptBuilder &b)
{
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::AddItem).Value(kPlayExplorerKit).Value(1).Var(kScratch);
    // With the kit the underground opens: its players may walk and dig there.
    b.Op(ScriptOp::SetFlag).U16(static_cast<u16>(UNDERGROUND_FEATURE_FLAG));
    b.Op(ScriptOp::Warp).Value(static_cast<u16>(kPlayWayDownMap)).U16(0).Value(static_cast<u16>(kPlayWayDownX));
    b.Value(static_cast<u16>(kPlayWayDownZ)).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

// The way down's person (1): back to the road where the battle room's
// person stands.
std::vector<u8> WayDownScripts()
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::Warp).Value(static_cast<u16>(kPlayRouteMap)).U16(0).Value(static_cast<u16>(kPlayBattleRoomX));
    b.Value(static_cast<u16>(kPlayRowZ)).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Its rows: the way down of the world matrix, with the route's place name
// and music; the underground on a 16 x 16 matrix, without events.
void AddWayDownRows(std::vector<std::pair<u32, MapHeaderRow>> &rows, const MapHeaderRow &route, u16 levelScripts)
{
    MapHeaderRow wayDown = route;
    wayDown.matrixId = 0;
    wayDown.eventDataId = kWayDownEvents;
    wayDown.scriptFileId = kWayDownScripts;
    wayDown.initScriptFileId = levelScripts;
    MapHeaderRow under = wayDown;
    under.matrixId = kUndergroundMatrix;
    under.eventDataId = 0;
    rows.push_back({ kPlayWayDownMap, wayDown });
    rows.push_back({ kPlayUndergroundMap, under });
}

// Both matrices of one floor block, the way down's scripts and the guide
// on the route; returns the way down's events (its person above the
// arrival, facing down).
std::vector<u8> AddWayDown(FieldDataTree &tree, ZoneEvents &routeEvents, u32 land)
{
    routeEvents.objects.push_back({ 13, 11, 0, 19, 0, static_cast<u16>(kPlayWayDownGuideX),
        static_cast<u16>(kPlayWayDownGuideZ) });
    tree.matrices[0] = BuildMatrixMember({ static_cast<u8>(kWayDownMatrixWidth), static_cast<u8>(kWayDownMatrixHeight),
        "world", {}, {}, std::vector<u16>(kWayDownMatrixWidth * kWayDownMatrixHeight, static_cast<u16>(land)) });
    if (tree.matrices.size() <= kUndergroundMatrix) {
        tree.matrices.resize(kUndergroundMatrix + 1);
    }
    tree.matrices[kUndergroundMatrix] = BuildMatrixMember({ 16, 16, "under", {}, {},
        std::vector<u16>(256, static_cast<u16>(land)) });
    PlaceMember(tree.scripts, kWayDownScripts, WayDownScripts());
    ZoneEvents wayDown;
    wayDown.objects = { { 1, 11, 0, 1, 1, static_cast<u16>(kPlayWayDownX), static_cast<u16>(kPlayWayDownZ - 1) } };
    return BuildZoneEvents(wayDown);
}

// The kit's question (bank 221, entry 124) and the underground's news.
void AddWayDownBanks(std::map<u32, std::vector<u8>> &banks)
{
    for (auto &[id, bank] : UndergroundTripBanks()) {
        banks.emplace(id, bank);
    }
}

// The radar's pictures (archive 28) and the trip's figure (archive 177);
// the sprites' default animations stay the battle's.
void WriteWayDownGraphics()
{
    WriteDataFile(Archive_GetPath(kUndergroundRadarArchive), BuildArchive(UndergroundRadarMembers()));
    WriteDataFile(Archive_GetPath(kUndergroundEffectArchive), BuildArchive(UndergroundEffectMembers()));
    // The base decoration's cursor model.
    WriteBaseCursorModel();
}

// The underground's dig: its floor has a pillar of wall on every tile
// whose x and z are both 2 past a multiple of 4, so that sites are made
// all over and every pillar can be reached between the others (the
// arrival at (40, 104) is free); its words and the items' names (banks
// 634 and 629); the dig screen's art (archives 52, 55, 64 and 50).
constexpr u16 kDigPillarAttribute = 0x8000;

void AddUndergroundDigFloor(FieldDataTree &tree)
{
    LandDataParts floor = CheckeredFloor();
    floor.heights = FlatHeightSection(8 * 4096);
    for (u32 z = 2; z < 32; z += 4) {
        for (u32 x = 2; x < 32; x += 4) {
            floor.attributes[z * 32 + x] = kDigPillarAttribute;
        }
    }
    const u16 land = static_cast<u16>(tree.landData.size());
    tree.landData.push_back(BuildLandData(floor));
    tree.matrices[kUndergroundMatrix] = BuildMatrixMember({ 16, 16, "under", {}, {}, std::vector<u16>(256, land) });
}

void AddUndergroundDigBanks(std::map<u32, std::vector<u8>> &banks)
{
    std::vector<Codes> news = UndergroundTripNews();
    AddDigWords(news);
    banks[UNDERGROUND_MESSAGE_BANK] = BuildMessageBank(news, 0x1234);
    banks[kDigItemNamesBank] = DigItemNamesBank();
}

// The battle facility's door: the complex's room over the closed map,
// then the map again and a count.
void FacilityDoorScript(ScriptBuilder &b)
{
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::CloseMap).Op(ScriptOp::RunFacilityApp).U8(1).Op(ScriptOp::OpenMap);
    FadeIn(b);
    b.Op(ScriptOp::AddVar).Var(kPlayFacilityVar).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

// Facility B's reception: the hall (room 3) over the closed map, then the
// map again and a count.
// The route's last script, the plaza counter's desk: the lobby visit
// (command 759, the question asked), whether the rest since the visit
// is over (command 803) and the visits counted. The visit closes the map
// and opens it again itself.
// A player without an online profile first registers at the club (command
// 179 with a result: its first login gives the profile), as the lobby
// takes only a player with one.
void PlazaCounterScript(ScriptBuilder &b)
{
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::SetVar).Var(kPlayPlazaSkipVar).U16(0);
    b.Op(ScriptOp::CheckOnlineProfile).Var(kPlayPlazaProfileVar);
    b.Op(ScriptOp::CompareVarToValue).Var(kPlayPlazaProfileVar).U16(0);
    b.Op(ScriptOp::JumpIf).U8(kNotEqual).To("plaza counter visit");
    b.Op(ScriptOp::RunLinkClubFlowWithResult).Var(kPlayPlazaProfileVar);
    b.Label("plaza counter visit").Op(ScriptOp::StartPlazaLobby).Var(kPlayPlazaSkipVar);
    b.Op(ScriptOp::CheckLobbyTimeElapsed).Var(kPlayPlazaRestVar);
    b.Op(ScriptOp::AddVar).Var(kPlayPlazaVisitVar).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

void FacilityBReceptionScript(ScriptBuilder &b)
{
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::CloseMap).Op(ScriptOp::RunFacilityApp).U8(kPlayFacilityBRoom);
    b.Op(ScriptOp::OpenMap);
    FadeIn(b);
    b.Op(ScriptOp::AddVar).Var(kPlayFacilityBVar).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
}

// The hall's script (archive 149 member 1): a challenge of mode 0 at level
// 50, the rentals taken at once, the first trainer and its intro (a button),
// the battle (104's outcome into the saved kPlayFacilityBWonVar), the
// streak and index counted, the next opponent, no swap, the
// round kept after the battle, the game saved, the challenge freed.
std::vector<u8> FacilityBHallScript()
{
    FacilityScriptBuilder b;
    const auto access = [&b](u8 op, u16 var) -> FacilityScriptBuilder & {
        return b.Number(99).U8(op).U8(0).U8(0).Var(var);
    };
    // The screen leaves the picture black: the hall fades back in after it.
    const auto fadeIn = [&b]() -> FacilityScriptBuilder & {
        return b.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
    };
    b.Label().Number(92).Value(0).Value(0).Value(0).Number(93).Value(0).Number(95);
    fadeIn().Number(100);
    access(33, 0x8000);
    access(20, 0x8008);
    b.Number(107).U8(0).Op(FacilityOp::WaitButton).Op(FacilityOp::CloseMessage);
    b.Number(97).Number(96).Number(104).Var(0x8009);
    b.Op(FacilityOp::SetSavedVar).U16(kPlayFacilityBWonVar).Value(0x8009);
    access(5, 0x8000);
    access(14, 0x800A);
    b.Number(101).Number(98);
    fadeIn().Number(102).Number(103);
    access(21, 0x8000);
    b.Op(FacilityOp::SaveGameStepwise).Var(0x800C).Number(94).Op(FacilityOp::Exit);
    return b.Build();
}

// The hall's texts: its own bank, the trainers' intros and names.
void AddFacilityBBanks(std::map<u32, std::vector<u8>> &banks)
{
    banks[kPlayFacilityBHallBank] = BuildMessageBank({ GameText("THE HALL") }, 0x4444);
    banks[kPlayFacilityBIntroBank]
        = BuildMessageBank(std::vector<Codes>(933, GameText(kPlayFacilityBIntroText)), 0x4545);
    banks.emplace(kPlayFacilityBNameBank, BuildMessageBank(std::vector<Codes>(311, GameText("RIVAL")), 0x4646));
}

// Trainers 0-310 (archive 178) of a class with a trainer picture, and sets
// 0-950 (archive 179) of the route's pictured grass kinds, each set's kind
// and ball its own among twelve, so a round's nine draws stay distinct.
// Every set's first move is 165; the other three are the move no kind can
// be hurt by. The player fights with the first; the opponent's AI (mode 0:
// no routines) picks among all four, so the first battle goes the
// player's way.
void WriteFacilityBData()
{
    std::vector<TowerTrainerFields> trainers(kPlayFacilityBTrainers);
    for (TowerTrainerFields &t : trainers) {
        t.trainerClass = static_cast<u16>(kPlayTrainerClass);
        t.setIds = { 0, 1, 2, 3, 4, 5, 6, 7 };
    }
    std::vector<TowerSetFields> sets(kPlayFacilityBSets);
    for (u32 i = 0; i < kPlayFacilityBSets; ++i) {
        sets[i].species = static_cast<u16>(kPlayGrassFirstKind + i % kPlayFacilityBKinds);
        sets[i].item = static_cast<u16>(1 + i % kPlayFacilityBKinds);
        sets[i].moves = { static_cast<u16>(kNoMoveMove), static_cast<u16>(kPlayImmuneMove),
            static_cast<u16>(kPlayImmuneMove), static_cast<u16>(kPlayImmuneMove) };
    }
    WriteTowerArchives(trainers, sets);
}

// Room 1's script (archive 149 member 0) and its bank 204: the welcome at
// the saved speed, the yes/no into the saved answer, the end.
void WritePlayFacilityRoom(std::map<u32, std::vector<u8>> &banks)
{
    FacilityScriptBuilder room;
    room.Label().Op(FacilityOp::PrintMessage).U16(0).Op(FacilityOp::YesNo).Var(0x8000).U8(0);
    room.Op(FacilityOp::SetSavedVar).U16(kPlayFacilityAnswerVar).Value(0x8000).Op(FacilityOp::CloseMessage);
    // The room on screen: a button, the naming keyboard with the fade back
    // in, a button.
    room.Op(FacilityOp::WaitButton).Op(FacilityOp::OpenNamingScreen);
    room.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
    room.Op(FacilityOp::WaitButton);
    room.Op(FacilityOp::Exit);
    WriteFacilityScripts({ { 0, room.Build() }, { kPlayFacilityBHallScript, FacilityBHallScript() } });
    banks[204] = BuildMessageBank({ GameText(kPlayFacilityText) }, 0x2040);
}

std::vector<u8> RouteScripts(bool watch)
{
    ScriptBuilder b;
    // 1: the person.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::Message).U8(0).Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::CheckFlag).U16(kPlayGiftFlag).Op(ScriptOp::JumpIf).U8(kEqual).To("given");
    b.Op(ScriptOp::SetFlag).U16(kPlayGiftFlag);
    // The main menu offers its gift entry from the next start on.
    b.Op(ScriptOp::EnableGiftMenu);
    b.Op(ScriptOp::GiveCreature).Value(kPlayGiftKind).Value(kPlayGiftLevel).Value(0).Var(kScratch);
    b.Op(ScriptOp::GiveCreature).Value(kPlaySecondGiftKind).Value(kPlayGiftLevel).Value(0).Var(kScratch);
    // The start menu shows its party entry once a first creature is had.
    b.Op(ScriptOp::SetVar).Var(START_MENU_VAR_STARTER).U16(1);
    // With them the bag, the creature index and a few balls.
    b.Op(ScriptOp::SetFlag).U16(static_cast<u16>(START_MENU_FLAG_BAG_OBTAINED)).Op(ScriptOp::SetIndexObtained);
    b.Op(ScriptOp::AddItem).Value(kPlayGiftBall).Value(kPlayGiftBalls).Var(kScratch);
    if (watch) {
        // And the watch, with the step counter, which counts the walk, and the
        // analog clock registered.
        b.Op(ScriptOp::ReceiveWatch).Op(ScriptOp::UnlockWatchApplet).Value(kPlayWatchApplet);
        b.Op(ScriptOp::UnlockWatchApplet).Value(kPlayWatchSecondApplet);
    }
    b.Label("given").Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 2: map entered; 3: its objects ready.
    b.Script().Op(ScriptOp::AddVar).Var(kPlayEnteredVar).Value(1).Op(ScriptOp::End);
    b.Script().Op(ScriptOp::AddVar).Var(kPlaySetUpVar).Value(1).Op(ScriptOp::End);
    // 4: the storage PC, in the move mode, then the item mode over the same
    // closed map.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::CloseMap).Op(ScriptOp::OpenStorageBox).U8(2);
    b.Op(ScriptOp::OpenStorageBox).U8(3).Op(ScriptOp::OpenMap).Op(ScriptOp::AddVar).Var(kPlayBoxVisitVar).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 5: the tutor: the relearner for the party slot in kPlayTutorSlotVar,
    // its result kept, then a ready egg of the party hatched.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::OpenMoveRelearner).Var(kPlayTutorSlotVar).Op(ScriptOp::GetRelearnerResult).Var(kPlayTutorResultVar);
    b.Op(ScriptOp::OpenMap).Op(ScriptOp::HatchEgg).Op(ScriptOp::AddVar).Var(kPlayTutorVisitVar).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 6: the clerk: the badge shop, the seal shop, then the ball-capsule
    // editor.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::OpenBadgeShop).Value(0);
    b.Op(ScriptOp::OpenSealShop).Value(0).Op(ScriptOp::OpenCapsuleEditor);
    // Then the facility records of the kind with the rank, over the closed map.
    b.Op(ScriptOp::CloseMap).Op(ScriptOp::OpenFacilityRecords).Value(0).Value(kPlayRecordsKind).Op(ScriptOp::OpenMap);
    // Then the two-word question; the input closes and reopens the map itself.
    b.Op(ScriptOp::ChoosePhraseWords).Value(0).Var(kPlayPhraseEnteredVar).Var(kPlayPhraseWord1Var);
    b.Var(kPlayPhraseWord2Var);
    // Then its trade: the party's last creature for its own; the film plays
    // over the closed map.
    b.Op(ScriptOp::LoadInGameTrade).U8(0).Op(ScriptOp::RunInGameTrade).Value(kPlayTradeSlot);
    b.Op(ScriptOp::FreeInGameTrade);
    b.Op(ScriptOp::AddVar).Var(kPlayClerkVisitVar).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 7: the story cutscene's person: the cutscene over the closed map,
    // then the talk counted.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::RunStoryScene);
    b.Op(ScriptOp::AddVar).Var(kPlayCutsceneVar).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 8: the contest host: an unlinked rank-0 contest for the party's first
    // creature, its timed studio over the closed map, the place kept.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(0).Value(0).Op(ScriptOp::RunContest);
    FadeIn(b);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlayContestPlaceVar);
    // The winner named, then the results stored and the record freed.
    b.Op(ScriptOp::GetContestWinnerIndex).Var(kPlayContestWinnerVar);
    b.Op(ScriptOp::SetWordContestWinnerName).Value(0);
    b.Op(ScriptOp::Message).U8(kContestWinnerMessage).Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::AddVar).Var(kPlayContestVisitVar).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 9: the link trade's person: the trade screen over the closed map
    // (the map stays closed after it), then the map again.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::InGameTrade);
    b.Op(ScriptOp::OpenMap);
    FadeIn(b);
    b.Op(ScriptOp::AddVar).Var(kPlayLinkTradeVar).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 10: the link reception's person: hosts the reception, then ends the
    // link in order.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::LinkReceptionHost).Value(0).Value(0).Value(0).Var(kPlayReceptionResultVar);
    b.Op(ScriptOp::LeaveLinkRoom).Op(ScriptOp::AddVar).Var(kPlayReceptionVisitVar).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    // 11: the drawing board's person: the board over the closed map, then
    // the map again.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::OpenDrawingBoard).Op(ScriptOp::OpenMap);
    FadeIn(b);
    b.Op(ScriptOp::AddVar).Var(kPlayDrawingVar).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    CounterScript(b, true);
    // 13: the union room's door person: into the room.
    b.Script().Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::AddVar).Var(kPlayUnionVisitVar);
    b.Value(1).Op(ScriptOp::EnterUnionRoom).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    BattleRoomPersonScript(b, true);
    TradeDeskScript(b, true);
    TradeDeskScript(b, false);
    BattleRoomPersonScript(b, false);
    CounterScript(b, false);
    WayDownGuideScript(b);
    FacilityDoorScript(b);
    FacilityBReceptionScript(b);
    PlazaCounterScript(b);
    return b.Build();
}

// The union room's set-up (1), the figures' talk (2) and the script a
// linked child starts in the one talked to (5, the group script).
std::vector<u8> RoomScripts()
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::AddVar).Var(kPlayUnionSetUpVar).Value(1).Op(ScriptOp::End);
    b.Script();
    AddUnionRoomTalkScript(b);
    b.Script().Op(ScriptOp::End);
    b.Script().Op(ScriptOp::End);
    b.Script();
    AddUnionRoomGroupScript(b);
    return b.Build();
}

std::vector<u8> RouteLevelScripts()
{
    return { LEVEL_SCRIPT_MAP_ENTERED, 2, 0, 0, 0, LEVEL_SCRIPT_OBJECTS_READY, 3, 0, 0, 0, 0 };
}

// Trainer scripts from 3000: the trainer's own (3000 + id) ends; the
// encounter script walks the one who saw the player up and fights.
std::vector<u8> TrainerScripts()
{
    ScriptBuilder b;
    for (u32 i = 0; i < TRAINER_SCRIPT_ENCOUNTER - 3000; ++i) {
        b.Script().Op(ScriptOp::End);
    }
    b.Script().Op(ScriptOp::StartTrainerApproach).Value(0);
    b.Label("wait").Op(ScriptOp::CheckTrainerApproachDone).Value(0).Var(kScratch);
    b.Op(ScriptOp::CompareVarToValue).Var(kScratch).U16(1).Op(ScriptOp::JumpIf).U8(kNotEqual).To("wait");
    b.Op(ScriptOp::GetSightTrainerId).Value(0).Var(kSeenTrainer);
    b.Op(ScriptOp::PlayTrainerEncounterMusic).Value(kSeenTrainer);
    b.Op(ScriptOp::TrainerMessage).Value(kSeenTrainer).Value(0).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::StartTrainerBattle).Value(kSeenTrainer).Value(0);
    b.Op(ScriptOp::CheckBattleWon).Var(kPlayTrainerWonVar);
    b.Op(ScriptOp::SetTargetTrainerFlag).Op(ScriptOp::End);
    return b.Build();
}

// The start menu's scripts with a save that answers the menu itself.
std::vector<u8> StartMenuPlayScripts()
{
    ScriptBuilder b;
    for (u32 id = 2000; id <= 2034; ++id) {
        b.Script();
        if (id == 2005) {
            b.Op(ScriptOp::SaveGame).Var(kPlaySavedVar).Op(ScriptOp::SetResult).Value(1);
        }
        b.Op(ScriptOp::End);
    }
    return b.Build();
}

std::vector<u8> EncounterTable()
{
    EncounterTableParts parts;
    parts.landRate = 100;
    for (u32 i = 0; i < 12; i++) {
        parts.landSpecies[i] = kPlayGrassFirstKind + i;
        parts.landLevel[i] = 3 + i;
    }
    parts.day[0] = parts.night[0] = kPlayGrassFirstKind + 2;
    parts.day[1] = parts.night[1] = kPlayGrassFirstKind + 3;
    return BuildEncounterTable(parts);
}

SoundArchiveDesc PlaySoundArchive()
{
    SoundArchiveDesc sound = TitleSoundArchive();
    // Bank 0: a square wave of duty 1 with a soft attack and release, which
    // needs no wave archive.
    SoundInstrumentDesc square;
    square.type = 2;
    square.note = { .type = 2, .wave = 1, .baseKey = 69, .attack = 120, .release = 115 };
    sound.banks = { SoundBankDesc { { square } } };
    // A rising phrase and a rest, over and over, on the bank's square.
    SequenceCode music;
    music.Program(0).Label("again").Note(60, 90, 24).Note(64, 90, 24).Note(67, 90, 24).Note(72, 90, 24).Rest(96);
    music.Jump("again");
    // The maps', the trainers' and the battles' music all come from here.
    sound.sequences.resize(1501, SoundSequenceDesc { {}, 0, 127, 64, 64, 0, false });
    for (u32 id = 1000; id < 1300; ++id) {
        sound.sequences[id] = SoundSequenceDesc { music.Bytes(), 0, 127, 64, 64, 1, true };
    }
    // The fanfares (1150-1189: a catch, a level, an evolution, a trade, a
    // hatch...) end, as the scenes that wait for them expect.
    SequenceCode fanfare;
    fanfare.Program(0).Note(67, 100, 12).Note(72, 100, 12).Note(76, 100, 24).End();
    for (u32 id = 1150; id < 1190; ++id) {
        sound.sequences[id].bytecode = fanfare.Bytes();
    }
    // The command menu's cursor: a short effect on the first effect player.
    SequenceCode cursor;
    cursor.Rest(8).End();
    sound.sequences[1500] = SoundSequenceDesc { cursor.Bytes(), 0, 127, 64, 64, SOUND_HANDLE_EFFECT_FIRST, true };
    return sound;
}

// A message of words and name slots: "#N" takes slot N.
Codes BattleText(const std::string &text)
{
    Codes codes;
    std::string words;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && i + 1 < text.size()) {
            const Codes part = GameChars(words);
            codes.insert(codes.end(), part.begin(), part.end());
            words.clear();
            const Codes slot = Placeholder(static_cast<u16>(text[++i] - '0'));
            codes.insert(codes.end(), slot.begin(), slot.end());
        } else {
            words += text[i];
        }
    }
    const Codes end = GameText(words);
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

// Bank 368: the messages the play-through's battles print (the scripts'
// own, the encounter, send-out, recall and result messages by side, the
// catch's and its nickname question) and the gauge's name (964).
std::vector<u8> BattleMessageBank()
{
    std::vector<Codes> entries(994, GameText(""));
    const std::pair<u32, const char *> texts[] = { { kDemoOpeningMessage, "The battle begins" },
        { kDemoWonMessage, "You won #0" }, { kDemoLostMessage, "You lost" }, { kDemoFaintMessage, "#0 fainted" },
        { kDemoFaintMessage + 1, "Foe #0 fainted" }, { kDemoFaintMessage + 2, "Foe #0 fainted" },
        { kPlayEscapedMessage, "Got away" }, { kPlayNoEscapeMessage, "No escape" }, { 781, "Got away safely" },
        { 785, "You beat #0" }, { 786, "You beat #0 and #1" }, { 787, "You lost to #0" },
        { 788, "You lost to #0 and #1" }, { 789, "A draw with #0" }, { 790, "A draw with #0 and #1" },
        { 791, "#0 fled" }, { 956, "#0 gave up" }, { 964, "#0" }, { 969, "#0 #1 wants to fight" },
        { 970, "#0 wants to fight" }, { 971, "#0 and #1 want to fight" }, { 972, "#0 #1 sent out #2" },
        { 973, "#0 #1 sent out #2 and #3" }, { 974, "#0 sent out #1" }, { 975, "#0 sent out #1 and #2" },
        { 976, "#0 sent out #1 #2 sent out #3" }, { 977, "#0 sent out #1 and #2" }, { 978, "Go #0 and #1" },
        { 979, "Go #0" }, { 980, "Wild #0 appeared" }, { 981, "Go #0" }, { 982, "Go #0" }, { 983, "Go #0" },
        { 984, "#0 come back" }, { 985, "#0 come back" }, { 986, "#0 well done" }, { 987, "#0 good job" },
        { 988, "#0 enough" }, { 989, "#0 #1 withdrew #2" }, { 990, "#0 withdrew #1" },
        { 915, "What #0 is evolving" }, { 916, "Huh" }, { 917, "#0 is evolving" }, { 918, "#0 became #1" }, { 919, "#0 stopped evolving" },
        { 991, "#0 #1 sent out #2 #3 #4 sent out #5" }, { 992, "#0 #1 and #2 #3 want to fight" },
        { 993, "#0 #1 sent out #2 and #3" }, { 924, "FIGHT" }, { 925, "BAG" }, { 926, "PARTY" }, { 927, "RUN" },
        { 928, "BACK" }, { 929, "BACK" }, { 930, "CANCEL" }, { 938, "PP" }, { 940, "SWITCH" }, { 941, "KEEP" },
        { 867, "Gotcha #0 was caught" }, { 868, "Give a nickname to #0" }, { 871, "#0 was added to the index" },
        { 944, "#0 grew to #1" }, { 945, "#0 grew to #1" }, { 946, "#0 grew to #1" }, { 947, "#0" },
        { 948, "+#0" }, { 949, "#0" } };
    for (const auto &[id, text] : texts) {
        entries[id] = BattleText(text);
    }
    return BuildMessageBank(entries, 0x2468);
}

// Bank 0: the use messages of the creatures' moves, the player's, the
// foe's and a trainer's foe's.
std::vector<u8> MoveUseMessageBank()
{
    std::vector<Codes> entries(kPlayImmuneMove * 3 + 3, GameText(""));
    for (u32 move : { kNoMoveMove, kPlayImmuneMove, kGiftMoves[0], kGiftMoves[1] }) {
        entries[move * 3] = BattleText("#0 used Strike");
        entries[move * 3 + 1] = BattleText("Wild #0 used Strike");
        entries[move * 3 + 2] = BattleText("Foe #0 used Strike");
    }
    return BuildMessageBank(entries, 0x1357);
}

// The kinds' names: the starters' and a name for each kind the route has.
std::vector<u8> KindNameBank()
{
    std::vector<Codes> names(kCreatureDataSpecies, GameText(""));
    for (u32 i = 0; i < 3; i++) {
        names[kStarterSpecies[i]] = GameText(kStarterNames[i]);
    }
    names[kPlayTrainerKind] = GameText("Pebblet");
    names[kPlayEvolvedKind] = GameText("Emberon");
    for (u32 i = 0; i < 12; i++) {
        names[kPlayGrassFirstKind + i] = GameText("Sprig" + std::to_string(i));
    }
    return BuildMessageBank(names, 0x0412);
}

// The letter fonts with the number font (member 4) the gauges draw their
// levels and HP with.
void WritePlayFontArchive()
{
    const Bytes font = MenuFontFile();
    const Bytes palette = PaletteFile({ 0, Rgb15(4, 4, 6), Rgb15(17, 17, 19), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS),
        BuildArchive({ font, font, font, font, NumberFontFile(true), CharacterFile(3, 16, Bytes(1536)), palette, palette }));
}

// The creature index on the road (the start menu's entry): its screens,
// tables, footprints and texts. The archives go first, so those the play
// writes later of its own keep its contents: the icons (19), the text
// sprites' cells (35) and the regional numbering (145). The texts join the
// message archive with the play's kind names kept.
void WritePlayIndexArchives()
{
    WriteIndexArchives();
}

void AddPlayIndexBanks(std::map<u32, std::vector<u8>> &banks)
{
    for (auto &[id, bank] : IndexTextBanks()) {
        banks.emplace(id, bank);
    }
}

void WritePlayMessages()
{
    std::map<u32, std::vector<u8>> banks = TitleMessageBanks();
    banks[368] = BattleMessageBank();
    // The stats' names the level-up window lists (bank 551 by stat).
    banks[551] = BuildMessageBank({ GameText(""), GameText("ATTACK"), GameText("DEFENSE"), GameText("SPEED"),
                                      GameText("SPATK"), GameText("SPDEF"), GameText("ACCURACY"), GameText("EVASION"),
                                      GameText("HP") },
        0x0551);
    banks[0] = MoveUseMessageBank();
    banks[MESSAGE_BANK_SPECIES_NAMES] = KindNameBank();
    banks[kPlaceNameBank] = PlaceNameBank();
    // The route's and the union room's texts: the person's, then the
    // union room talk's failure (2).
    banks[kRouteBank] = BuildMessageBank(
        { GameText(kPlayPersonText), GameText(""), GameText("NO LINK NOW"), BattleText("#0 WON THE CONTEST") }, 0x6001);
    // The contest's names: ranks and types, entrants, judges, ribbons.
    banks.merge(ContestMessageBanks());
    // The clerk's trade: its nickname, trainer and lines; the film's lines.
    banks[IN_GAME_TRADE_BANK] = BuildMessageBank({ GameText("ZED"), GameText("A"), GameText("B"), GameText("C"),
                                                      GameText("ADA"), GameText("D"), GameText("E"), GameText("F") },
        0x1234);
    banks[TRADE_ANIM_MESSAGE_BANK] = BuildMessageBank(TradeSceneMessages(), 0x3500);
    banks[TRAINER_MESSAGE_BANK] = BuildMessageBank({ GameText(kPlayTrainerText) }, 0x6171);
    banks[234] = BuildMessageBank(StoryCutsceneMessages(), 0x2341);
    banks[kTradeScreenBank] = BuildMessageBank(TradeScreenMessages(), 0x0354);
    // The link reception's texts.
    AddReceptionBank(banks);
    // The battle facility's room.
    WritePlayFacilityRoom(banks);
    AddFacilityBBanks(banks);
    // Its map layers, lower screen and people's looks.
    WriteFacilityRoomArchives();
    for (auto &[id, bank] : DrawingBoardMessageBanks()) {
        banks[id] = bank;
    }
    // The plaza counter's screens; the yes/no words already there stay.
    for (auto &[id, bank] : LobbyScreenBanks()) {
        banks.emplace(id, bank);
    }
    // The plaza room's own.
    for (auto &[id, bank] : PlayPlazaRoomBanks()) {
        banks.emplace(id, bank);
    }
    // Footprint board A's name line, exit label and questions.
    banks.emplace(650, FootprintBoardBank());
    // The counter's friend registration.
    for (auto &[id, bank] : FriendRegistrationBanks()) {
        banks[id] = bank;
    }
    for (auto &[id, bank] : StartMenuBanks()) {
        banks[id] = bank;
    }
    banks[kPartyMenuMessageBank] = PartyMenuMessageBank();
    // The battle room table's texts.
    banks[BATTLE_ROOM_TABLE_MESSAGE_BANK] = BattleRoomBanks().at(BATTLE_ROOM_TABLE_MESSAGE_BANK);
    // The summary's banks, kind names kept.
    for (auto &[id, bank] : SummaryBanks()) {
        banks.emplace(id, bank);
    }
    // The battle party list's texts; its pages and pictures are archive 72.
    for (auto &[id, bank] : PartyListBanks()) {
        banks[id] = bank;
    }
    WritePartyListArchive();
    // The journal's page (archive 80), its lines and the months.
    banks.emplace(kJournalTextBank, JournalTextBank());
    banks.emplace(414, JournalMonthBank());
    WriteJournalArchive();
    // The battle bag's texts and item names; its pictures are archive 77.
    for (auto &[id, bank] : BattleBagBanks()) {
        banks.emplace(id, bank);
    }
    WriteBattleBagGraphics();
    // The contest studio's texts: its own, the accessories' and the backdrops' names.
    for (auto &[id, bank] : DressUpBanks()) {
        if (id == 385 || id == 386 || id == 388) {
            banks.emplace(id, bank);
        }
    }
    // The balls' icons: red over white.
    std::map<u32, std::pair<u16, u16>> icons;
    for (u32 ball = 1; ball <= kPlayLastBall; ball++) {
        icons[ball] = { Rgb15(28, 4, 4), Rgb15(31, 31, 31) };
    }
    WriteItemIconArchive(icons);
    for (auto &[id, bank] : StorageBoxBanks()) {
        banks.emplace(id, bank);
    }
    // The relearner's dialogue and labels (move names and texts are the
    // summary's) and its pictures.
    for (auto &[id, bank] : RelearnerMessageBanks()) {
        banks.emplace(id, bank);
    }
    WriteRelearnerGraphics();
    // The facility records' texts (bank 22 with the place names) and archive 123.
    for (auto &[id, bank] : FacilityRecordsBanks()) {
        banks.emplace(id, bank);
    }
    WriteFacilityRecordsArchive();
    // The treat case's texts and graphics.
    for (auto &[id, bank] : TreatCaseBanks()) {
        banks.emplace(id, bank);
    }
    WriteTreatCaseGraphics();
    // The feeding scene's texts and backdrop.
    for (auto &[id, bank] : FeedingSceneBanks()) {
        banks.emplace(id, bank);
    }
    WriteFeedingSceneArchive();
    // The phrase input's words, templates and labels (banks the tree has
    // already are kept).
    AddPhraseBanks(banks);
    // The hatching scene's nickname question, the kind's name in slot 0.
    Codes ask = GameChars("NAME THE ");
    for (const Codes &part : { Placeholder(0), GameChars("?") }) {
        ask.insert(ask.end(), part.begin(), part.end());
    }
    ask.push_back(0xFFFF);
    banks[EGG_HATCH_TEXT_BANK] = BuildMessageBank({ GameText("IT HATCHED"), ask, GameText("YES"), GameText("NO") },
        0x3571);
    // The trainer card's and the options screen's texts; their pictures
    // are archives 51 and 73.
    banks[kCardTextBank] = TrainerCardTextBank();
    banks[kOptionsTextBank] = OptionsTextBank();
    WriteTrainerCardArchive();
    WriteOptionsArchive();
    // The index's texts, for the index and the new entry after the catch.
    AddPlayIndexBanks(banks);
    AddWayDownBanks(banks);
    AddUndergroundDigBanks(banks);
    // The recorder: its graphics and banks 10 and 20.
    for (auto &[id, bank] : RecorderMessageBanks()) {
        banks.emplace(id, bank);
    }
    WriteRecorderGraphics();
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

BattleScriptBuilder PrintAndWait(u32 message)
{
    BattleScriptBuilder b;
    b.Op(kBtlPrintMessage, { message, 0 }).Op(kBtlWaitDisplay);
    return b;
}

// The escapes (3 got away: the message stays for its wait, the battle
// fades and goes back to the field with no outcome; 8 did not) and the
// ball thrown from the bag (11: the capture, waited for).
std::map<u32, Bytes> PlayEscapeAndBallScripts()
{
    BattleScriptBuilder escaped = PrintAndWait(kPlayEscapedMessage);
    escaped.Op(kBtlWait, { kPlayEscapeWaitFrames }).Op(kBtlFadeOutBattle).Op(kBtlWaitDisplay).Return();
    BattleScriptBuilder stayed = PrintAndWait(kPlayNoEscapeMessage);
    stayed.Return();
    BattleScriptBuilder ball;
    ball.Op(kBtlStartCaptureSequence, { 1 }).Op(kBtlWaitForEngineTask).Return();
    return { { 3, escaped.Build() }, { 8, stayed.Build() }, { 11, ball.Build() } };
}

// The player's switch (9): the switch marked and the party reply the
// command input took (still in the reply area) read as the creature to
// come in; the creature out called back and its gauge taken away, the
// chosen one sent out with its gauge.
std::map<u32, Bytes> PlaySwitchScripts()
{
    constexpr u32 kSwitching = 6;
    constexpr u32 kMarkSwitch = 1;
    BattleScriptBuilder b;
    b.Op(kBtlJumpIfCannotSwitch, { kSwitching, kMarkSwitch, "end" })
        .Op(kBtlWaitReplacements)
        .Op(kBtlWithdrawCreature, { kSwitching })
        .Op(kBtlWaitDisplay)
        .Op(kBtlHideHealthGauges, { kSwitching })
        .Op(kBtlWaitDisplay)
        .Op(kBtlSwitchInBattler, { kSwitching })
        .Op(kBtlSendOutCreature, { kSwitching })
        .Op(kBtlShowHealthGauges, { kSwitching })
        .Op(kBtlWaitDisplay)
        .Label("end")
        .Return();
    return { { 9, b.Build() } };
}

// The opening (0): the demonstration's, where a trainer battle first
// shows both parties' lineups on the upper screen while the trainers
// stand, then takes them away before the throws.
Bytes PlayOpeningScript()
{
    constexpr u32 kEveryone = 0;
    constexpr u32 kNear = 3;
    constexpr u32 kFar = 4;
    constexpr u32 kShowLineup = 189;
    constexpr u32 kHideLineup = 190;
    constexpr u32 kLoadLineupGraphics = 193;
    constexpr u32 kFreeLineupGraphics = 194;
    constexpr u32 kLineupFrames = 90;
    BattleScriptBuilder b;
    b.Op(kBtlStartBattleDisplay)
        .Op(kBtlIfVar, { kMaskClear, kBattleTypeVar, kTrainerBattleBit, "wild" })
        .Op(kBtlShowTrainers, { kEveryone })
        .Op(kBtlWaitDisplay)
        .Op(kLoadLineupGraphics)
        .Op(kBtlWaitDisplay)
        .Op(kShowLineup, { kNear })
        .Op(kShowLineup, { kFar })
        .Op(kBtlWaitDisplay)
        .Op(kBtlWait, { kLineupFrames })
        .Op(kHideLineup, { kNear })
        .Op(kHideLineup, { kFar })
        .Op(kBtlWaitDisplay)
        .Op(kFreeLineupGraphics)
        .Op(kBtlWaitDisplay)
        .Op(kBtlTrainerThrowBalls, { kEveryone, kDemoThrowMotion })
        .Op(kBtlSendOutCreature, { kFar })
        .Op(kBtlGoTo, { "near" })
        // The wild creature slides in on its platform beside the player's
        // trainer; only the player throws.
        .Label("wild")
        .Op(kBtlShowEncounterCreatures, { kFar })
        .Op(kBtlShowTrainers, { kNear })
        .Op(kBtlWaitDisplay)
        .Op(kBtlTrainerThrowBalls, { kNear, kDemoThrowMotion })
        .Label("near")
        .Op(kBtlSendOutCreature, { kNear })
        .Op(kBtlShowHealthGaugesStaggered, { kEveryone })
        .Op(kBtlPrintMessage, { kDemoOpeningMessage, 0 })
        .Op(kBtlWaitDisplay)
        .Return();
    return b.Build();
}

// The trainer's next creature comes in when one faints. With another
// creature able to fight, the player is first offered a switch (231): the
// switch question (prompt kind 0), whose answer changes nothing here (the
// road keeps its creature); with none, it just comes in (10). Either way it
// comes in with its gauge. A won battle pays the prize money, which the end
// message shows (4).
std::map<u32, Bytes> PlayTrainerScripts()
{
    constexpr u32 kSwitching = 6;
    constexpr u32 kAskYesNo = 175;
    constexpr u32 kWaitYesNoAnswer = 176;
    BattleScriptBuilder next;
    next.Op(kBtlRequestReplacements)
        .Op(kBtlWaitReplacements)
        .Op(kBtlFindBattlerToSwitch, { "found" })
        .Return()
        .Label("found")
        .Op(kBtlSwitchInBattler, { kSwitching })
        .Op(kBtlSendOutCreature, { kSwitching })
        .Op(kBtlShowHealthGauges, { kSwitching })
        .Op(kBtlWaitDisplay)
        .Return();
    BattleScriptBuilder offer;
    offer.Op(kBtlRequestReplacements)
        .Op(kBtlWaitReplacements)
        .Op(kBtlFindBattlerToSwitch, { "found" })
        .Return()
        .Label("found")
        .Op(kAskYesNo, { 0 })
        .Op(kWaitYesNoAnswer, { "answered", "answered" })
        .Label("answered")
        .Op(kBtlSwitchInBattler, { kSwitching })
        .Op(kBtlSendOutCreature, { kSwitching })
        .Op(kBtlShowHealthGauges, { kSwitching })
        .Op(kBtlWaitDisplay)
        .Return();
    // The defeated trainer slides back in first.
    constexpr u32 kFar = 4;
    BattleScriptBuilder won;
    won.Op(kBtlSlideTrainers, { kFar, 0 })
        .Op(kBtlWaitDisplay)
        .Op(kBtlAwardPrizeMoney)
        .Op(kBtlPrintMessage, { kDemoWonMessage, 4, 255 })
        .Op(kBtlWaitDisplay)
        .Op(kBtlFadeOutBattle)
        .Op(kBtlWaitDisplay)
        .Return();
    return { { 0, PlayOpeningScript() }, { 10, next.Build() }, { 231, offer.Build() }, { 4, won.Build() } };
}

// Trainer battles are fought on the demonstration's scripts (the move
// without a usable one of the creatures carries the whole hit); wild
// battles stay flow-only: the move counts the actions and sets the outcome
// to 1 (won) at the fifth, on turn 3 of a single battle.
void WritePlayBattleScripts()
{
    std::map<u32, Bytes> subs = PlayTrainerScripts();
    subs.merge(BattleDemoSubScripts());
    subs.merge(PlayEscapeAndBallScripts());
    subs.merge(PlaySwitchScripts());
    WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, StandardSubScripts(subs));
    const Bytes hit = BattleDemoMoveScript(false);
    std::vector<u32> hitWords(hit.size() / 4);
    std::memcpy(hitWords.data(), hit.data(), hitWords.size() * 4);
    BattleScriptBuilder move;
    move.Op(kBtlIfVar, { kMaskClear, kBattleTypeVar, kTrainerBattleBit, "flow" })
        .Words(hitWords)
        .Label("flow")
        .UpdateVar(7, kEndingActionVar, kEndingAction)
        .UpdateVar(8, kActionCounterVar, 1)
        .CompareVars(0, kActionCounterVar, kEndingActionVar, "end")
        .Return()
        .Label("end")
        .UpdateVar(7, kOutcomeVar, 1)
        .Return();
    WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE,
        { { kNoMoveMove, move.Build() }, { kGiftMoves[0], move.Build() }, { kGiftMoves[1], move.Build() } });
    WriteBattleScripts(BATTLE_SCRIPT_EFFECT_ARCHIVE, {});
}

// What the trainers' and creatures' entries draw: archive 27 again with
// the ground platforms beside the screens' members, the trainer pictures
// of the player's classes and the trainer's, and the pictures of every
// kind that fights.
void WritePlayBattleSprites()
{
    std::vector<std::vector<u8>> objects { std::vector<u8>(32, 1) };
    AddLevelUpPanelMembers(objects);
    AddPartyLineupMembers(objects);
    AddGaugeMembers(objects);
    AddPlatformMembers(objects);
    AddBattlerCopyMembers(objects);
    AddMenuCursorMembers(objects);
    AddTypeIconMembers(objects);
    // The balls of the send-outs and the catch are drawn.
    AddBallSpriteMembers(objects, { kMasterBallSprite, kStandardBallSprite });
    WriteDataFile(Archive_GetPath(kPlatformArchive), BuildArchive(objects));
    WriteTrainerPictureArchives(kPlayTrainerClass + 1);
    std::vector<u32> kinds { kPlayGiftKind, kPlaySecondGiftKind, kPlayEvolvedKind, kPlayTrainerKind };
    for (u32 i = 0; i < 12; i++) {
        kinds.push_back(kPlayGrassFirstKind + i);
    }
    WriteBattleCreaturePictures(kinds);
}

// The opening flash's two bursts (archive 29): the route's battles are
// fought on terrain 2 (battle background 3, no tile of its own), whose
// flash reads members 5 and 6.
void WritePlayOpeningParticles()
{
    WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE,
        { { 5, BurstParticleResource() }, { 6, BurstParticleResource(8, 16, 2 * FX_ONE) } });
}

} // namespace

FieldDataTree PlayFieldDataTree(bool watch)
{
    FieldDataTree tree = HomeFieldDataTree();
    MapHeaderRow other;
    other.matrixId = 2;
    MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = kHomeEvents;
    home.initScriptFileId = kHomeLevelScripts;
    home.placeNameId = 9;
    home.dayMusic = home.nightMusic = kPlayHomeMusic;
    home.bits = kOutdoorBits;
    MapHeaderRow route = home;
    route.eventDataId = kRouteEvents;
    route.scriptFileId = kRouteScripts;
    route.initScriptFileId = kRouteLevelScripts;
    route.messageBankId = kRouteBank;
    route.dayMusic = route.nightMusic = kPlayRouteMusic;
    route.encounterDataId = 0;
    route.placeNameId = kPlayRoutePlaceName;
    // The union room: of the route's place name, so that no banner shows.
    MapHeaderRow room = route;
    room.matrixId = kRoomMatrix;
    room.eventDataId = kRoomEvents;
    room.scriptFileId = kRoomScripts;
    room.initScriptFileId = kRoomLevelScripts;
    room.dayMusic = room.nightMusic = kRoomMusic;
    std::vector<std::pair<u32, MapHeaderRow>> rows { { kPlayHomeMap, home }, { kPlayRouteMap, route },
        { static_cast<u32>(LINK_ROOM_MAP), room }, { kPlayBattleRoomMap, BattleRoomRow(room) } };
    AddWayDownRows(rows, route, kHomeLevelScripts);
    tree.headerTable = BuildMapHeaderTable(other, rows);
    // One row of two cells: home, then the route; both at home's altitude.
    tree.matrices[1] = BuildMatrixMember({ 2, 1, "home",
        { static_cast<u16>(kPlayHomeMap), static_cast<u16>(kPlayRouteMap) }, { 1, 1 }, { 10, kRouteLand } });

    LandDataParts homeFloor = CheckeredFloor();
    homeFloor.heights = FlatHeightSection(8 * 4096);
    tree.landData.resize(kRouteLand + 1, BuildLandData(LandDataParts {}));
    tree.landData[10] = BuildLandData(homeFloor);
    LandDataParts routeFloor = CheckeredFloor(0x3BEE, 0x1DE7);
    routeFloor.heights = FlatHeightSection(8 * 4096);
    for (s32 x = kPlayGrassFirstX; x <= kPlayGrassLastX; ++x) {
        routeFloor.attributes[kPlayRowZ * 32 + (x - kPlayBorderX)] = kGrassBehaviour;
    }
    tree.landData[kRouteLand] = BuildLandData(routeFloor);
    if (tree.matrices.size() <= kRoomMatrix) {
        tree.matrices.resize(kRoomMatrix + 1);
    }
    tree.matrices[kRoomMatrix] = BuildMatrixMember({ 1, 1, "union", {}, {}, { static_cast<u16>(kRoomLand) } });
    LandDataParts roomFloor = CheckeredFloor();
    roomFloor.heights = FlatHeightSection(8 * 4096);
    roomFloor.attributes[kPlayUnionExitZ * 32 + kPlayUnionExitX] = kUnionExitBehaviour;
    tree.landData.push_back(BuildLandData(roomFloor));

    ZoneEvents routeEvents;
    ObjectRecord person { 1, 11, 0, 1, 1, static_cast<u16>(kPlayPersonX), static_cast<u16>(kPlayPersonZ) };
    ObjectRecord trainer { 2, 12, 0, static_cast<u16>(2999 + kPlayTrainerId), 1, static_cast<u16>(kPlayTrainerX),
        static_cast<u16>(kPlayTrainerZ) };
    trainer.trainerType = 1;
    trainer.sight = 3;
    ObjectRecord storagePc { 3, 11, 0, 4, 0, static_cast<u16>(kPlayStoragePcX), static_cast<u16>(kPlayStoragePcZ) };
    ObjectRecord tutor { 4, 11, 0, 5, 1, static_cast<u16>(kPlayTutorX), static_cast<u16>(kPlayTutorZ) };
    ObjectRecord clerk { 5, 11, 0, 6, 0, static_cast<u16>(kPlayClerkX), static_cast<u16>(kPlayClerkZ) };
    ObjectRecord cutscene { 7, 11, 0, 7, 0, static_cast<u16>(kPlayCutsceneX), static_cast<u16>(kPlayCutsceneZ) };
    ObjectRecord contestHost { 6, 11, 0, 8, 1, static_cast<u16>(kPlayContestHostX),
        static_cast<u16>(kPlayContestHostZ) };
    ObjectRecord linkTrade { 8, 11, 0, 9, 0, static_cast<u16>(kPlayLinkTradeX), static_cast<u16>(kPlayLinkTradeZ) };
    // The link reception's person.
    ObjectRecord reception { 9, 11, 0, 10, 0, static_cast<u16>(kPlayReceptionX), static_cast<u16>(kPlayReceptionZ) };
    // The drawing board's person.
    ObjectRecord drawing { 10, 11, 0, 11, 0, static_cast<u16>(kPlayDrawingX), static_cast<u16>(kPlayDrawingZ) };
    // The link services' counter.
    ObjectRecord counter { 11, 11, 0, 12, 0, static_cast<u16>(kPlayCounterX), static_cast<u16>(kPlayCounterZ) };
    // The union room's door person.
    ObjectRecord unionDoor { 12, 11, 0, 13, 1, static_cast<u16>(kPlayUnionDoorX), static_cast<u16>(kPlayUnionDoorZ) };
    routeEvents.objects = { person, trainer, storagePc, tutor, clerk, contestHost, cutscene, linkTrade, reception, drawing,
        counter, unionDoor };

    // The desks' row south of the road, facing up: the trade's host and
    // join desks, then the join desks of the battle room and the counter
    // (whose hosts stand on the road).
    const std::pair<s32, u16> desks[] = { { kPlayTradeHostDeskX, 15 }, { kPlayTradeJoinDeskX, 16 },
        { kPlayBattleRoomJoinDeskX, 17 }, { kPlayCounterJoinDeskX, 18 }, { kPlayPlazaDeskX, PlayPlazaCounterScript() } };
    for (u16 i = 0; i < 5; i++) {
        routeEvents.objects.push_back({ static_cast<u16>(20 + i), 11, 0, desks[i].second, 0,
            static_cast<u16>(desks[i].first), static_cast<u16>(kPlayDeskZ) });
    }
    // The union room's visitor, the owner of beacon slot 0, two tiles
    // above the arrival, in graphics no appearance has.
    ZoneEvents roomEvents;
    roomEvents.objects = { { 1, 0x3FF, 0, kPlayUnionFigureScript, 1, static_cast<u16>(kPlayUnionExitX),
        static_cast<u16>(kPlayUnionExitZ - 3) } };
    AddPlayBattleRoom(tree, routeEvents, kRoomLand);
    std::vector<u8> wayDownEvents = AddWayDown(tree, routeEvents, kRoomLand);
    AddUndergroundDigFloor(tree);
    tree.zoneEvents = { BuildZoneEvents({}), BuildZoneEvents({}), BuildZoneEvents(routeEvents), BuildZoneEvents(roomEvents),
        BattleRoomEvents() };
    tree.zoneEvents.push_back(std::move(wayDownEvents));

    PlaceMember(tree.scripts, kHomeLevelScripts, { 0, 0, 0, 0, 0 });
    PlaceMember(tree.scripts, kRouteScripts, RouteScripts(watch));
    PlaceMember(tree.scripts, kRouteLevelScripts, RouteLevelScripts());
    PlaceMember(tree.scripts, kRoomScripts, RoomScripts());
    PlaceMember(tree.scripts, kRoomLevelScripts, { LEVEL_SCRIPT_OBJECTS_READY, 1, 0, 0, 0, 0 });
    PlaceMember(tree.scripts, kStartMenuScriptFile, StartMenuPlayScripts());
    PlaceMember(tree.scripts, kTrainerScriptFile, TrainerScripts());
    tree.encounters = { EncounterTable() };
    return tree;
}

u16 PlayFacilityDoorScript()
{
    // The route's last script; the table's first word gives the count.
    const std::vector<u8> scripts = RouteScripts(true);
    const u32 first = static_cast<u32>(scripts[0]) | static_cast<u32>(scripts[1]) << 8
        | static_cast<u32>(scripts[2]) << 16 | static_cast<u32>(scripts[3]) << 24;
    // Facility B's reception and the plaza counter follow it.
    return static_cast<u16>((first + 4) / 4 - 2);
}

u16 PlayFacilityBReceptionScript()
{
    return static_cast<u16>(PlayFacilityDoorScript() + 1);
}

u16 PlayPlazaCounterScript()
{
    return static_cast<u16>(PlayFacilityDoorScript() + 2);
}

void WritePlayDataTree()
{
    WritePlayDataTreeWithWatch(false);
}

void WritePlayDataTreeWithWatch(bool watch)
{
    WriteTitleDataTree();
    WritePlayIndexArchives();
    // Before the battle's sprites, whose default animations stay.
    WriteStorageBoxArchive();
    WritePlayFontArchive();
    WriteFieldDataTree(PlayFieldDataTree(watch));
    WritePlayMessages();
    // The field's start menu icons with the underground's after them.
    WriteUndergroundMenuIconArchive();
    WritePartyMenuGraphics();
    WritePartyMenuSprites();
    WriteSummaryGraphics();
    WriteSummarySprites(false);
    SpeciesFields kinds;
    kinds.baseStats = { 50, 50, 50, 50, 50, 50 };
    kinds.growthRate = 1;
    kinds.expYield = kPlayExpYield;
    kinds.catchRate = 255;
    // The gift knows two moves from the start.
    WriteCreatureKindArchives(kinds, { { kPlayGiftKind, { { 1, kGiftMoves[0] }, { 1, kGiftMoves[1] } } },
                                         // What the tutor has to teach the evolved gift.
                                         { kPlayEvolvedKind, { { 1, kPlayTutorMove } } } });
    // The grass's kinds are quicker than the gift: running from them may fail.
    std::vector<Bytes> records(kCreatureDataSpecies, SpeciesRecord(kinds));
    SpeciesFields quick = kinds;
    quick.baseStats[3] = kPlayGrassSpeed;
    for (u32 i = 0; i < 12; i++) {
        records[kPlayGrassFirstKind + i] = SpeciesRecord(quick);
    }
    // The gift levels up once in the trainer battle (level 6 at 140, the
    // cube above and below) and then evolves into the next kind.
    SpeciesFields evolving = kinds;
    evolving.growthRate = 2;
    records[kPlayGiftKind] = SpeciesRecord(evolving);
    records[kPlayEvolvedKind] = SpeciesRecord(evolving);
    WriteGameArchive(2, records);
    std::array<u32, 101> cube {};
    for (u32 n = 0; n <= 100; n++) {
        cube[n] = n * n * n;
    }
    std::array<u32, 101> early = cube;
    early[6] = kPlayLevelSixExperience;
    WriteGameArchive(3, { GrowthCurve({}), GrowthCurve(cube), GrowthCurve(early) });
    std::vector<Bytes> evolutions(kCreatureDataSpecies, EvolutionMember({}));
    evolutions[kPlayGiftKind] = EvolutionMember({ { 4, 6, static_cast<u16>(kPlayEvolvedKind) } });
    WriteGameArchive(34, evolutions);
    WriteEvolutionSceneGraphics();
    // The hatching screen's egg, panels and bursts (its archive 118 also
    // gives the evolution scene its background).
    WriteEggHatchScreenFiles();
    // The story cutscene's models with short animations: the road stays short.
    WriteStoryCutsceneGraphics({ .frames = [](u32) { return 8; } });
    std::vector<Bytes> moves(470, MoveRecord({ .pp = 10 }));
    moves[0] = MoveRecord({});
    moves[kNoMoveMove] = MoveRecord({ .moveClass = 0, .power = kNoMovePower, .accuracy = 100, .pp = 10 });
    moves[kPlayImmuneMove] = MoveRecord({ .moveClass = 0, .power = kNoMovePower, .type = 7, .accuracy = 100, .pp = 10 });
    // Of a type the kinds neither share nor resist: they hit as hard as 165.
    for (u32 move : kGiftMoves) {
        moves[move] = MoveRecord({ .moveClass = 0, .power = kNoMovePower, .type = 2, .accuracy = 100, .pp = 10 });
    }
    WriteGameArchive(9, moves);
    WriteFacilityBData();
    // Trainer 2 is of a class that pays and brings two creatures, which
    // know move 165 and the move no kind can be hurt by (party kind 1:
    // with moves) and choose through the trainer AI; the others none.
    std::vector<Bytes> trainers(12, TrainerRecord({}));
    trainers[kPlayTrainerId] = TrainerRecord(
        { .partyKind = 1, .trainerClass = kPlayTrainerClass, .partySize = 2, .aiFlags = kPlayTrainerAiFlags });
    WriteGameArchive(TRAINER_ARCHIVE_DATA, trainers);
    std::vector<Bytes> parties(12, Bytes {});
    const TrainerMemberFields member { .level = static_cast<u16>(kPlayTrainerKindLevel),
        .species = static_cast<u16>(kPlayTrainerKind), .moves = { static_cast<u16>(kNoMoveMove), static_cast<u16>(kPlayImmuneMove), 0, 0 } };
    parties[kPlayTrainerId] = TrainerPartyMembers(1, { member, member });
    WriteGameArchive(TRAINER_ARCHIVE_PARTY, parties);
    WriteTrainerMessageTables({ { kPlayTrainerId, 0 } });
    // Item records: the balls in their pocket, the rest in the first.
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    std::vector<Bytes> items(members, ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS } }));
    for (u32 ball = 1; ball <= kPlayLastBall; ball++) {
        items[ItemTable_GetValue(ball, ITEM_TABLE_DATA_MEMBER)]
            = ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_BALLS }, { ITEM_PARAM_BATTLE_POCKET, 1 << 0 } });
    }
    items[ItemTable_GetValue(kPlayPotion, ITEM_TABLE_DATA_MEMBER)] = ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS },
        { ITEM_PARAM_FIELD_USE, 1 }, { ITEM_PARAM_CREATURE_USE, 1 }, { 38, 1 }, { ITEM_PARAM_HP_AMOUNT, 20 } });
    items[ItemTable_GetValue(kPlayTreatCaseItem, ITEM_TABLE_DATA_MEMBER)] = ItemRecord({ { ITEM_PARAM_POCKET,
        BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 }, { ITEM_PARAM_FIELD_USE, 9 } });
    // The explorer kit: a key item of field use 3 (the way down), for Y.
    items[ItemTable_GetValue(kPlayExplorerKit, ITEM_TABLE_DATA_MEMBER)] = ItemRecord({ { ITEM_PARAM_POCKET,
        BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 }, { ITEM_PARAM_FIELD_USE, 3 } });
    items[ItemTable_GetValue(kPlayRecorderItem, ITEM_TABLE_DATA_MEMBER)] = ItemRecord({ { ITEM_PARAM_POCKET,
        BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 }, { ITEM_PARAM_FIELD_USE, 23 } });
    WriteGameArchive(BATTLE_ITEM_ARCHIVE, items);
    // The regional index (archive 145): the gift, the grass's kinds and the
    // trainer's; a catch is scored by it.
    std::vector<u16> regional { static_cast<u16>(kPlayGiftKind), static_cast<u16>(kPlaySecondGiftKind) };
    for (u32 i = 0; i < 12; i++) {
        regional.push_back(static_cast<u16>(kPlayGrassFirstKind + i));
    }
    regional.push_back(static_cast<u16>(kPlayTrainerKind));
    WriteGameArchive(145, { RegionalIndexMember(regional) });
    // The clerk's trade (archive 115's record 0): the trainer's kind at
    // level 3 for whatever the player gives; the film's scenes (archive 93).
    WriteGameArchive(IN_GAME_TRADE_ARCHIVE, { PlayTradeRecord() });
    WriteArchiveMembers(Archive_GetPath(93), TradeSceneMembers());
    WriteGameArchive(54, TradeScreenGraphicsMembers());
    WriteDrawingBoardGraphics();
    // The strength icon the counter's link shows.
    WriteWirelessIconData();
    // The plaza screens' pictures and the plaza room's floor, in one archive
    // with the club's screen of the first login.
    std::vector<std::vector<u8>> club = ClubArchiveMembers();
    const std::vector<std::vector<u8>> connect = OnlineConnectMembers();
    std::copy(connect.begin(), connect.end(), club.begin());
    WriteDataFile(Archive_GetPath(kClubArchive), BuildArchive(club));
    WritePlayPlazaFloor();
    // The footprint board's pictures and 3D board (its paws are the index's).
    WriteDataFile(Archive_GetPath(kFootprintBoardArchive), BuildArchive(FootprintBoardMembers()));
    WritePlayBattleScripts();
    WriteBattleGraphicsArchives();
    // The command menu's screens and its labels' cells; the battle room's
    // link battle is fought on background 6.
    WriteMenuBackgrounds(7);
    WriteTextSpriteCellArchive();
    WritePlayBattleSprites();
    WritePlayOpeningParticles();
    // The animation of the moves the battles are fought with.
    WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { kNoMoveMove, FixtureMoveAnimScript() },
        { kGiftMoves[0], FixtureMoveAnimScript() }, { kGiftMoves[1], FixtureMoveAnimScript() } });
    WriteDataFile(SOUND_ARCHIVE_PATH, BuildSoundArchive(PlaySoundArchive()));
    // The contest studio: its archive 25, the lower screen's frames and the
    // alternate pictures of every kind the party may hold.
    WriteDressUpArchive();
    WriteTouchPanelArchive();
    // The contest's entrants, judges and their dress-up.
    WriteContestArchive(DefaultContestData(kPlayGiftKind));
    // The visual round's stage, curtain, judges' screen and hearts.
    WriteContestGraphicsArchives();
    std::vector<u32> dressed { kPlayGiftKind, kPlaySecondGiftKind, kPlayEvolvedKind, kPlayTradeKind };
    for (u32 i = 0; i < 12; i++) {
        dressed.push_back(kPlayGrassFirstKind + i);
    }
    WriteDressUpCreaturePictures(dressed);
    WriteWayDownGraphics();
    WriteUndergroundDigGraphics();
    // The underground lists' scroll arrows (the default animations kept).
    WriteDataFile(Archive_GetPath(SCROLL_ARROWS_ARCHIVE), BuildArchive(ScrollArrowMembers()));
}

} // namespace test
