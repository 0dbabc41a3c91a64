// The trade command table (22-32), what each handler takes from the
// partner, and the set-up that swaps parties, contacts and voices before
// the players browse. Every received block is checked here, once.
#include "game/scenes/trade_screen/trade_screen_internal.h"

#include "game/data/blocks/block_access.h"
#include "game/data/blocks/link_records.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/display.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Connects the trade screen to the link: command handlers store what arrives, and
// TradeScreen_RunSetup walks a table of steps, one per call, each returning the next state. The
// two sides meet in the screen's fields: handlers set stage, delay and the send flags, and the
// waiting steps poll them. Parties go in turn: id 1 sends first, id 0 answers on receipt, and id 1
// then announces that both are in. Contacts and voices follow, sent by both players.
// TradeScreen_RegisterCommands has to come before the set-up, since the handlers reach the screen
// only through the table's context.
constexpr u32 kPartySize = sizeof(Party);
constexpr u32 kContactSize = sizeof(TradeContact);
// The same mask must be used to inhibit and to allow soft reset, or the reset would stay blocked.
constexpr u32 kResetMask = 2;
constexpr u32 kSpecies492 = 492;
// Inclusive, so balls 0 to 16 pass, while kFormLimit is exclusive and lets forms 0 to 27 pass.
constexpr u32 kLastBall = 16;
constexpr u32 kFormLimit = 28;
constexpr u32 kMaxLevel = 100;
constexpr u16 kEndCode = 0xFFFF;

// The context is the pointer given to CommCmd_SetTable; it is null after
// TradeScreen_UnhookCommands, which is why each handler and buffer function tests it.
TradeScreen *ScreenOf(void *context)
{
    return static_cast<TradeScreen *>(context);
}

// Commands from ids other than 0 and 1 have no buffer or choice word here.
bool FromPartner(u32 netId)
{
    // Dropping the own id keeps a party, contact or voice sent from this side from being taken for
    // the partner's.
    return netId < TRADE_SCREEN_LINK_IDS && netId != Comm_GetCurrentNetId();
}

void *PartyBuffer(u32 netId, void *context, u32 size)
{
    TradeScreen *screen = ScreenOf(context);
    // Any other size gets no buffer, so a block cannot be gathered into memory meant for a
    // different length.
    return screen != nullptr && netId < TRADE_SCREEN_LINK_IDS && size == kPartySize ? screen->partyBuffers[netId]
                                                                                     : nullptr;
}

void *ContactBuffer(u32 netId, void *context, u32 size)
{
    // The buffer is free again by now: OnParty has copied the party to partnerParty before the
    // contacts are sent.
    TradeScreen *screen = ScreenOf(context);
    // The contact gathers into the other id's party buffer: only one
    // command of each kind is in flight per player during the set-up.
    return screen != nullptr && netId < TRADE_SCREEN_LINK_IDS && size == kContactSize ? screen->partyBuffers[netId]
                                                                                       : nullptr;
}

// Third user of the same buffers, so each must hold the largest of party, contact and voice slot.
// OnVoice copies the part it needs out to voiceSlots.
void *VoiceBuffer(u32 netId, void *context, u32 size)
{
    TradeScreen *screen = ScreenOf(context);
    return screen != nullptr && netId < TRADE_SCREEN_LINK_IDS && size == TRADE_VOICE_SLOT_SIZE
        ? screen->partyBuffers[netId]
        : nullptr;
}

void SendPartyChunk(TradeScreen *screen)
{
    // chunksSent rises only when the send was accepted; WaitParties compares it before and after
    // to learn whether to try again.
    if (Comm_IsPlayerConnected(TradeScreen_OwnId()) != 0
        && Comm_SendCommandByRef(TRADE_CMD_PARTY, screen->own, kPartySize) != 0) {
        screen->chunksSent++;
    }
}

