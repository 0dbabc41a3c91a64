// Facility E's script commands, 184-198.
#include "game/facilities/e/facility_e.h"
#include "game/facilities/e/facility_e_board.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_challenge_commands.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/link/comm_info.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u32 kSceneHeap = 94;
constexpr u32 kBackdropArchive = 150;
// The layer number also serves as a bit index: Display_ToggleMainLayers is given 1 << 2, which is
// 4.
constexpr u32 kBackdropLayer = 2;
constexpr u32 kLinkLayer = 3;
constexpr u32 kLinkTilemap = 53;
// Extended palettes take 0x2000 bytes per background layer, so layer 2 starts at 2 * 0x2000 =
// 0x4000, and the 8,192 bytes loaded there end just before 0x6000.
constexpr u32 kBackdropPaletteOffset = 0x4000;
constexpr u32 kBackdropPaletteSize = 8'192;
constexpr u32 kTrainerNameBank = 21;

// Archive 150 members of each event's backdrop.
struct Backdrop {
    u8 tiles;
    u8 tilemap;
    u8 palette;
};
// Indexed by event number, so the rows must stay in event order. Events 0-8 and 9-17 share tiles
// and palettes pair by pair and differ in the tilemap: event 0 is { 89, 58, 144 } and event 9 is {
// 89, 57, 144 }.
constexpr Backdrop kBackdrops[FACILITY_E_EVENTS] = { { 89, 58, 144 }, { 90, 60, 145 }, { 91, 62, 146 },
    { 92, 64, 147 }, { 93, 66, 148 }, { 94, 68, 149 }, { 95, 70, 150 }, { 96, 72, 151 }, { 97, 74, 152 },
    { 89, 57, 144 }, { 90, 59, 145 }, { 91, 61, 146 }, { 92, 63, 147 }, { 93, 65, 148 }, { 94, 67, 149 },
    { 95, 69, 150 }, { 96, 71, 151 }, { 97, 73, 152 }, { 98, 75, 153 }, { 99, 76, 154 }, { 100, 77, 155 },
    { 101, 78, 156 }, { 102, 79, 157 }, { 103, 80, 158 }, { 105, 82, 160 }, { 106, 83, 161 }, { 107, 84, 162 },
    { 104, 81, 159 }, { 109, 86, 164 }, { 108, 85, 163 }, { 110, 87, 165 }, { 111, 88, 166 } };

FacilitySoftReset sSoftReset;

constexpr auto Host = FacilityCommand_Host;
constexpr auto Store = FacilityCommand_Store;

// Another facility's challenge is no state of these commands.
constexpr auto State = FacilityCommand_State<FacilityEChallenge, FacilityE_IsLive>;
constexpr auto Challenge = FacilityCommand_Challenge<FacilityEChallenge, FacilityE_IsLive, 'E'>;

// Gives null when no scene exists. Both backdrop functions then load nothing.
BgConfig *SceneBg(Thread *t)
{
    FacilitySystem *host = Host(t);
    FacilityScene *scene = host->sceneExists ? FacilitySystem_GetScene(host) : nullptr;
    return scene != nullptr ? FacilityScene_GetBgConfig(scene) : nullptr;
}

void ShowEventBackdrop(Thread *t, const FacilityEChallenge *e)
{
    // An event outside the table must not index kBackdrops, so layer 2 is switched off instead.
    // FACILITY_E_NO_EVENT is an expected value and passes without a log line.
    if (e->event >= FACILITY_E_EVENTS) {
        if (e->event != FACILITY_E_NO_EVENT) {
            Facility_Log("facility E event %u is no event: no backdrop", e->event);
        }
        Display_ToggleMainLayers(1u << kBackdropLayer, 0);
        return;
    }
    BgConfig *bg = SceneBg(t);
    if (bg == nullptr) {
        return;
    }
    const Backdrop &b = kBackdrops[e->event];
    Graphics_LoadBgTiles(kBackdropArchive, b.tiles, bg, kBackdropLayer, 0, 0, 1, kSceneHeap);
    Graphics_LoadBgTilemap(kBackdropArchive, b.tilemap, bg, kBackdropLayer, 0, 0, 1, kSceneHeap);
    Graphics_LoadPalette(kBackdropArchive, b.palette, GRAPHICS_PALETTE_MAIN_BG_EXT, kBackdropPaletteOffset,
        kBackdropPaletteSize, kSceneHeap);
    // Switching the layer on here undoes the switch-off left by a call without an event or by
    // access 46.
    Display_ToggleMainLayers(1u << kBackdropLayer, 1);
    Bg_ScheduleTilemapCopy(bg, kBackdropLayer);
}

