// The questionnaire board's data: texts by id, the two tallies and the
// bars' growth.
#include "game/plaza_lobby/attractions/lobby_board.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/text/string.h"

#include <algorithm>

namespace {

// Language codes from 12 up are rejected before the rate query, so the client is only asked about
// 0-11.
constexpr u32 kLanguages = 12;
constexpr s32 kBankedIds = 60;
constexpr s32 kSecondBankFrom = 50;
// Loader indexes of the question and first answer bank of each range.
constexpr u32 kFirstQuestionLoader = 1;
constexpr u32 kSecondQuestionLoader = 2;
// Both numbers index LOBBY_BOARD_BANKS: 3-5 are banks 654-656 and 6-8 are banks 658-660. Each run
// of three must stay consecutive because the answer number is added to its start.
constexpr u32 kFirstAnswerLoader = 3;
constexpr u32 kSecondAnswerLoader = 6;

// The client's value numbers: current, previous.
struct ValueNumbers {
    u32 number, id, special, hasTexts, firstText;
};
// Rows are picked by LobbyBoardWhich. firstText counts in the separate numbering of texts, a
// question followed by its three answers: 0-3 for the current one, 4-7 for the previous one.
constexpr ValueNumbers kValues[2] = { { 0, 1, 2, 3, 0 }, { 4, 5, 6, 7, 4 } };
constexpr u32 kServiceCounts = 8;

// LOBBY_BOARD_NO_QUESTION also becomes 0 here, so -1 never turns into a huge unsigned entry.
s32 BankedId(s32 id)
{
    return id >= 0 && id < kBankedIds ? id : 0;
}

// A service text up to its terminator, never past its field.
void CopyServiceText(String *dst, const u16 *codes, u32 field)
{
    if (dst == nullptr) {
        return;
    }
    // Cleared before the second null check, so a text the client does not have leaves an empty
    // string, not the old one.
    String_Clear(dst);
    if (codes == nullptr) {
        return;
    }
    // Sized for the question field, the longer of the two, plus the terminator. A caller passing a
    // field above 110 would overrun it.
    u16 buffer[LOBBY_BOARD_SERVICE_QUESTION_CHARS + 1];
    u32 n = 0;
    // The length test comes first, so codes[field] is never read. An answer without a terminator
    // is cut after 18 characters.
    while (n < field && codes[n] != CHAR_END) {
        buffer[n] = codes[n];
        n++;
    }
    buffer[n] = CHAR_END;
    String_CopyChars(dst, buffer);
}

} // namespace

// Id 53 gives loader 2, entry 3; id 60 falls back to loader 1, entry 0.
LobbyBoardTextRef LobbyBoard_QuestionRef(s32 id)
{
    const s32 banked = BankedId(id);
    if (banked >= kSecondBankFrom) {
        return { kSecondQuestionLoader, static_cast<u32>(banked - kSecondBankFrom) };
    }
    return { kFirstQuestionLoader, static_cast<u32>(banked) };
}

// Id 53 with answer 2 gives loader 8, entry 3; id 7 with answer 1 gives loader 4, entry 7.
LobbyBoardTextRef LobbyBoard_AnswerRef(s32 id, u32 answer)
{
    const s32 banked = BankedId(id);
    const u32 n = answer < LOBBY_BOARD_ANSWERS ? answer : 0;
    if (banked >= kSecondBankFrom) {
        return { kSecondAnswerLoader + n, static_cast<u32>(banked - kSecondBankFrom) };
    }
    return { kFirstAnswerLoader + n, static_cast<u32>(banked) };
}

// The old string pointers are overwritten, so a filled info must go through
// LobbyQuestionnaireInfo_Free before it is loaded again.
void LobbyQuestionnaireInfo_Load(LobbyQuestionnaireInfo *info, u32 which, u32 heapId)
{
    const ValueNumbers &v = kValues[which == LOBBY_BOARD_PREVIOUS ? 1 : 0];
    const bool exists = LobbyClient_Exists() != 0;
    info->id = exists ? LobbyClient_GetQuestionnaireValue(v.id) : LOBBY_BOARD_NO_QUESTION;
    info->number = exists ? LobbyClient_GetQuestionnaireValue(v.number) : 0;
    info->special = exists ? LobbyClient_GetQuestionnaireValue(v.special) : 0;
    info->hasTexts = exists && LobbyClient_GetQuestionnaireValue(v.hasTexts) != 0 ? 1 : 0;
    // The strings are made before the early return below, so all four pointers are set whether or
    // not the service sent texts.
    info->question = String_New(LOBBY_BOARD_TEXT_CHARS, heapId);
    for (String *&answer : info->answers) {
        answer = String_New(LOBBY_BOARD_TEXT_CHARS, heapId);
    }
    if (info->hasTexts == 0) {
        return;
    }
    CopyServiceText(info->question, LobbyClient_GetQuestionnaireText(v.firstText), LOBBY_BOARD_SERVICE_QUESTION_CHARS);
    for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
        CopyServiceText(info->answers[n], LobbyClient_GetQuestionnaireText(v.firstText + 1 + n),
            LOBBY_BOARD_SERVICE_ANSWER_CHARS);
    }
}