// A party that would index past its six slots raises the link error; a
// creature the tables cannot show is kept, marked bad by the summaries.
void OnParty(u32 netId, u32 size, const void *data, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    if (screen == nullptr || !FromPartner(netId) || size != kPartySize || data == nullptr) {
        return;
    }
    // Checked in a local copy first, so a refused party leaves partnerParty as it was.
    Party received;
    std::memcpy(&received, data, sizeof received);
    if (received.count > PARTY_CAPACITY) {
        CommState_SetAuxFlag(4);
        return;
    }
    // The sender's capacity is not used; the fixed one is written in its place.
    received.capacity = PARTY_CAPACITY;
    // Slots past the count may hold anything the sender had there. With a count of 4, slots 4 and
    // 5 are cleared.
    for (u32 slot = received.count; slot < PARTY_CAPACITY; slot++) {
        Creature_Clear(&received.creatures[slot]);
    }
    std::memcpy(screen->partnerParty, &received, sizeof received);
    screen->chunksReceived++;
    // Id 0 answers with its own party. Id 1 sent first, so a party arriving there means both have
    // crossed and it can announce that. WaitParties does the sending.
    if (TradeScreen_OwnId() == 0) {
        screen->sendParty = 1;
    } else {
        screen->sendPartiesIn = 1;
    }
}

void OnCursor(u32 netId, u32 size, const void *data, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    if (screen == nullptr || !FromPartner(netId) || size != 1 || data == nullptr) {
        return;
    }
    // The sender counts from its own side, so the value is turned round before it is stored; an
    // invalid one leaves the cursor where it was.
    const s32 mirrored = TradeScreen_MirrorCursor(*static_cast<const u8 *>(data));
    if (mirrored >= 0) {
        screen->partnerCursor = static_cast<u32>(mirrored);
    }
}

void OnDecision(u32 netId, u32 size, const void *data, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    // Unlike most handlers this takes the own id too, so both players' choices are filled in from
    // received commands.
    if (screen == nullptr || netId >= TRADE_SCREEN_LINK_IDS || size != 1 || data == nullptr) {
        return;
    }
    const u8 value = *static_cast<const u8 *>(data);
    // Other values are dropped, so this handler stores nothing in choices outside QUIT to REFUSE.
    if (value >= TRADE_DECISION_QUIT && value <= TRADE_DECISION_REFUSE) {
        screen->choices[netId] = value;
    }
}

void OnPartiesIn(u32 netId, u32 size, const void *, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    // Sent by id 1 alone but accepted from either id, so the sender can move on with its own
    // command as well.
    if (screen != nullptr && netId < TRADE_SCREEN_LINK_IDS && size == 1) {
        screen->stage = TRADE_STAGE_PARTIES;
    }
}

void OnContact(u32 netId, u32 size, const void *data, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    if (screen == nullptr || !FromPartner(netId) || size != kContactSize || data == nullptr) {
        return;
    }
    TradeContact contact;
    std::memcpy(&contact, data, sizeof contact);
    TradeScreen_MergeContact(screen->args->contacts, &contact);
    screen->stage = TRADE_STAGE_CONTACT;
}

void OnVoice(u32 netId, u32 size, const void *data, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    if (screen == nullptr || !FromPartner(netId) || size != TRADE_VOICE_SLOT_SIZE || data == nullptr) {
        return;
    }
    // Skips the copy when the data already lies in the slot, since memcpy must not be given
    // overlapping blocks. Only TRADE_VOICE_COPY_SIZE bytes of the received slot are kept.
    if (screen->voiceSlots[netId] != data) {
        std::memcpy(screen->voiceSlots[netId], data, TRADE_VOICE_COPY_SIZE);
    }
    screen->stage = TRADE_STAGE_VOICE;
    // Ends the transfer mode that SyncParties switched on; the voice is the last large block of
    // the set-up.
    Comm_SetOnlineTransferMode(0);
}

void OnDelay(u32 netId, u32 size, const void *data, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    // Only the parent draws the delay.
    if (screen != nullptr && netId == 0 && size == 1 && data != nullptr) {
        screen->delay = *static_cast<const u8 *>(data);
    }
}

void OnRibbons(u32 netId, u32 size, const void *data, void *context)
{
    TradeScreen *screen = ScreenOf(context);
    if (screen == nullptr || !FromPartner(netId) || size != TRADE_RIBBONS_SIZE || data == nullptr) {
        return;
    }
    u8 *own = SaveData_GetSpecialRibbons(screen->args->save)->ribbons;
    const auto *theirs = static_cast<const u8 *>(data);
    for (u32 i = 0; i < TRADE_RIBBONS_SIZE; i++) {
        // A zero from the partner never erases an own ribbon: own 5 and theirs 0 stays 5, own 5
        // and theirs 7 becomes 7.
        if (theirs[i] != 0 && theirs[i] != own[i]) {
            own[i] = theirs[i];
        }
    }
}

