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

bool Showing(const ProcessTemplate &screen)
{
    const Process *process = Main_GetCurrentProcess();
    return process != nullptr && process->steps.main == screen.main && process->state == PROCESS_STATE_MAIN
        && ScreenWipe_IsDone() != 0;
}

PlayerAvatar *Avatar(FieldSystem *field)
{
    return field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
}

bool FieldOpen()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field)
        && ScreenWipe_IsDone() != 0 && Avatar(field) != nullptr && PlayerAvatar_IsFree(Avatar(field));
}

const StartMenu *Menu()
{
    FieldSystem *field = FieldSystem_GetCurrent();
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

const TradeScreen *Trade()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    const Process *child = FieldChild(field);
    if (child == nullptr || child->steps.main != TradeScreen_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<const TradeScreen *>(child->data);
}

bool Number(const std::string &word, long *value)
{
    char *end = nullptr;
    *value = std::strtol(word.c_str(), &end, 0);
    return !word.empty() && *end == '\0';
}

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

// Where the game stands, for a script whose wait never came.
int Report()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    PlayerAvatar *avatar = Avatar(field);
    const Process *child = FieldChild(field);
    const TradeScreen *screen = Trade();
    const LinkReception *reception = LinkReception_Get();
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
            if (name == "facing" && words.size() == 2 && Direction(words[1]) >= 0) {
                break;
            }
            return -1;
        }
        numbers.push_back(value);
    }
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
    if (numbers.size() == 2 && name == "at") {
        PlayerAvatar *avatar = Avatar(FieldSystem_GetCurrent());
        return FieldOpen() && PlayerAvatar_GetX(avatar) == numbers[0] && PlayerAvatar_GetZ(avatar) == numbers[1];
    }
    if (count == 1 && name == "facing") {
        return FieldOpen() && PlayerAvatar_GetDirection(Avatar(FieldSystem_GetCurrent())) == Direction(words[1]);
    }
    if (numbers.size() == 2 && name == "var") {
        SaveData *save = Main_GetArgs()->saveData;
        const u16 *var = save != nullptr ? VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), static_cast<u16>(numbers[0]))
                                         : nullptr;
        return var != nullptr && *var == numbers[1];
    }
    if (numbers.size() == 1 && name == "start-menu") {
        const StartMenu *menu = Menu();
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
        return visitors != nullptr && numbers[0] >= 0 && numbers[0] < static_cast<long>(std::size(visitors->entries))
            && visitors->entries[numbers[0]].display == VISITOR_SHOWN;
    }
    if (count == 0 && name == "reception-choose") {
        const LinkReception *reception = LinkReception_Get();
        return reception != nullptr && reception->state == LinkReceptionState::ChildList
            && CommWireless_CountFoundParents() > 0 && CommWireless_HasNewParents() == 0;
    }
    if (count == 0 && name == "reception-ask") {
        const LinkReception *reception = LinkReception_Get();
        return reception != nullptr && reception->state == LinkReceptionState::JoinChoice;
    }
    if (numbers.size() == 1 && name == "trade-browse") {
        const TradeScreen *screen = Trade();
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

int PortPlay_Condition(const char *condition)
{
    std::vector<std::string> words;
    std::stringstream text(condition != nullptr ? condition : "");
    for (std::string word; text >> word;) {
        words.push_back(word);
    }
    return words.empty() ? -1 : Answer(words);
}
