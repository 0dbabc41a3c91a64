/*
 * Answers a script's questions about where the game stands, each given as a name with up to two
 * numbers or a direction. PortPlay_Condition splits the text into words and Answer matches the
 * name against a chain of conditions, which read the live game state through small helpers that
 * return null or false when a screen is absent. What is kept between calls sits in sBoardSeen,
 * where WatchBoard latches short-lived board events for later conditions and for PrintBoard. To
 * catch those events, a script has to ask "frame" on every frame.
 */
#include "port/port_play.h"

#include "game/field/menu/start_menu.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/link_reception.h"
#include "game/link/union/union_room_visitors.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/online_club/club_match_app.h"
#include "game/plaza_footprint/footprint_board.h"
#include "game/plaza_footprint/footprint_field.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_app.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The start menu's state while it waits for the player's choice.
constexpr u16 kStartMenuChoosing = 1;

// Recognises the process by its main step function. The wipe must be over as well, so a screen
// that is still fading in does not count yet.
bool Showing(const ProcessTemplate &screen)
{
    const Process *process = Main_GetCurrentProcess();
    return process != nullptr && process->steps.main == screen.main && process->state == PROCESS_STATE_MAIN
        && ScreenWipe_IsDone() != 0;
}

// Passes null through, so callers can hand in FieldSystem_GetCurrent() unchecked.
PlayerAvatar *Avatar(FieldSystem *field)
{
    return field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
}

// True once the player could take a step: an active map, no field task, no wipe and a free avatar.
// The null test on the field comes first because the later calls use it.
bool FieldOpen()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field)
        && ScreenWipe_IsDone() != 0 && Avatar(field) != nullptr && PlayerAvatar_IsFree(Avatar(field));
}

const StartMenu *Menu()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    // Tasks are linked to their parents, so the start menu is found even while a task it called
    // sits on top. env is cast after the function matches, since its type depends on the task.
    for (FieldTask *task = field != nullptr ? field->task : nullptr; task != nullptr; task = task->parent) {
        if (task->function == StartMenu_RunTask) {
            return static_cast<const StartMenu *>(task->env);
        }
    }
    return nullptr;
}

// The application the field runs over itself, if any.
const Process *FieldChild(const FieldSystem *field)
{
    return field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
}

// The child's data is taken as a TradeScreen just when its main function is the trade screen's, so
// that test guards the cast.
const TradeScreen *Trade()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    const Process *child = FieldChild(field);
    if (child == nullptr || child->steps.main != TradeScreen_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<const TradeScreen *>(child->data);
}

// Base 0 lets a script write decimal, hex or octal: "16" and "0x10" both give 16, and "010" gives
// 8. The whole word must be used up, so "12a" is refused; the empty word needs its own test
// because strtol stops at its terminator too.
bool Number(const std::string &word, long *value)
{
    char *end = nullptr;
    *value = std::strtol(word.c_str(), &end, 0);
    return !word.empty() && *end == '\0';
}

// The order of the names is the numbering that "facing" compares with PlayerAvatar_GetDirection:
// up 0, down 1, left 2, right 3. Any other word gives -1.
int Direction(const std::string &word)
{
    const char *const names[] = { "up", "down", "left", "right" };
    for (int i = 0; i < 4; i++) {
        if (word == names[i]) {
            return i;
        }
    }
    return -1;
}

// The lobby's entry or leave screen, whichever shows.
bool LobbyScreen(LobbyScreenView *view)
{
    return LobbyEntry_GetView(view) != 0 || LobbyLeave_GetView(view) != 0;
}

// The plaza visit the field runs: its sub-application manager, or null.
const LobbySubAppManager *Lobby()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    Process *child = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
    return child != nullptr ? LobbyApp_GetManager(child) : nullptr;
}

// Null unless the plaza itself is the current sub-application, which the cast of its process data
// to PlazaRoomWork relies on. Room, people and player are each checked on the way.
PlazaPerson *OwnPlazaPerson()
{
    const LobbySubAppManager *manager = Lobby();
    if (manager == nullptr || manager->current != LOBBY_SUBAPP_PLAZA || manager->process == nullptr) {
        return nullptr;
    }
    auto *room = static_cast<PlazaRoomWork *>(Process_GetData(manager->process));
    PlazaPeople *people = room != nullptr ? PlazaRoom_GetPeople(room) : nullptr;
    return people != nullptr ? PlazaPeople_GetPlayer(people) : nullptr;
}

