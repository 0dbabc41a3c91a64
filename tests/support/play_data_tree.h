#pragma once
// The data tree of the play-through: the title data tree (title_data_tree.h)
// grown into a small world that the real program can be played on. Home
// (map 415) and the route east of it (map 412) share matrix 1, two cells of
// one row, so the player walks from one into the other across the border at
// x = 32. Everything lies on row z = 6 east of home's start (4, 6):
// - the border at x = 32: the route has another place name (5), music and
//   its own level scripts, each counting its runs (map entered:
//   kPlayEnteredVar; objects ready, its set-up: kPlaySetUpVar);
// - a person at (40, 5) facing down: talking shows kPlayPersonText, then
//   gives two creatures (kinds kPlayGiftKind and kPlaySecondGiftKind, level
//   kPlayGiftLevel) the first time (flag kPlayGiftFlag), which shows the
//   start menu's party entry, with the bag (its flag), the creature index
//   and kPlayGiftBalls balls of item kPlayGiftBall (in the tree with the
//   watch also the watch, command 305, with applets kPlayWatchApplet, the
//   step counter, and kPlayWatchSecondApplet, the analog clock, registered
//   by command 307);
// - a trainer (id kPlayTrainerId) at (48, 3) facing down, sight 3: stepping
//   onto (48, 6) starts the encounter script, which walks it up, plays its
//   music, says kPlayTrainerText (its message of kind 0, from the trainer
//   message tables), fights (the battle application; two creatures, kind
//   kPlayTrainerKind at level kPlayTrainerKindLevel, the second sent in
//   when the first faints, after the switch question, prompt kind 0, that
//   sub-script 231 asks while the player has another creature to send (10
//   sends it in without asking); the win pays kPlayTrainerPrize) and sets its
//   defeated flag; its creatures know move 165 and, in their second slot,
//   move kPlayImmuneMove of type 7, which every kind (type 0) is immune
//   to: the trainer AI program, run with the trainer data's AI flags
//   kPlayTrainerAiFlags, keeps to move 165;
// - battle scripts (archives 0, 1, 30): the wild creatures have no usable
//   moves and fight with move 165 (physical, power 100); the gift knows
//   moves 33 and 1 (10 PP, fought as 165, of type 2, which no kind shares
//   or resists, so they hit as hard); a trainer battle
//   is fought on the demonstration's scripts (battle_demo_data.h) until a
//   creature faints, its opening first showing both parties' lineups; a
//   wild battle opens with the wild creature sliding in beside the
//   player's trainer, is flow only and takes turns to result
//   1 (won) on turn 3, the move counting the actions in variable 9; the
//   player may run from it (sub-script 3 prints kPlayEscapedMessage and
//   the battle ends with no outcome, 8 prints kPlayNoEscapeMessage) or
//   throw a ball from the bag (sub-script 11 starts the capture and waits);
//   a switch (sub-script 9) calls the creature back and sends the chosen
//   one out, each with its gauge;
// - item records (archive 15): items 1-kPlayLastBall in the balls' pocket
//   and the battle bag's ball pocket; the battle bag's pictures (archive
//   77) and texts, and the balls' icons (archive 16; battle_bag_data.h);
//   kPlayPotion restores 20 HP of a creature (field use 1);
// - the regional index (archive 145): the gifts, the grass's kinds, the
//   trainer's kind;
// - the gift grows on a curve of its own (the cube, but level 6 at
//   kPlayLevelSixExperience), so the trainer battle levels it to 6, and
//   evolves by level 6 into kPlayEvolvedKind (archive 34, a picture like
//   the gift's) at the battle's end; the evolution scene's background and particles
//   (evolution_scene_data.h) and bank 368's entries 915, 918 and 919;
// - every kind yields kPlayExpYield experience and has catch rate 255; the
//   grass's kinds have speed kPlayGrassSpeed (the others 50);
// - the level-up window's and panel's words (bank 368, entries 944-949:
//   the nickname and level, each stat's name, gain and value) and the
//   stats' names (bank 551);
// - the battles' background, platforms and message box (battle_screen_data.h),
//   battle background 3; the command menu's screens (menu_screen_archive.h),
//   its captions in bank 368, its cursor frame and ball rows
//   (menu_sprite_data.h) and the text sprites' cells; the platform
//   sprites, trainer pictures (classes 0-kPlayTrainerClass) and the
//   fighting kinds' creature pictures (battle_graphics_data.h); the battle messages (bank 368, with the gauges'
//   name entry 964), the moves' use messages (bank 0), names for the
//   route's kinds and the number font the gauges draw digits with;
// - the animation of move 165 and of the gift's moves (archive 8): the
//   fixture move's script (anim_script_builder.h);
// - the opening flash's two bursts of particles (archive 29 members 5
//   and 6: the route's battles are fought on terrain 2);
// - grass from x = 52 to 62, encounter rate 100, kinds 10-21;
// - the start menu's save script, which saves and answers the menu;
// - the creature index the start menu opens: its screens, tables (the
//   name groups by the kind's number's remainder by 9), footprints and
//   texts (index_screen_data.h), with the route's kind names;
// - a storage PC at (kPlayStoragePcX, kPlayStoragePcZ), below the road
//   past the trainer: its script closes the map, opens the storage box
//   in the move mode and then in the item mode, reopens the map and counts the visits
//   (kPlayBoxVisitVar); the box's graphics and texts (storage_box_data.h);
// - a tutor at (kPlayTutorX, kPlayTutorZ) facing down: its script closes the
//   map, runs the move relearner for the party slot in kPlayTutorSlotVar
//   (the evolved gift may relearn kPlayTutorMove), keeps the result in
//   kPlayTutorResultVar, reopens the map, hatches a ready egg of the party
//   and counts the talks (kPlayTutorVisitVar);
// - a clerk at (kPlayClerkX, kPlayClerkZ) below the road, facing up: its
//   script opens the badge shop, then the seal shop (list 0), then the
//   ball-capsule editor, then closes the map, shows the facility records
//   (mode 0, kind kPlayRecordsKind; bank 22, archive 123), reopens the map,
//   asks for two words on the phrase input (it closes and reopens the map;
//   kPlayPhraseEnteredVar, kPlayPhraseWord1Var, kPlayPhraseWord2Var; the
//   word, template and label texts of phrase_word_data.h), then
//   trades the party's creature in kPlayTradeSlot for one of kind
//   kPlayTradeKind (the trade film over the closed map; archive 93, banks
//   350 and 370) and counts the visits (kPlayClerkVisitVar);
// - a person at (kPlayCutsceneX, kPlayCutsceneZ) below the road, facing up:
//   its script plays the story cutscene (command 763; archive 172 and bank
//   234 of story_cutscene_data.h, short animations) and counts the talks
//   (kPlayCutsceneVar).
// - a contest host at (kPlayContestHostX, kPlayContestHostZ) facing down:
//   its script (8) creates an unlinked rank-0 contest for the party's first
//   creature with entrants and judges drawn from archive 90
//   (contest_data.h's default rows of the gift's kind; banks 204, 205, 207
//   and 535), runs it (the timed studio over the closed map; archive 25,
//   banks 385, 386 and 388, the alternate pictures; then the visual round
//   over archives 45 and 46 (contest_graphics.h) and the other rounds), keeps
//   the place in kPlayContestPlaceVar and the winner's script index in
//   kPlayContestWinnerVar, names the winner in a message (A closes it),
//   stores the results and counts the visits (kPlayContestVisitVar).
// - a person at (kPlayLinkTradeX, kPlayLinkTradeZ) below the road, facing
//   up: its script (9) runs the link trade (command 174; archive 54 and
//   bank 354 of trade_screen_data.h), reopens the map and counts the talks
//   (kPlayLinkTradeVar).
// - a person at (kPlayDrawingX, kPlayDrawingZ) below the road, facing up:
//   its script (10) opens the drawing board over the closed map (command
//   172; archive 78 and bank 425 of drawing_board_data.h), opens the map
//   again and counts the talks (kPlayDrawingVar).
// - the link services' counter at (kPlayCounterX, kPlayCounterZ) below the
//   road, facing up: its script (12) links as host, meets at a sync point,
//   registers new friends (bank 675 of friend_registration_data.h) and ends
//   the link; the strength icon's files are in the tree.
// - the union room's door person at (kPlayUnionDoorX, kPlayUnionDoorZ): its
//   script (13) enters the union room (command 339), a map of one block with
//   a visitor's figure and an exit tile. Talking to the figure of another
//   copy runs the union room's talk (union_room_scripts.h: script 2, and 5
//   in the one talked to): linked, both swap trainer cards, then the talk
//   ends (kUnionStep 1).
// - the battle room's person at (kPlayBattleRoomX, kPlayBattleRoomZ) above
//   the road, facing down: its script (14) counts the talks and hosts the
//   reception of a two-player battle (service 1); linked (result 2) it
//   takes the player into the battle room (command 515; map
//   kPlayBattleRoomMap, one block, arrival (kPlayBattleRoomArrivalX,
//   kPlayBattleRoomSeatZ) facing right, two tiles left of the right-hand
//   seat), otherwise it ends the link. The room's set-up counts its
//   openings and starts the room's link (337) each time; its keeper (local
//   id 1, at (kPlayBattleRoomKeeperX, kPlayBattleRoomKeeperZ) facing up,
//   below the tile left of the right-hand seat) ends the link (336), counts
//   the leaves and takes the player back to the road.
// - the link desks on row kPlayDeskZ south of the road, facing up (the
//   player stands a tile above, facing down): the trade's host desk (15)
//   and join desk (16) open the reception of service 0 as its host or as a
//   joining player; linked, they run the trade screen (command 174) over
//   the closed map, open it again and count the trades
//   (kPlayTradeDeskTradedVar); the link ends in order either way. The join
//   desks of the battle room (17) and of the services' counter (18) run
//   the scripts of their hosts on the road, joining instead of hosting.
// - the way down's guide at (kPlayWayDownGuideX, kPlayWayDownGuideZ) south
//   of the road, facing up: its script (19) gives the explorer kit
//   (kPlayExplorerKit, a key item of field use 3) and warps the player to
//   (kPlayWayDownX, kPlayWayDownZ) facing up on the way down's field (map
//   kPlayWayDownMap, of the world matrix, 2 x 7 blocks, so that the kit
//   may take the player down there), whose person above the arrival warps
//   the player back to the road at (kPlayBattleRoomX, kPlayRowZ); the
//   underground (map kPlayUndergroundMap, 16 x 16 blocks), the kit's
//   question (bank 221), the save script 2005 of the start menu's file,
//   the radar's pictures (archive 28), the trip's figure (archive 177) and
//   the news (bank 634, the arrival: 91); the underground's floor a
//   pillar of wall on every tile 2 past a multiple of 4 in x and z (dig
//   sites all over, each reachable), the dig's words in bank 634 and the
//   items' names (bank 629), the dig screen's art (archives 52, 55, 64 and
//   50, underground_dig_data.h);
// - the plaza counter's desk at (kPlayPlazaDeskX, kPlayDeskZ), facing up:
//   its script (PlayPlazaCounterScript, the route's last) runs the lobby
//   visit (command 759, asking first: kPlayPlazaSkipVar 0; a player
//   without an online profile first registers at the club, command 179,
//   kPlayPlazaProfileVar; the club's screen from club_room_data.h), notes whether
//   the rest since it is over (803: kPlayPlazaRestVar) and counts the
//   visits (kPlayPlazaVisitVar); the screens' pictures (archive 92) and
//   banks 653, 674 and 695 (lobby_screen_data.h); in the plaza room
//   footprint board A's entrance left of the walk (plaza_play_data.h), the
//   board's archive 187 and bank 650 (footprint_board_archive.h);
// - the trainer card's and the options screen's pictures and texts
//   (trainer_card_data.h, options_screen_data.h);
// Music: home 1001, the route 1002, everything from 1000 to 1299 present,
// a phrase of notes on bank 0's square wave, over and over (the fanfares
// 1150-1189 once);
// the command menu's cursor sound 1500.
// Creature kinds all share one record (creature_data_tree.h).
//
// Sources: play_data_tree.cpp; tools/write_data_tree.cpp is the test tool
// that writes this tree into a directory for the real program.
#include "support/map_data_builder.h"
#include "zul/types.h"