// Changes the tilemap of layer 3 in link modes and loads neither tiles nor a palette, so the map
// relies on the graphics that layer already has. In other modes the layer stays as it was.
void ShowLinkBackdrop(Thread *t, const FacilityEChallenge *e)
{
    BgConfig *bg = SceneBg(t);
    if (!Facility_IsLinkMode(e->mode) || bg == nullptr) {
        return;
    }
    Graphics_LoadBgTilemap(kBackdropArchive, kLinkTilemap, bg, kLinkLayer, 0, 0, 1, kSceneHeap);
    Bg_ScheduleTilemapCopy(bg, kLinkLayer);
}

// Fills a template slot with the name of whoever the event acts on. Events 0-8 act on the
// opponents, so a trainer's name is used; above 8 it is a player's.
void SetConcernedName(Thread *t, const FacilityEChallenge *e, u8 slot, u8 which)
{
    StringTemplate *st = t->engine->stringTemplate;
    if (st == nullptr) {
        return;
    }
    if (e->event <= 8) {
        // trainerIds holds two runs of FACILITY_E_BATTLES, one for each of the two trainers. The
        // remainder keeps the index inside a run, because access 14 raises battleIndex without a
        // limit.
        const u32 index = FACILITY_E_BATTLES * (which != 0 ? 1 : 0) + e->battleIndex % FACILITY_E_BATTLES;
        StringTemplate_SetFromBank(st, slot, e->trainerIds[index], kTrainerNameBank);
        return;
    }
    // The player's own record is the default. In link modes the profile of player `which` replaces
    // it, and if that profile is missing the own name still stands.
    const TrainerInfo *info = SaveData_GetTrainerInfo(e->save);
    if (Facility_IsLinkMode(e->mode)) {
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(which);
        if (profile != nullptr) {
            info = profile;
        }
    }
    if (info != nullptr) {
        StringTemplate_SetPlayerName(st, slot, info);
    }
}

// Looks up the room graphics of trainer a (0 or 1) for the current battle; another number gives 0.
// The trainer is loaded just to learn its class, so the creature data that comes with it is freed
// at once.
u16 TrainerActor(const FacilityEChallenge *e, u8 a)
{
    if (a > 1) {
        return 0;
    }
    // Zeroed first, so that a load that leaves the struct untouched yields class 0 and not stack
    // contents.
    FacilityTrainer trainer {};
    FacilityTrainerData *data = FacilityTrainer_Load(&trainer,
        e->trainerIds[FACILITY_E_BATTLES * a + e->battleIndex % FACILITY_E_BATTLES], FACILITY_HEAP,
        FACILITY_TRAINER_ARCHIVE);
    if (data != nullptr) {
        Heap_Free(data);
    }
    return FacilityTrainer_GetActorGraphics(static_cast<u8>(trainer.trainerClass));
}

// Reads the first creature of the player's side for a = 0 and of the opponents' side for any other
// a. An empty party gives 0, the same answer as a creature without an item.
u16 FirstHeldItem(FacilityEChallenge *e, u8 a)
{
    Party *p = a == 0 ? e->party : e->opponentParty;
    return Party_GetCount(p) != 0
        ? static_cast<u16>(Creature_GetValue(Party_GetCreature(p, 0), CREATURE_VALUE_HELD_ITEM, nullptr))
        : 0;
}