// The plaza room's player walks on its own keys, no menu or question open.
bool PlazaFree()
{
    const PlazaPerson *own = OwnPlazaPerson();
    return own != nullptr && PlazaPerson_GetRoutine(own) == PLAZA_ROUTINE_PLAYER_KEYS && PlazaCalls_IsMenuOpen() == 0
        && PlazaCalls_IsYesNoOpen() == 0;
}

// The room's last message, as bank and entry.
bool PlazaSaid(long bank, long entry)
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    // An empty list has no last message, and a count above the array's size would index past it.
    // The bank is checked too, as it is an index into PLAZA_MESSAGE_BANKS, while the script names
    // the bank number stored there.
    if (count == 0 || count > PLAZA_SHOWN_MESSAGES_KEPT || shown[count - 1].bank >= PLAZA_MESSAGE_BANK_COUNT) {
        return false;
    }
    return PLAZA_MESSAGE_BANKS[shown[count - 1].bank] == bank && shown[count - 1].entry == entry;
}

// What board A or B saw while the script watched: the flash and an effect
// pass in a few frames, so they are latched on the per-frame `frame`.
struct BoardSeen {
    bool flashed;
    u32 effect;
    u16 kinds[FOOTPRINT_PLAYERS]; // the stamps' kinds, each once
    u32 kindCount;
};
// No condition clears this, so a flash, an effect or a kind seen once goes on being reported, also
// after the board has closed.
BoardSeen sBoardSeen {};

// Adds what the running board shows at this moment to sBoardSeen, and leaves it as it is without a
// board.
void WatchBoard()
{
    const FootprintBoard *board = FootprintBoard_GetRunning();
    if (board == nullptr) {
        return;
    }
    for (const FootprintStamp *stamp : board->field.stamps) {
        if (stamp == nullptr) {
            continue;
        }
        bool known = false;
        for (u32 i = 0; i < sBoardSeen.kindCount; i++) {
            known = known || sBoardSeen.kinds[i] == stamp->record.kind;
        }
        // Stamps of kinds 4, 4 and 9 are kept as 4, 9. The size test keeps the write inside kinds;
        // once it is full, new kinds are dropped.
        if (!known && sBoardSeen.kindCount < FOOTPRINT_PLAYERS) {
            sBoardSeen.kinds[sBoardSeen.kindCount++] = stamp->record.kind;
        }
    }
    sBoardSeen.flashed = sBoardSeen.flashed || board->field.flash.level != 0;
    // A zero is not stored, so the number of the last effect outlives the effect itself.
    // "footprint-effect-over" depends on that.
    if (board->field.runningEffect != 0) {
        sBoardSeen.effect = board->field.runningEffect;
    }
}

u32 BoardPlayers(const FootprintBoard *board)
{
    u32 players = 0;
    // A negative user marks an empty slot.
    for (s32 user : board->slotUsers) {
        players += user >= 0 ? 1 : 0;
    }
    return players;
}

u32 BoardPlatesWithStamps(const FootprintBoard *board)
{
    u32 plates = 0;
    for (u32 slot = 0; slot < FOOTPRINT_PLAYERS; slot++) {
        // stampShown alone is not enough: the slot must also have a user.
        plates += board->slotUsers[slot] >= 0 && board->stampShown[slot] != 0 ? 1 : 0;
    }
    return plates;
}

// One line of what the board shows: its stamps, the players in its slots,
// each plate's last stamp (own first), the kinds of the stamps seen on it,
// the flash and the effect seen.
int PrintBoard()
{
    const FootprintBoard *board = FootprintBoard_GetRunning();
    if (board == nullptr) {
        std::printf("board: none\n");
        std::fflush(stdout);
        return 1;
    }
    std::string plates;
    const s32 own = LobbyClient_FindUserInSubRoom(LobbyClient_GetOwnUserId());
    // Two passes put the own plate first. With own at 2, pass 0 keeps slot 2 and skips the rest,
    // and pass 1 does the reverse; if own matches no slot, all plates are printed as "other".
    for (u32 pass = 0; pass < 2; pass++) {
        for (u32 slot = 0; slot < FOOTPRINT_PLAYERS; slot++) {
            if ((static_cast<s32>(slot) == own) != (pass == 0) || board->slotUsers[slot] < 0
                || board->stampShown[slot] == 0) {
                continue;
            }
            plates += (plates.empty() ? "" : " ") + std::string(pass == 0 ? "own " : "other ")
                + std::to_string(board->lastKind[slot]);
        }
    }
    std::string kinds;
    for (u32 i = 0; i < sBoardSeen.kindCount; i++) {
        kinds += (kinds.empty() ? "" : " ") + std::to_string(sBoardSeen.kinds[i]);
    }
    std::printf("board %u: stamps %u, players %u, plates %s, kinds seen %s, flash %d, effect %u\n", board->board,
        FootprintBoard_CountStamps(&board->field), BoardPlayers(board), plates.empty() ? "none" : plates.c_str(),
        kinds.empty() ? "none" : kinds.c_str(), sBoardSeen.flashed ? 1 : 0, sBoardSeen.effect);
    std::fflush(stdout);
    return 1;
}