// Each pointer is nulled once released, which makes a second call harmless.
void LobbyQuestionnaireInfo_Free(LobbyQuestionnaireInfo *info)
{
    if (info->question != nullptr) {
        String_Free(info->question);
        info->question = nullptr;
    }
    for (String *&answer : info->answers) {
        if (answer != nullptr) {
            String_Free(answer);
            answer = nullptr;
        }
    }
}

void LobbyBoard_CountRoomTally(LobbySystem *lobby, LobbyAnswerTally *tally)
{
    *tally = LobbyAnswerTally {};
    if (lobby == nullptr || LobbyClient_Exists() == 0) {
        return;
    }
    for (u32 slot = 0; slot < LOBBY_SLOTS; slot++) {
        const LobbyProfile *profile = LobbySystem_GetProfile(lobby, slot);
        if (profile == nullptr || profile->language >= kLanguages
            || LobbyClient_GetQuestionnaireRate(LOBBY_BOARD_CURRENT, profile->language) != 1) {
            continue;
        }
        s32 number = 0;
        u32 answer = 0;
        LobbyProfile_GetAnswerPair(profile, &number, &answer);
        // An answer outside 0-2 is left out of the total too, so the total stays the exact sum of
        // the three counts.
        if (answer < LOBBY_BOARD_ANSWERS) {
            tally->count[answer]++;
            tally->total++;
        }
    }
}

void LobbyBoard_GetRoomTally(LobbySystem *lobby, LobbyAnswerTally *tally)
{
    u64 words[LOBBY_BOARD_CACHE_WORDS] {};
    if (lobby != nullptr && LobbySystem_GetBoardCache(lobby, words) != 0) {
        *tally = LobbyAnswerTally {};
        for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
            // The room has at most 20 players: a stored count above that is
            // not this board's.
            tally->count[n] = static_cast<u32>(std::min<u64>(words[n], LOBBY_SLOTS));
            tally->total += tally->count[n];
        }
        return;
    }
    // Without a lobby this yields zeros, and nothing is stored.
    LobbyBoard_CountRoomTally(lobby, tally);
    if (lobby != nullptr) {
        for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
            words[n] = tally->count[n];
        }
        LobbySystem_SetBoardCache(lobby, words);
    }
}

void LobbyBoard_GetServiceTally(LobbyAnswerTally *tally)
{
    *tally = LobbyAnswerTally {};
    if (LobbyClient_Exists() == 0) {
        return;
    }
    for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
        const s32 value = LobbyClient_GetQuestionnaireValue(kServiceCounts + n);
        // The service's words are unsigned counts.
        tally->count[n] = static_cast<u32>(value);
        // The total is 64 bits wide, so three full 32-bit counts cannot overflow it.
        tally->total += tally->count[n];
    }
}

// Counts 3, 1 and 0 give targets 60, 20 and 0. Division rounds down, so the bars may add up to
// less than 80: counts 1, 1 and 1 give 26 each.
void LobbyBoardBars_Start(LobbyBoardBars *bars, const LobbyAnswerTally *tally)
{
    *bars = LobbyBoardBars {};
    if (tally->total == 0) {
        return;
    }
    // The product is taken in 64 bits, as a count above 53,687,091 times 80 no longer fits in 32.
    for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
        // count <= total, so the share never passes the bar.
        const u64 share = static_cast<u64>(tally->count[n]) * LOBBY_BOARD_BAR_PIXELS / tally->total;
        bars->target[n] = static_cast<s32>(std::min<u64>(share, LOBBY_BOARD_BAR_PIXELS));
    }
}

void LobbyBoardBars_Step(LobbyBoardBars *bars, LobbyBoardBarColumns draw, void *context)
{
    if (bars->counter >= static_cast<s32>(LOBBY_BOARD_BAR_FRAMES)) {
        return;
    }
    // Counted up before use, so the first frame already draws 4 pixels and the twentieth reaches 4
    // x 20 = 80, the full bar.
    bars->counter++;
    for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
        // Full bars and those with target 0 are passed over, so the callback never gets an empty
        // range. A target of 26 is at 24 after frame 6, and frame 7 draws only columns 24 to 26.
        if (bars->drawn[n] >= bars->target[n]) {
            continue;
        }
        const s32 length = std::min(bars->target[n], static_cast<s32>(LOBBY_BOARD_BAR_STEP) * bars->counter);
        if (draw != nullptr) {
            draw(context, n, bars->drawn[n], length);
        }
        bars->drawn[n] = length;
    }
}

// Bars that are all at their targets count as done before frame 20. With a total of 0 this holds
// right after LobbyBoardBars_Start.
bool LobbyBoardBars_IsDone(const LobbyBoardBars *bars)
{
    if (bars->counter >= static_cast<s32>(LOBBY_BOARD_BAR_FRAMES)) {
        return true;
    }
    for (u32 n = 0; n < LOBBY_BOARD_ANSWERS; n++) {
        if (bars->drawn[n] < bars->target[n]) {
            return false;
        }
    }
    return true;
}