// One script command carries many small operations, chosen by op. Queries answer through var, the
// rest change the challenge or the room, and a and b mean something different for each op.
void Access(Thread *t, FacilityEChallenge *e, u8 op, u8 a, u8 b, u16 *var)
{
    switch (op) {
    case 2:
        // Modes run from 0 to 3, and a larger value is cut to 3: a = 7 gives mode 3.
        e->mode = a <= 3 ? a : 3;
        break;
    case 3:
        // An index past the board's results reads as 0 and not as memory behind the array.
        Store(var, a < FACILITY_E_BOARD_RESULTS ? e->boardResults[a] : 0);
        break;
    case 4:
        Store(var, e->streak);
        break;
    case 5:
        // The streak stops at FACILITY_E_COUNT_MAX, so it cannot wrap back to 0.
        if (e->streak < FACILITY_E_COUNT_MAX) {
            e->streak++;
        }
        break;
    case 6:
        // The facility's entries go into the link table before the table is put to use with this
        // challenge.
        FacilityE_RegisterLinkEntries();
        FacilityLink_SetCommandTable(e);
        break;
    case 7:
        sSoftReset.Run(0);
        break;
    case 9:
        Store(var, FacilityESaved_IsSaved(e->saved) ? 1 : 0);
        break;
    case 10:
        FacilityEChallenge_Save(e, 2);
        break;
    case 11:
        ShowEventBackdrop(t, e);
        break;
    case 12:
        Store(var, FacilityE_GetCodeValue(e->event));
        break;
    case 14:
        e->battleIndex++;
        // The script receives the index after the increment: the first call from 0 stores 1.
        Store(var, e->battleIndex);
        break;
    case 15:
        Store(var, FirstHeldItem(e, a));
        break;
    case 16:
        Store(var, e->event);
        break;
    case 17:
        Store(var, e->mode);
        break;
    case 18:
        FacilityEChallenge_GiveBackHeldItems(e);
        break;
    case 19:
        Store(var, FacilityE_GetEffectiveWins(e));
        break;
    case 20:
        Store(var, TrainerActor(e, a));
        break;
    case 21:
        FacilityEChallenge_Save(e, 1);
        break;
    case 22:
        FacilityEChallenge_ClearRound(e);
        break;
    case 23:
        Store(var, e->battleIndex);
        break;
    case 24:
        Store(var, e->partnerValue);
        break;
    case 28:
        Store(var, Facility_IsLinkMode(e->mode) ? 1 : 0);
        break;
    case 37:
        ShowLinkBackdrop(t, e);
        break;
    case 38:
        SetConcernedName(t, e, a, b);
        break;
    case 39:
        // The mirror flag must be set before the effect starts, because the emitter callback reads
        // it while the emitter is being made.
        e->mirror = b;
        if (!FacilityE_PlayEffect(Host(t), e, a)) {
            Facility_Log("facility E effect %u: no particle system in the room", a);
        }
        break;
    case 40:
        // Loads both trainers of the current battle into e->trainers, which is where command 196
        // later takes its text from.
        for (u32 i = 0; i < 2; ++i) {
            FacilityTrainer_Init(&e->trainers[i],
                e->trainerIds[e->battleIndex % FACILITY_E_BATTLES + FACILITY_E_BATTLES * i], FACILITY_HEAP,
                FACILITY_TRAINER_ARCHIVE);
        }
        break;
    case 45:
        Store(var, FacilityEChallenge_GetRoundAward(e));
        break;
    case 46:
        Display_ToggleMainLayers(1u << kBackdropLayer, 0);
        break;
    case 47:
        Store(var, e->noEffect);
        break;
    case 48:
        Store(var, FacilityE_GetBossCue(e));
        break;
    case 49:
        FacilityEChallenge_RebuildOpponents(e);
        break;
    case 50:
        FacilityE_BuildOpponentParty(e);
        break;
    case 51:
        // The old value is stored before the flag is set, so a script reads 0 the first time and 1
        // from then on.
        Store(var, e->onceFlag);
        e->onceFlag = 1;
        break;
    case 52:
        // Starts the count of received link messages again, so that receipts of an earlier
        // exchange do not count towards the next.
        e->receiveCount = 0;
        break;
    default:
        // Numbers not listed above go to the room's own switch. One that is unknown there too
        // changes no record, but the room sprites are still synchronised.
        FacilityE_RoomOp(Host(t), e, op, a, b);
        break;
    }
}

// Builds the challenge and hangs it on the facility system, where the later commands find it. The
// result variable is passed on to FacilityEChallenge_New and not written here.
s32 CreateChallenge(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(
        t, Operand::Value, Operand::Value, Operand::Value, Operand::Value, Operand::Value, Operand::Var);
    if (!operands) {
        return 0;
    }
    const auto [resume, mode, s1, s2, s3, var] = *operands;
    FacilityAppArgs *args = FacilitySystem_GetArgs(Host(t));
    // The state slot holds one challenge, so it has to be free before a new one is made; if that
    // is refused, nothing is created.
    if (!FacilityCommand_MakeRoom<State, FacilityEChallenge_Free, 'E'>(t)) {
        return 0;
    }
    FacilityEChallenge *e = FacilityEChallenge_New(args != nullptr ? args->save : nullptr, static_cast<u8>(resume),
        static_cast<u8>(mode), static_cast<u8>(s1), static_cast<u8>(s2), static_cast<u8>(s3), var);
    FacilitySystem_SetFacilityState(Host(t), e);
    return 0;
}

// Resumes when the operand is not 0 and the saved record also counts as saved. With resume = 1 and
// no saved record the challenge is prepared as a new one.
s32 Prepare(Thread *t)
{
    const auto resume = FacilityScriptThread_ReadOperands(t, Operand::Value);
    FacilityEChallenge *e = resume ? Challenge(t) : nullptr;
    if (e == nullptr) {
        return 0;
    }
    // A refused suspended record started fresh in 184: so does this.
    if (*resume != 0 && FacilityESaved_IsSaved(e->saved)) {
        FacilityEChallenge_PrepareResumed(e);
    } else {
        FacilityEChallenge_PrepareNew(e);
    }
    return 0;
}

// Clears the facility state (the free alone left it pointing at freed
// memory), only when it is E's.
s32 FreeChallenge(Thread *t)
{
    FacilityEChallenge *e = State(t);
    if (e == nullptr) {
        return 0;
    }
    // The room is released first, since that step reads the challenge's sprite records and
    // graphics flags, which are gone after the free.
    FacilityE_ReleaseRoom(Host(t), e);
    FacilityEChallenge_Free(e);
    FacilitySystem_SetFacilityState(Host(t), nullptr);
    return 0;
}