// Where the game stands, for a script whose wait never came.
int Report()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    PlayerAvatar *avatar = Avatar(field);
    const Process *child = FieldChild(field);
    const TradeScreen *screen = Trade();
    const LinkReception *reception = LinkReception_Get();
    // -1 stands for a number whose screen or object is absent, so the line can be printed from any
    // point in the game.
    std::printf("game: field %d at %d,%d, task %d, child %s, trade %d/%d/%d count %d, reception %d, link %u state %u\n",
        field != nullptr ? 1 : 0, avatar != nullptr ? PlayerAvatar_GetX(avatar) : -1,
        avatar != nullptr ? PlayerAvatar_GetZ(avatar) : -1, field != nullptr && FieldSystem_HasTask(field) ? 1 : 0,
        child == nullptr                                               ? "none"
            : child->steps.main == TradeScreen_ProcessTemplate.main ? "trade screen"
            : child->steps.main == TradeAnim_ProcessTemplate.main   ? "trade film"
                                                                    : "other",
        screen != nullptr ? static_cast<int>(screen->mainState) : -1,
        screen != nullptr ? static_cast<int>(screen->setupState) : -1,
        screen != nullptr ? static_cast<int>(screen->dialogState) : -1,
        screen != nullptr ? screen->args->tradeCount : -1,
        reception != nullptr ? static_cast<int>(reception->state) : -1, CommState_Exists(),
        static_cast<unsigned>(CommState_GetState()));
    const LobbySubAppManager *lobby = Lobby();
    LobbyScreenView view {};
    const bool shown = LobbyScreen(&view);
    const PlazaPerson *own = OwnPlazaPerson();
    std::printf("game: lobby %d, club %d, screen %u.%u yes-no %u, menu %u yes-no %u, own %s\n",
        lobby != nullptr ? static_cast<int>(lobby->current) : -1, ClubMatchApp_GetState(), shown ? view.bank : 0,
        shown ? view.entry : 0, shown ? view.yesNo : 0, PlazaCalls_IsMenuOpen(), PlazaCalls_IsYesNoOpen(),
        own == nullptr ? "none" : PlazaPerson_GetRoutine(own) == PLAZA_ROUTINE_PLAYER_KEYS ? "keys" : "busy");
    // PrintBoard copes with a missing board, so a sub-application in this range without one just
    // adds "board: none".
    if (lobby != nullptr && lobby->current <= LOBBY_SUBAPP_FOOTPRINT_B) {
        PrintBoard();
    }
    return 1;
}