// The position in the table is the command number less 22, so unused commands keep an entry with a
// null handler. Each entry holds the handler, the expected size and, for the large blocks, the
// function that finds a buffer to gather into.
const CommCmdEntry kCommands[TRADE_COMMAND_COUNT] = {
    { OnParty, CommCmd_Size<kPartySize>, PartyBuffer },
    { OnCursor, CommCmd_SizeOne, nullptr },
    { OnDecision, CommCmd_SizeOne, nullptr },
    { nullptr, CommCmd_SizeOne, nullptr },
    { nullptr, CommCmd_SizeOne, nullptr },
    { OnPartiesIn, CommCmd_SizeOne, nullptr },
    { OnContact, CommCmd_Size<kContactSize>, ContactBuffer },
    { OnVoice, CommCmd_Size<TRADE_VOICE_SLOT_SIZE>, VoiceBuffer },
    { nullptr, CommCmd_SizeZero, nullptr },
    { OnDelay, CommCmd_SizeOne, nullptr },
    { OnRibbons, CommCmd_Size<TRADE_RIBBONS_SIZE>, nullptr },
};

void BuildContact(TradeScreen *screen)
{
    // Built inside the screen rather than in a local, because SendContact passes its address on by
    // reference.
    TradeContact &c = screen->contact;
    std::memset(&c, 0, sizeof c);
    const TrainerInfo *own = CommInfo_GetPlayerProfile(TradeScreen_OwnId());
    // Without a link profile the trainer data handed to the screen is used instead.
    if (own == nullptr) {
        own = screen->args->trainerInfo;
    }
    for (u32 i = 0; i < 8; i++) {
        // Positions beyond the trainer name's own array are filled with the end code rather than
        // read.
        c.name[i] = i < TRAINER_NAME_LENGTH + 1 ? own->name[i] : kEndCode;
    }
    c.name[7] = kEndCode;
    c.trainerId = own->id;
    c.language = own->language;
    c.gameVersion = own->gameVersion;
    c.gender = own->gender;
    const u8 *list = screen->args->contacts;
    for (u32 n = 0; n < LINK_RECORD_COUNT; n++) {
        const u8 *entry = list + n * LINK_RECORD_SIZE;
        // Copied by bytes because the id sits in a raw byte record and need not be aligned.
        std::memcpy(&c.metIds[n], entry + LINK_RECORD_ID, 4);
        c.metVersions[n] = entry[LINK_RECORD_VERSION];
        c.metLanguages[n] = entry[LINK_RECORD_LANGUAGE];
        c.metGenders[n] = entry[LINK_RECORD_GENDER];
    }
}

// Species 492 travels in form 0.
void ResetSpecialForms(Party *party)
{
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) == kSpecies492
            && Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr) != 0) {
            const u32 form = 0;
            Creature_SetValue(creature, CREATURE_VALUE_FORM, &form);
        }
    }
}

void CountTimeout(TradeScreen *screen)
{
    if (screen->timeoutOn == 0) {
        return;
    }
    // Counting stops once the limit is passed and each later call raises the error again. With a
    // limit of 10, eleven calls count and the twelfth raises it.
    if (screen->timeoutFrames > TRADE_SETUP_TIMEOUT) {
        CommState_SetAuxFlag(4);
        return;
    }
    screen->timeoutFrames++;
}

using SetupStep = u32 (*)(TradeScreen *screen);

u32 StartSync(TradeScreen *screen)
{
    CommTiming_StartSync(TRADE_SYNC_START);
    System_InhibitSoftReset(kResetMask);
    TradeScreen_ShowWaitIcon(screen);
    // Has to come before the parties are sent, as SendPartyChunk sends screen->own as it stands.
    ResetSpecialForms(screen->own);
    // A partner that never reaches sync point 80 times out too.
    screen->timeoutOn = 1;
    screen->timeoutFrames = 0;
    return TRADE_SETUP_WAIT_START;
}