s32 EndBattle(Thread *t)
{
    FacilityEChallenge *e = Challenge(t);
    if (e != nullptr) {
        FacilityEChallenge_EndBattle(e);
    }
    return 0;
}

// Makes a battle setup from the challenge and runs the battle as a child application. It returns 1
// once a challenge is present, even if no setup could be made and no battle starts.
s32 StartBattle(Thread *t)
{
    FacilityEChallenge *e = Challenge(t);
    if (e == nullptr) {
        return 0;
    }
    // The setup stays in e->setup because the battle runs on it after this command has returned.
    // One left from an earlier battle is freed here before its pointer is overwritten.
    if (e->setup != nullptr) {
        FacilityBattle_Free(e->setup);
    }
    e->setup = FacilityE_CreateBattleSetup(e, FacilitySystem_GetArgs(Host(t)));
    if (e->setup != nullptr) {
        FacilitySystem_StartChildApp(Host(t), &BattleApp_ProcessTemplate, e->setup, 0, nullptr);
    }
    return 1;
}

template <auto Step> constexpr auto OnChallenge = &FacilityCommand_OnChallenge<Challenge, Step>;

// The operands are read before the challenge is looked up, so the script moves past them even when
// there is no challenge to work on.
s32 AccessCmd(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::Value, Operand::Value, Operand::Var);
    FacilityEChallenge *e = operands ? Challenge(t) : nullptr;
    if (e != nullptr) {
        const auto [op, a, b, var] = *operands;
        // a and b are cut to eight bits here, so 256 arrives as 0.
        Access(t, e, op, static_cast<u8>(a), static_cast<u8>(b), var);
    }
    return 0;
}

s32 OpenBoard(Thread *t)
{
    FacilityEChallenge *e = Challenge(t);
    if (e == nullptr) {
        return 0;
    }
    FacilityE_OpenBoard(Host(t), e);
    return 1;
}

// Prints the intro text of trainer 0 or 1 from e->trainers. A higher number, or a state that is
// not this facility's, prints nothing.
s32 PrintTrainerText(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::U8);
    FacilityEChallenge *e = State(t);
    if (!n || e == nullptr || *n > 1) {
        return 0;
    }
    // The phrase and the text are different types of equal size, so the bytes are copied over. The
    // assertion stops the build if either type grows and the copy would no longer fit.
    static_assert(sizeof(FacilityTrainerText) == sizeof(FacilityPhrase));
    FacilityTrainerText text;
    std::memcpy(&text, &e->trainers[*n].intro, sizeof text);
    return FacilityMessage_PrintTrainerText(t, &text);
}

s32 ApplyEvent(Thread *t)
{
    FacilityEChallenge *e = Challenge(t);
    if (e != nullptr) {
        FacilityEChallenge_ApplyEvent(e, e->event);
    }
    return 1;
}

// Unlike the operands of command 191, these three are passed on at full width.
s32 ShowItemMarker(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value);
    FacilityEChallenge *e = operands ? Challenge(t) : nullptr;
    if (e != nullptr) {
        const auto [side, n, show] = *operands;
        FacilityE_ShowItemMarker(Host(t), e, side, n, show);
    }
    return 0;
}

// Links the shared send command to this facility's message builder, which takes a kind and an
// argument.
constexpr auto SendLinkData = &FacilityCommand_SendLinkData<Challenge, FacilityE_SendLinkMessage>;
constexpr auto WaitLinkData = &FacilityCommand_WaitLinkPair<State, true>;
constexpr auto GetBattleResult = &FacilityCommand_GetBattleWon<Challenge>;

} // namespace

// The hook is kept at file level and not in a challenge, so it can be set before a challenge
// exists and outlives it. Access 7 runs it.
void FacilityE_SetSoftReset(void (*reset)(u32 parameter))
{
    sSoftReset.hook = reset;
}

// Pairs script command numbers with their handlers. The { 0, nullptr } row marks the end and must
// stay last when commands are added.
const FacilityCommandEntry FacilityScript_FacilityECommands[] = { { 184, CreateChallenge }, { 185, Prepare },
    { 186, FreeChallenge }, { 187, EndBattle }, { 188, StartBattle }, { 189, OnChallenge<FacilityE_BuildOpponentParty> },
    { 190, OnChallenge<FacilityEChallenge_DrawOpponents> }, { 191, AccessCmd }, { 192, GetBattleResult },
    { 193, SendLinkData }, { 194, WaitLinkData }, { 195, OpenBoard }, { 196, PrintTrainerText },
    { 197, ApplyEvent }, { 198, ShowItemMarker }, { 0, nullptr } };