// The condition of a name and its numbers; -1 when the words fit none.
int Answer(const std::vector<std::string> &words)
{
    const std::string &name = words[0];
    std::vector<long> numbers;
    for (size_t i = 1; i < words.size(); i++) {
        long value = 0;
        if (!Number(words[i], &value)) {
            // "facing" takes a direction word instead of a number. Leaving the loop here keeps
            // numbers empty, which is why its test further down looks at count.
            if (name == "facing" && words.size() == 2 && Direction(words[1]) >= 0) {
                break;
            }
            return -1;
        }
        numbers.push_back(value);
    }
    // count holds all words after the name. The conditions test it or numbers.size(), so a name
    // with the wrong number of arguments matches no branch and ends at -1.
    const size_t count = words.size() - 1;
    if (count == 0 && name == "opening") {
        return Showing(OpeningMovie_ProcessTemplate);
    }
    if (count == 0 && name == "title") {
        return Showing(TitleScreen_ProcessTemplate);
    }
    if (count == 0 && name == "main-menu") {
        return Showing(MainMenuApp);
    }
    if (count == 0 && name == "report") {
        return Report();
    }
    if (count == 0 && name == "field") {
        return FieldOpen();
    }
    if (count == 0 && name == "frame") {
        // The answer is 1 with or without a board; what matters to the script is the latching.
        WatchBoard();
        return 1;
    }
    if (count == 0 && name == "plaza") {
        return PlazaFree();
    }
    if (numbers.size() == 2 && name == "plaza-at") {
        // PlazaFree comes first because it proves that OwnPlazaPerson is not null.
        return PlazaFree() && PlazaPerson_IsOnCell(OwnPlazaPerson(), static_cast<u16>(numbers[0]), static_cast<u16>(numbers[1])) != 0;
    }
    if (numbers.size() == 1 && name == "plaza-menu") {
        u32 scroll = 0;
        u32 row = 0;
        PlazaCalls_GetMenuPosition(&scroll, &row);
        return PlazaCalls_IsMenuOpen() != 0 && row == static_cast<u32>(numbers[0]);
    }
    if (count == 0 && name == "plaza-yes-no") {
        return PlazaCalls_IsYesNoOpen();
    }
    if (numbers.size() == 2 && name == "plaza-said") {
        return PlazaSaid(numbers[0], numbers[1]);
    }
    if (numbers.size() == 2 && name == "lobby-screen") {
        LobbyScreenView view {};
        const bool shown = LobbyScreen(&view);
        // shown is tested first, as the view's fields mean nothing without a screen.
        return shown && view.bank == static_cast<u32>(numbers[0]) && view.entry == static_cast<u32>(numbers[1]);
    }
    if (count == 0 && name == "lobby-yes-no") {
        LobbyScreenView view {};
        const bool shown = LobbyScreen(&view);
        return shown && view.yesNo != 0;
    }
    if (numbers.size() == 1 && name == "club") {
        return ClubMatchApp_GetState() == numbers[0];
    }
    if (count == 0 && name == "club-asks") {
        // The registration's question and its notices, which A answers.
        const s32 state = ClubMatchApp_GetState();
        return state == 6 || state == 17;
    }
    if (count == 0 && name == "footprint-board") {
        const FootprintBoard *board = FootprintBoard_GetRunning();
        return board != nullptr && board->state == FOOTPRINT_STATE_PLAY;
    }
    if (numbers.size() == 1 && name == "footprint-stamps") {
        const FootprintBoard *board = FootprintBoard_GetRunning();
        // At least this many, not exactly, so a script still passes when further stamps land
        // between two checks.
        return board != nullptr && FootprintBoard_CountStamps(&board->field) >= static_cast<u32>(numbers[0]);
    }
    if (numbers.size() == 1 && name == "footprint-players") {
        const FootprintBoard *board = FootprintBoard_GetRunning();
        // The own marker must have a slot too, so other players alone do not satisfy this.
        return board != nullptr && board->ownMarkerSlot >= 0 && BoardPlayers(board) >= static_cast<u32>(numbers[0]);
    }
    if (numbers.size() == 1 && name == "footprint-plates") {
        const FootprintBoard *board = FootprintBoard_GetRunning();
        return board != nullptr && BoardPlatesWithStamps(board) >= static_cast<u32>(numbers[0]);
    }
    if (numbers.size() == 2 && name == "footprint-stamp-at") {
        const FootprintBoard *board = FootprintBoard_GetRunning();
        if (board == nullptr) {
            return 0;
        }
        for (const FootprintStamp *stamp : board->field.stamps) {
            if (stamp != nullptr && stamp->record.x == numbers[0] && stamp->record.y == numbers[1]) {
                return 1;
            }
        }
        return 0;
    }
    if (count == 0 && name == "footprint-answer") {
        const FootprintBoard *board = FootprintBoard_GetRunning();
        return board != nullptr && board->state == FOOTPRINT_STATE_ANSWER;
    }
    if (count == 0 && name == "footprint-flashed") {
        // Watching here as well means the answer includes this very moment, even if "frame" was
        // not asked.
        WatchBoard();
        return sBoardSeen.flashed;
    }
    if (count == 0 && name == "footprint-effect") {
        WatchBoard();
        return sBoardSeen.effect != 0;
    }
    if (count == 0 && name == "footprint-effect-over") {
        const FootprintBoard *board = FootprintBoard_GetRunning();
        // Needs an effect latched earlier by a condition that calls WatchBoard. This branch does
        // not watch the board itself, so an effect that went unseen does not count as over.
        return board != nullptr && sBoardSeen.effect != 0 && board->field.runningEffect == 0;
    }
    if (count == 0 && name == "footprint-print") {
        return PrintBoard();
    }
    if (count == 0 && name == "footprint-gone") {
        return FootprintBoard_GetRunning() == nullptr;
    }
    if (numbers.size() == 2 && name == "at") {
        PlayerAvatar *avatar = Avatar(FieldSystem_GetCurrent());
        // Avatar may have returned null above; FieldOpen is false then, so the getters are not
        // reached.
        return FieldOpen() && PlayerAvatar_GetX(avatar) == numbers[0] && PlayerAvatar_GetZ(avatar) == numbers[1];
    }
    if (count == 1 && name == "facing") {
        return FieldOpen() && PlayerAvatar_GetDirection(Avatar(FieldSystem_GetCurrent())) == Direction(words[1]);
    }
    if (numbers.size() == 2 && name == "var") {
        SaveData *save = Main_GetArgs()->saveData;
        // Without save data the variable's address stays null and the condition is false. Number
        // accepts hex, so "var 0x4000 1" asks whether variable 16384 holds 1.
        const u16 *var = save != nullptr ? VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), static_cast<u16>(numbers[0]))
                                         : nullptr;
        return var != nullptr && *var == numbers[1];
    }
    if (numbers.size() == 1 && name == "start-menu") {
        const StartMenu *menu = Menu();
        // The number is the entry under the cursor, not its row, so a script need not know where
        // the menu lists it. With entries 3, 5, 8 and the cursor on row 1, "start-menu 5" holds.
        return menu != nullptr && menu->state == kStartMenuChoosing && ScreenWipe_IsDone() != 0
            && menu->entries[menu->cursorRow] == numbers[0];
    }
    if (count == 0 && name == "trainer-card") {
        FieldSystem *field = FieldSystem_GetCurrent();
        const Process *child = FieldChild(field);
        return child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
            && static_cast<const TrainerCardScreen *>(child->data)->state == TRAINER_CARD_STATE_INPUT
            && ScreenWipe_IsDone() != 0;
    }
    if (numbers.size() == 1 && name == "union-visitor") {
        FieldSystem *field = FieldSystem_GetCurrent();
        const auto *visitors = field != nullptr ? static_cast<const UnionRoomVisitors *>(field->unionRoomPlayers) : nullptr;
        // Both bounds are checked before the script's number becomes an index.
        return visitors != nullptr && numbers[0] >= 0 && numbers[0] < static_cast<long>(std::size(visitors->entries))
            && visitors->entries[numbers[0]].display == VISITOR_SHOWN;
    }
    if (count == 0 && name == "reception-choose") {
        const LinkReception *reception = LinkReception_Get();
        // Wants at least one found parent and none still reported as new, so the choice is made
        // from a list that has settled.
        return reception != nullptr && reception->state == LinkReceptionState::ChildList
            && CommWireless_CountFoundParents() > 0 && CommWireless_HasNewParents() == 0;
    }
    if (count == 0 && name == "reception-ask") {
        const LinkReception *reception = LinkReception_Get();
        return reception != nullptr && reception->state == LinkReceptionState::JoinChoice;
    }
    if (numbers.size() == 1 && name == "trade-browse") {
        const TradeScreen *screen = Trade();
        // The trade count separates the screen before a trade from the same screen after it:
        // "trade-browse 0" stops holding once tradeCount is 1.
        return screen != nullptr && screen->mainState == TRADE_MAIN_BROWSE && screen->dialogState == TRADE_DIALOG_BROWSE
            && screen->args->tradeCount == numbers[0];
    }
    if (numbers.size() == 1 && name == "trade-dialog") {
        const TradeScreen *screen = Trade();
        return screen != nullptr && screen->dialogState == static_cast<u32>(numbers[0]);
    }
    return -1;
}

} // namespace

// Returns -1 for a condition that cannot be understood, null and blank text included, 0 while it
// does not hold and non-zero when it does. "at 12 7" becomes the words at, 12 and 7, and Answer
// compares 12 and 7 with the avatar's X and Z.
int PortPlay_Condition(const char *condition)
{
    std::vector<std::string> words;
    std::stringstream text(condition != nullptr ? condition : "");
    for (std::string word; text >> word;) {
        words.push_back(word);
    }
    return words.empty() ? -1 : Answer(words);
}