u32 WaitStart(TradeScreen *screen)
{
    if (CommTiming_IsSyncReached(TRADE_SYNC_START) == 0) {
        return TRADE_SETUP_WAIT_START;
    }
    if (TradeScreen_OwnId() == 0) {
        // The 3 keeps the delay above zero, which WaitDelay reads as not yet received. A 16-bit
        // draw gives 3 (0 / 1093 = 0) up to 62 (65535 / 1093 = 59).
        const u8 delay = static_cast<u8>(3 + Random_Next() / 1'093);
        Comm_SendCommand(TRADE_CMD_DELAY, &delay, 1);
    }
    Comm_SendCommand(TRADE_CMD_RIBBONS, SaveData_GetSpecialRibbons(screen->args->save)->ribbons, TRADE_RIBBONS_SIZE);
    // Starts the count afresh, so time spent waiting for the partner is not charged to the rest of
    // the set-up.
    screen->timeoutOn = 1;
    screen->timeoutFrames = 0;
    // After an earlier trade both players save first, starting after the shared delay; otherwise
    // the delay is received but not waited for.
    return screen->args->tradeCount != 0 ? TRADE_SETUP_WAIT_DELAY : TRADE_SETUP_SYNC_PARTIES;
}

u32 WaitDelay(TradeScreen *screen)
{
    return screen->delay != 0 ? TRADE_SETUP_COUNT_DELAY : TRADE_SETUP_WAIT_DELAY;
}

// A delay of 3 takes three calls: two return this state again and the third, reaching 0, goes on
// to the save.
u32 CountDelay(TradeScreen *screen)
{
    if (screen->delay > 0) {
        screen->delay--;
    }
    return screen->delay == 0 ? TRADE_SETUP_SAVE_INIT : TRADE_SETUP_COUNT_DELAY;
}

u32 InitSave(TradeScreen *screen)
{
    // The step counter has to be reset before RunSave first uses it; RunSave then advances the
    // save by one step per call.
    CommLinkedSave_Init(&screen->saveStep);
    return TRADE_SETUP_SAVE;
}

u32 RunSave(TradeScreen *screen)
{
    return SaveData_LinkedSaveStep(screen->args->save, SAVE_PAGE_MODE_ALL, &screen->saveStep) != 0
        ? TRADE_SETUP_SYNC_PARTIES
        : TRADE_SETUP_SAVE;
}

u32 SyncParties(TradeScreen *)
{
    // Stays on through the party, contact and voice transfers until OnVoice switches it off.
    Comm_SetOnlineTransferMode(1);
    CommTiming_StartSync(TRADE_SYNC_PARTIES);
    return TRADE_SETUP_WAIT_PARTIES_SYNC;
}

u32 WaitPartiesSync(TradeScreen *)
{
    return CommTiming_IsSyncReached(TRADE_SYNC_PARTIES) != 0 ? TRADE_SETUP_SEND_PARTY : TRADE_SETUP_WAIT_PARTIES_SYNC;
}

// Sends nothing itself: it clears the counters and flags of the exchange and sets sendParty for id
// 1, which opens it.
u32 SendParty(TradeScreen *screen)
{
    screen->chunksSent = 0;
    screen->chunksReceived = 0;
    screen->stage = TRADE_STAGE_NONE;
    screen->sendParty = TradeScreen_OwnId() == 1 ? 1 : 0;
    screen->sendPartiesIn = 0;
    return TRADE_SETUP_WAIT_PARTIES;
}

// The sends that a receipt asks for go out from here, retried while the
// queue is full.
u32 WaitParties(TradeScreen *screen)
{
    if (screen->sendParty != 0) {
        const u32 before = screen->chunksSent;
        SendPartyChunk(screen);
        if (screen->chunksSent != before) {
            // The flag is cleared only after an accepted send, so a refused one is repeated on the
            // next call.
            screen->sendParty = 0;
        }
    }
    if (screen->sendPartiesIn != 0) {
        const u8 zero = 0;
        if (Comm_SendCommand(TRADE_CMD_PARTIES_IN, &zero, 1) != 0) {
            screen->sendPartiesIn = 0;
        }
    }
    // Any stage will do, not just TRADE_STAGE_PARTIES: a partner that is ahead may already have
    // moved it on to the contact.
    return screen->stage != TRADE_STAGE_NONE ? TRADE_SETUP_NAMES : TRADE_SETUP_WAIT_PARTIES;
}

u32 PrintNames(TradeScreen *screen)
{
    TradeScreen_PrintSlotNames(screen);
    return TRADE_SETUP_SUMMARIES;
}

u32 FillSummaries(TradeScreen *screen)
{
    TradeScreen_FillSlots(screen);
    return TRADE_SETUP_SEND_CONTACT;
}

// A refused send returns to this state, so the contact is built again before each new try.
u32 SendContact(TradeScreen *screen)
{
    BuildContact(screen);
    return Comm_SendCommandByRef(TRADE_CMD_CONTACT, &screen->contact, kContactSize) != 0 ? TRADE_SETUP_WAIT_CONTACT
                                                                                         : TRADE_SETUP_SEND_CONTACT;
}

u32 WaitContact(TradeScreen *screen)
{
    return screen->stage == TRADE_STAGE_CONTACT ? TRADE_SETUP_SEND_VOICE : TRADE_SETUP_WAIT_CONTACT;
}

u32 SendVoice(TradeScreen *screen)
{
    const void *voice = SaveData_GetVoiceRecording(screen->args->save);
    return Comm_SendCommandByRef(TRADE_CMD_VOICE, voice, TRADE_VOICE_SLOT_SIZE) != 0 ? TRADE_SETUP_WAIT_VOICE
                                                                                    : TRADE_SETUP_SEND_VOICE;
}

u32 WaitVoice(TradeScreen *screen)
{
    if (screen->stage != TRADE_STAGE_VOICE) {
        return TRADE_SETUP_WAIT_VOICE;
    }
    // Sprites are hidden while the icons are loaded and the cursors placed; FadeMain shows them
    // again.
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 0);
    TradeScreen_LoadIcons(screen);
    TradeScreen_ShowCursors(screen, true);
    TradeScreen_PlaceCursors(screen);
    return TRADE_SETUP_FADE_MAIN;
}