#include <string>

namespace test {

inline constexpr u32 kPlayHomeMap = 415;
inline constexpr u32 kPlayRouteMap = 412;
inline constexpr s32 kPlayBorderX = 32;
inline constexpr s32 kPlayRowZ = 6;
inline constexpr u16 kPlayHomeMusic = 1001;
inline constexpr u16 kPlayRouteMusic = 1002;
inline constexpr u16 kPlayRoutePlaceName = 5;
inline constexpr s32 kPlayPersonX = 40;
inline constexpr s32 kPlayPersonZ = 5;
inline constexpr s32 kPlayTrainerX = 48;
inline constexpr s32 kPlayTrainerZ = 3;
inline constexpr u16 kPlayTrainerId = 2;
inline constexpr u32 kPlayTrainerKind = 30;
inline constexpr u32 kPlayTrainerKindLevel = 3;
// Its class pays 4 a level: the prize is 4 x the last creature's level x 4.
inline constexpr u32 kPlayTrainerClass = 2;
inline constexpr u32 kPlayTrainerPrize = 4 * kPlayTrainerKindLevel * 4;
inline constexpr u32 kPlayTrainerAiFlags = 0x7;
inline constexpr u32 kPlayImmuneMove = 247;
inline constexpr s32 kPlayGrassFirstX = 52;
inline constexpr s32 kPlayGrassLastX = 62;
inline constexpr u32 kPlayGrassFirstKind = 10;
inline constexpr u32 kPlayGiftKind = 390;
inline constexpr u32 kPlayGiftLevel = 5;
inline constexpr u32 kPlaySecondGiftKind = 393;
inline constexpr u32 kPlayEvolvedKind = 392;
inline constexpr u32 kPlayLevelSixExperience = 140;
inline constexpr u16 kPlayGiftFlag = 720;
inline constexpr u16 kPlayGiftBall = 1;
inline constexpr u16 kPlayGiftBalls = 5;
inline constexpr u16 kPlayWatchApplet = 3;
inline constexpr u16 kPlayWatchSecondApplet = 11;
inline constexpr u16 kPlayEnteredVar = 0x4060;
inline constexpr u16 kPlayTrainerWonVar = 0x4061;
inline constexpr u16 kPlaySavedVar = 0x4062;
inline constexpr u16 kPlaySetUpVar = 0x4063;
inline constexpr u32 kPlayExpYield = 40;
inline constexpr u32 kPlayLastBall = 15;
// Heals 20 HP, used on a creature from the bag.
inline constexpr u32 kPlayPotion = 17;
// The treat case, a key item of field use 9, registered to Y for its stage.
inline constexpr u16 kPlayTreatCaseItem = 440;
inline constexpr u8 kPlayGrassSpeed = 200;
inline constexpr u32 kPlayEscapedMessage = 40;
// The script's wait after the escape's message is out, before the fade, in
// controller passes (two a frame).
inline constexpr u32 kPlayEscapeWaitFrames = 60;
inline constexpr u32 kPlayNoEscapeMessage = 41;
inline constexpr s32 kPlayStoragePcX = 50;
inline constexpr s32 kPlayStoragePcZ = 7;
inline constexpr u16 kPlayBoxVisitVar = 0x4064;
inline constexpr s32 kPlayTutorX = 57;
inline constexpr s32 kPlayTutorZ = 5;
inline constexpr u16 kPlayTutorSlotVar = 0x4065;
inline constexpr u16 kPlayTutorResultVar = 0x4066;
inline constexpr u16 kPlayTutorVisitVar = 0x4067;
inline constexpr u32 kPlayTutorMove = 45;
inline constexpr s32 kPlayClerkX = 57;
inline constexpr s32 kPlayClerkZ = 7;
inline constexpr u16 kPlayClerkVisitVar = 0x4068;
inline constexpr u16 kPlayPhraseEnteredVar = 0x4069;
inline constexpr u16 kPlayPhraseWord1Var = 0x406A;
inline constexpr u16 kPlayPhraseWord2Var = 0x406B;
// The story cutscene's person.
inline constexpr s32 kPlayCutsceneX = 36;
inline constexpr s32 kPlayCutsceneZ = 7;
inline constexpr u16 kPlayCutsceneVar = 0x40A0;
// The link trade's person below the road, facing up: its script (9) runs
// command 174 and reopens the map, counting the visits.
inline constexpr s32 kPlayLinkTradeX = 42;
inline constexpr s32 kPlayLinkTradeZ = 7;
inline constexpr u16 kPlayLinkTradeVar = 0x40B0;
// The link reception's person below the road, facing up: its script (10)
// hosts the reception (service 0), keeps the result, ends the link
// (command 336) and counts the visit.
inline constexpr s32 kPlayReceptionX = 46;
inline constexpr s32 kPlayReceptionZ = 7;
inline constexpr u16 kPlayReceptionResultVar = 0x40B8;
inline constexpr u16 kPlayReceptionVisitVar = 0x40B9;
// The drawing board's person below the road, facing up.
inline constexpr s32 kPlayDrawingX = 39;
inline constexpr s32 kPlayDrawingZ = 7;
inline constexpr u16 kPlayDrawingVar = 0x40C8;
// The link services' counter below the road, facing up: its script (12)
// hosts the reception (service 0) and keeps the result; linked, it meets
// the partner at sync point kPlayCounterSync (then sets the met var),
// registers the new friend (command 162) and keeps the roster's count;
// then it ends the link (command 336) and counts the visit.
inline constexpr s32 kPlayCounterX = 34;
inline constexpr s32 kPlayCounterZ = 7;
inline constexpr u16 kPlayCounterResultVar = 0x40C4;
inline constexpr u16 kPlayCounterMetVar = 0x40C5;
inline constexpr u16 kPlayCounterFriendsVar = 0x40C6;
inline constexpr u16 kPlayCounterVisitVar = 0x40C7;
inline constexpr u16 kPlayCounterSync = 5;
// The union room's door person above the road, facing down: its script (13)
// counts the talks and takes the player into the union room (map 466,
// arrival (8, 14)), whose set-up counts its openings; a visitor's figure
// (local id 1) stands two tiles above the arrival, the exit tile (behaviour
// 0x67) one below it.
inline constexpr s32 kPlayUnionDoorX = 46;
inline constexpr s32 kPlayUnionDoorZ = 5;
inline constexpr u16 kPlayUnionVisitVar = 0x40C0;
inline constexpr u16 kPlayUnionSetUpVar = 0x40C1;
inline constexpr u16 kPlayUnionFigureScript = 2;
inline constexpr s32 kPlayUnionExitX = 8;
inline constexpr s32 kPlayUnionExitZ = 15;
inline constexpr s32 kPlayBattleRoomX = 38;
inline constexpr s32 kPlayBattleRoomZ = 5;
inline constexpr u16 kPlayBattleRoomResultVar = 0x40BC;
inline constexpr u16 kPlayBattleRoomVisitVar = 0x40BD;
inline constexpr u16 kPlayBattleRoomSetUpVar = 0x40BE;
inline constexpr u16 kPlayBattleRoomLeftVar = 0x40BF;
inline constexpr u32 kPlayBattleRoomMap = 467;
inline constexpr u32 kPlayBattleRoomService = 1;
inline constexpr u32 kPlayWayDownMap = 413;
inline constexpr u32 kPlayUndergroundMap = 2;
inline constexpr s32 kPlayWayDownX = 40;
inline constexpr s32 kPlayWayDownZ = 200;
inline constexpr s32 kPlayWayDownGuideX = 37;
inline constexpr s32 kPlayWayDownGuideZ = 16;
inline constexpr u16 kPlayExplorerKit = 428;
// The battle room's video item is the recorder: field use 23, for Y.
inline constexpr u16 kPlayRecorderItem = 465;
// The table's seats of two players are (4, 7) and (11, 7).
inline constexpr s32 kPlayBattleRoomSeatZ = 7;
inline constexpr s32 kPlayBattleRoomArrivalX = 9;
inline constexpr s32 kPlayBattleRoomKeeperX = 10;
inline constexpr s32 kPlayBattleRoomKeeperZ = 8;
// The link desks' row and places.
inline constexpr s32 kPlayDeskZ = 18;
inline constexpr s32 kPlayTradeHostDeskX = 44;
inline constexpr s32 kPlayTradeJoinDeskX = 45;
inline constexpr s32 kPlayBattleRoomJoinDeskX = 38;
inline constexpr s32 kPlayCounterJoinDeskX = 35;
inline constexpr u16 kPlayTradeDeskVisitVar = 0x40D0;
inline constexpr u16 kPlayTradeDeskResultVar = 0x40D1;
inline constexpr u16 kPlayTradeDeskTradedVar = 0x40D2;
inline constexpr s32 kPlayPlazaDeskX = 47;
inline constexpr u16 kPlayPlazaSkipVar = 0x40DA;
inline constexpr u16 kPlayPlazaRestVar = 0x40DB;
inline constexpr u16 kPlayPlazaVisitVar = 0x40DC;
inline constexpr u16 kPlayPlazaProfileVar = 0x40DD;
inline constexpr s32 kPlayContestHostX = 44;
inline constexpr s32 kPlayContestHostZ = 5;
inline constexpr u16 kPlayContestPlaceVar = 0x4098;
inline constexpr u16 kPlayContestVisitVar = 0x4099;
inline constexpr u16 kPlayContestWinnerVar = 0x409A;
// The clerk's trade: the party slot given and the kind received.
inline constexpr u16 kPlayTradeSlot = 3;
inline constexpr u32 kPlayTradeKind = 30;
// The records' kind with the facility rank.
inline constexpr u16 kPlayRecordsKind = 2;
// The battle facility's door at x kPlayFacilityX on the road, no figure
// (so that no picture of the road changes): the route's last script
// (PlayFacilityDoorScript) opens the complex's room 1 (command 708), whose
// script prints kPlayFacilityText, asks yes/no into saved variable
// kPlayFacilityAnswerVar and ends; then it counts the visit in
// kPlayFacilityVar.
inline constexpr s32 kPlayFacilityX = 41;
inline constexpr u16 kPlayFacilityVar = 0x40D8;
inline constexpr u16 kPlayFacilityAnswerVar = 0x4020;
inline constexpr const char *kPlayFacilityText = "WELCOME IN";

inline constexpr const char *kPlayPersonText = "HelloThere";
inline constexpr const char *kPlayTrainerText = "YouThereFightMe";

FieldDataTree PlayFieldDataTree(bool watch = false);
// The whole tree into the working directory.
void WritePlayDataTree();
u16 PlayFacilityDoorScript();

// Facility B's reception, started beside the door (PlayFacilityBReceptionScript,
// the route's last script): it opens the hall (room kPlayFacilityBRoom),
// whose script makes a challenge of mode 0 at level 50, takes rentals 0-2,
// prints the first trainer's intro (kPlayFacilityBIntroText, a button),
// runs the battle (its outcome into kPlayFacilityBWonVar), counts the
// streak, draws the next opponent, swaps nothing, keeps the round and saves
// the game (115); then it counts the visit in kPlayFacilityBVar. Trainers
// and sets (archives 178 and 179) are of the route's pictured grass kinds:
// every set fights with move 165 in its first slot and has the move no
// kind is hurt by in the other three.
inline constexpr u8 kPlayFacilityBRoom = 3;
inline constexpr u32 kPlayFacilityBHallScript = 1;
inline constexpr u32 kPlayFacilityBHallBank = 365;
inline constexpr u32 kPlayFacilityBIntroBank = 614;
inline constexpr u32 kPlayFacilityBNameBank = 21;
inline constexpr const char *kPlayFacilityBIntroText = "LET US BATTLE!";
inline constexpr u16 kPlayFacilityBVar = 0x40D9;
// 1 when the hall's battle was won (104), kept in the save.
inline constexpr u16 kPlayFacilityBWonVar = 0x4021;
inline constexpr u32 kPlayFacilityBTrainers = 311;
inline constexpr u32 kPlayFacilityBSets = 951;
inline constexpr u32 kPlayFacilityBKinds = 12;
u16 PlayFacilityBReceptionScript();
// The plaza counter's desk script, after facility B's reception.
u16 PlayPlazaCounterScript();

// The same tree; with watch, the person gives the watch too.
void WritePlayDataTreeWithWatch(bool watch);

} // namespace test