u32 FadeMain(TradeScreen *)
{
    // Started before the layers are switched back on, so that they come in with the fade.
    BlendFade_Start(8, 0, -16, 30, BLEND_FADE_MAIN);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 1);
    return TRADE_SETUP_WAIT_MAIN_FADE;
}

u32 WaitMainFade(TradeScreen *screen)
{
    if (!BlendFade_IsDone(BLEND_FADE_MAIN)) {
        return TRADE_SETUP_WAIT_MAIN_FADE;
    }
    TradeScreen_UpdatePanels(screen);
    return TRADE_SETUP_FADE_SUB;
}

u32 FadeSub(TradeScreen *screen)
{
    BlendFade_Start(8, 0, -16, 23, BLEND_FADE_SUB);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    // Removes the wait icon put up by StartSync; the cancel path in TradeScreen_RunSetup does so
    // for itself.
    TradeScreen_EraseWaitIcon(screen);
    return TRADE_SETUP_WAIT_SUB_FADE;
}

u32 WaitSubFade(TradeScreen *screen)
{
    if (!BlendFade_IsDone(BLEND_FADE_SUB)) {
        return TRADE_SETUP_WAIT_SUB_FADE;
    }
    TradeScreen_ClearMessages(screen);
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_PROMPT, TRADE_MSG_PROMPT, 0, screen->slotWords);
    // Undoes what StartSync set up: soft reset is allowed again and the timeout is switched off.
    System_AllowSoftReset(kResetMask);
    screen->timeoutOn = 0;
    return TRADE_SETUP_DONE;
}

// Indexed by setupState, so the order must match the TRADE_SETUP_ values. TRADE_SETUP_DONE is the
// table's size and has no step, which is why TradeScreen_RunSetup returns before indexing with it.
const SetupStep kSetup[TRADE_SETUP_DONE] = {
    StartSync,
    WaitStart,
    WaitDelay,
    CountDelay,
    InitSave,
    RunSave,
    SyncParties,
    WaitPartiesSync,
    SendParty,
    WaitParties,
    PrintNames,
    FillSummaries,
    SendContact,
    WaitContact,
    SendVoice,
    WaitVoice,
    FadeMain,
    WaitMainFade,
    FadeSub,
    WaitSubFade,
};

bool InRange(u32 value, u32 low, u32 high)
{
    return value >= low && value <= high;
}

} // namespace

u32 TradeScreen_OwnId()
{
    // The mask keeps the result at 0 or 1, so it can index the two-player arrays; the partner is
    // then the other bit value.
    return Comm_GetCurrentNetId() & 1;
}

u32 TradeScreen_PartnerId()
{
    return TradeScreen_OwnId() ^ 1;
}

void TradeScreen_RegisterCommands(TradeScreen *screen)
{
    CommCmd_SetTable(kCommands, TRADE_COMMAND_COUNT, screen);
}

void TradeScreen_UnhookCommands(TradeScreen *screen)
{
    // Only a table still tied to this screen is replaced; one that another feature has installed
    // is left alone.
    if (CommCmd_GetContext() == screen) {
        CommCmd_SetTable(kCommands, TRADE_COMMAND_COUNT, nullptr);
    }
}

u32 TradeScreen_RunSetup(TradeScreen *screen)
{
    if (screen->setupState >= TRADE_SETUP_DONE) {
        return TRADE_SETUP_RESULT_DONE;
    }
    // Without a partner (none at the first sync point, or no link at all,
    // where the sync points pass alone and nothing raises the timeout's
    // error) the set-up would wait for ever: B gives the player a way out.
    const bool alone = Comm_GetConnectedCount() < 2
        || (screen->setupState == TRADE_SETUP_WAIT_START && CommTiming_IsSyncReached(TRADE_SYNC_START) == 0);
    // Before StartSync has run there is no wait icon or inhibited reset to undo, so B is ignored
    // in the first state.
    if (screen->setupState >= TRADE_SETUP_WAIT_START && alone && (Input_NewKeys() & INPUT_KEY_B) != 0) {
        screen->timeoutOn = 0;
        TradeScreen_EraseWaitIcon(screen);
        System_AllowSoftReset(kResetMask);
        return TRADE_SETUP_RESULT_CANCELLED;
    }
    if (screen->setupState >= TRADE_SETUP_WAIT_START) {
        CountTimeout(screen);
    }
    // One step per call, with the timeout counted beforehand, so a step that raises no event of
    // its own still runs against the limit.
    screen->setupState = kSetup[screen->setupState](screen);
    return screen->setupState >= TRADE_SETUP_DONE ? TRADE_SETUP_RESULT_DONE : TRADE_SETUP_RESULT_WAIT;
}

void TradeScreen_SendIfChanged(TradeScreen *screen, u32 command, u32 value)
{
    // Only the latest pair is remembered: sending 1, 2 and 1 again sends three times, while 1 and
    // 1 sends once.
    if (screen->lastCommand == static_cast<s32>(command) && screen->lastValue == static_cast<s32>(value)) {
        return;
    }
    const u8 byte = static_cast<u8>(value);
    // A refused send is not recorded, so the next call with the same value tries again.
    if (Comm_SendCommand(command, &byte, 1) != 0) {
        screen->lastCommand = static_cast<s32>(command);
        screen->lastValue = static_cast<s32>(value);
    }
}

// Swaps the two sides: with six slots a side, 2 becomes 8 and 8 becomes 2. The quit slot is shared
// and maps to itself, and anything above it gives -1.
s32 TradeScreen_MirrorCursor(u32 value)
{
    if (value == TRADE_SCREEN_QUIT_SLOT) {
        return TRADE_SCREEN_QUIT_SLOT;
    }
    if (value > TRADE_SCREEN_QUIT_SLOT) {
        return -1;
    }
    return value >= TRADE_SCREEN_SIDE_SLOTS ? static_cast<s32>(value - TRADE_SCREEN_SIDE_SLOTS)
                                            : static_cast<s32>(value + TRADE_SCREEN_SIDE_SLOTS);
}

bool TradeScreen_IsCreatureBad(const CreatureRecord *creature)
{
    // Tested first, as the other values of a creature with a bad checksum mean nothing.
    if (Creature_GetValue(creature, CREATURE_VALUE_BAD_CHECKSUM, nullptr) != 0) {
        return true;
    }
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    const bool egg = Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0;
    // Species 0 is refused as well as those above SPECIES_COUNT. The level is checked from 1 to
    // 100, but not for eggs.
    return !InRange(species, 1, SPECIES_COUNT) || Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr) >= kFormLimit
        || Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr) > kLastBall
        || Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr) >= ITEM_COUNT
        || (!egg && !InRange(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr), 1, kMaxLevel));
}

void TradeScreen_MergeContact(u8 *contacts, const TradeContact *contact)
{
    if (contacts == nullptr || contact == nullptr) {
        return;
    }
    // The caller's record is const, so the end code is added in a copy.
    TradeContact safe = *contact;
    // A name without its end code within its eight characters gets one.
    bool ended = false;
    for (u16 c : safe.name) {
        ended = ended || c == kEndCode;
    }
    if (!ended) {
        // Costs an unterminated name its eighth character; a name with an end code anywhere in the
        // eight is kept as it is.
        safe.name[7] = kEndCode;
    }
    // The struct is read as raw bytes here, so the field order and sizes of TradeContact must
    // match the link record layout.
    LinkRecords_Add(contacts, reinterpret_cast<const u8 *>(&safe), 1);
}
