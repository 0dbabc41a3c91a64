/*
 * Runs one web request at a time from a single static client. An operation copies its body into
 * the client's send buffer and starts the request, which sets an even state number.
 * TradeExchangeClient_Poll then steps the request and, when it is done, uses that number to pick
 * the function that turns the reply into a result. Finish shuts the request down and marks it
 * finished, and TradeExchangeClient_IsIdle acknowledges this so that the next operation may start.
 * TradeExchangeClient_Init comes first, as it supplies the pid and player key and leaves the reset
 * state.
 */
#include "game/online/trade/trade_exchange_client.h"

#include "game/online/trade/web_request.h"

#include "base/hlx_error.h"
#include "os/os_system.h"
#include "soc/wcm.h"

#include <cstring>

namespace {

constexpr s32 kBaseUrlSize = 128;
// The largest body is the exchange's: the record and a four-byte deposit id, 292 + 4 = 296 bytes.
constexpr s32 kSendSize = TRADE_RECORD_SIZE + 4;
constexpr s32 kReplyCodeSize = 2;
constexpr s32 kSearchShortSize = 7;
constexpr s32 kPlayerKeySize = 8;
constexpr s32 kProfileMacOffset = 28;

struct TradeExchangeClient {
    s32 state = TRADE_CLIENT_RESET;
    s32 result = 0;
    s32 pid = 0;
    u64 playerKey = 0;
    // Given to WebRequest_Start by pointer, so an operation begun while another still runs would
    // overwrite that one's body.
    u8 send[kSendSize] {};
    u8 replyCode[kReplyCodeSize] {};
    // Borrowed from the caller and not freed here; null when the reply goes to replyCode instead.
    u8 *reply = nullptr;
};

TradeExchangeClient sClient;
u32 (*sReadPhase)() = WCM_GetPhase;
char sBaseUrl[kBaseUrlSize] = "";

// Columns of the code replies: post, post_finish, delete, return,
// exchange_finish, info (setProfile answers like info).
enum CodeColumn : s32 { COL_POST, COL_POST_FINISH, COL_DELETE, COL_RETURN, COL_EXCHANGE_FINISH, COL_INFO };
constexpr s32 kCodes = 15;
constexpr s32 X = TRADE_RESULT_UNEXPECTED;
// One row for each CodeColumn, indexed by the code byte. A post answered with 12 gives -6 and one
// answered with 4 gives -13, while info's codes 6 and 7 are the successes 1 and 2.
const s32 kCodeResults[6][kCodes] = {
    // 0  1   2   3   4   5   6   7   8   9   10   11  12  13  14
    { X, 0, -5, -4, X, X, X, -1, -8, -9, -10, -11, -6, -7, -2 },
    { X, 0, -5, -4, X, -3, X, X, X, X, X, X, X, X, -2 },
    { X, 0, X, -4, X, -3, X, X, X, X, X, X, X, X, -2 },
    { X, 0, -5, -4, X, -3, X, X, X, X, X, X, X, X, -2 },
    { X, 0, -5, X, X, X, X, X, X, X, X, X, X, X, -2 },
    { X, 0, X, X, X, X, 1, 2, X, X, X, X, X, X, -2 },
};

s32 CodeResult(CodeColumn column, s32 code)
{
    return code >= 0 && code < kCodes ? kCodeResults[column][code] : X;
}

// The code byte of a short reply in the caller's buffer (none: 0).
s32 BufferCode(s32 length)
{
    // On an empty reply the caller's buffer may still hold old bytes, so the first one counts as a
    // code only when the length is above zero.
    return length > 0 && sClient.reply != nullptr ? sClient.reply[0] : 0;
}

s32 ReplyCode()
{
    return sClient.replyCode[0];
}

// Exactly 292 bytes is a record and gives whole; a reply of another length is read as a code. A
// one-byte get reply holding 5 gives -3.
s32 RecordOr(s32 length, s32 whole, s32 code, const s32 (&map)[kCodes])
{
    if (length == TRADE_RECORD_SIZE) {
        return whole;
    }
    return code >= 0 && code < kCodes ? map[code] : X;
}

// Replies of get, result and exchange that are not a whole record.
const s32 kGetCodes[kCodes] = { X, X, X, -4, X, -3, X, X, X, X, X, X, X, X, -2 };
// Code 4 is a success without a record, 0, which callers can tell from the 1 that a whole record
// gives.
const s32 kResultCodes[kCodes] = { X, X, X, -4, 0, -3, X, X, X, X, X, X, X, X, -2 };
const s32 kExchangeCodes[kCodes] = { X, X, -5, X, X, X, X, X, -8, -9, -10, -11, -6, -7, -2 };

s32 PostReply(s32) { return CodeResult(COL_POST, ReplyCode()); }
s32 PostFinishReply(s32) { return CodeResult(COL_POST_FINISH, ReplyCode()); }
s32 DeleteReply(s32) { return CodeResult(COL_DELETE, ReplyCode()); }
s32 ReturnReply(s32) { return CodeResult(COL_RETURN, ReplyCode()); }
s32 ExchangeFinishReply(s32) { return CodeResult(COL_EXCHANGE_FINISH, ReplyCode()); }
s32 InfoReply(s32) { return CodeResult(COL_INFO, ReplyCode()); }
s32 GetReply(s32 length) { return RecordOr(length, 0, BufferCode(length), kGetCodes); }
s32 ResultReply(s32 length) { return RecordOr(length, 1, BufferCode(length), kResultCodes); }
s32 ExchangeReply(s32 length) { return RecordOr(length, 0, BufferCode(length), kExchangeCodes); }

s32 SearchReply(s32 length)
{
    // The length gives the number of records found: 584 / 292 = 2, with a partial record at the
    // end not counted. A shorter reply that is not empty can only be a code.
    if (length >= TRADE_RECORD_SIZE) {
        return length / TRADE_RECORD_SIZE;
    }
    if (length == 0) {
        return 0;
    }
    return BufferCode(length) == 14 ? TRADE_RESULT_SERVER_ERROR : X;
}

s32 SetProfileReply(s32 length)
{
    // The length alone decides success; the eight bytes themselves stay in the caller's buffer for
    // it to read.
    if (length == TRADE_PROFILE_REPLY_SIZE) {
        return 0;
    }
    return CodeResult(COL_INFO, BufferCode(length));
}

using ReplyFn = s32 (*)(s32 length);
// By state / 2 - 1: the request states 2, 4, ..., 22.
const ReplyFn kReplies[] = {
    PostReply,
    PostFinishReply,
    GetReply,
    ResultReply,
    DeleteReply,
    ReturnReply,
    SearchReply,
    ExchangeReply,
    ExchangeFinishReply,
    InfoReply,
    SetProfileReply,
};

// Pairs with the WebRequest_Init of the starting function, also when the start failed. The
// request's error code or reply length has to be read before this call.
void Finish(s32 result)
{
    WebRequest_Shutdown();
    sClient.result = result;
    sClient.state = TRADE_CLIENT_FINISHED;
}

void StartRequest(s32 state, const char *path, s32 bodyLength, void *reply, s32 replySize)
{
    // The base has at most 127 characters and the longest path has 45, which fits the 192 bytes
    // with the terminator. Check a longer path against this.
    char url[kBaseUrlSize + 64];
    std::strcpy(url, sBaseUrl);
    std::strcat(url, path);
    // Without this the previous request's code could pass for this one's. Zeroed, a reply that
    // brings no byte maps code 0 to -13.
    std::memset(sClient.replyCode, 0, sizeof sClient.replyCode);
    if (WebRequest_Start(url, sClient.pid, sClient.send, bodyLength, reply, replySize) != 0) {
        Finish(TRADE_RESULT_UNEXPECTED);
        // Finish has already set the finished state; going on would mark a request as running that
        // did not start.
        return;
    }
    sClient.state = state;
}

void StartCoded(s32 state, const char *path, s32 bodyLength)
{
    sClient.reply = nullptr;
    WebRequest_Init();
    StartRequest(state, path, bodyLength, sClient.replyCode, kReplyCodeSize);
}

void StartWithBuffer(s32 state, const char *path, s32 bodyLength, void *out, s32 size)
{
    sClient.reply = static_cast<u8 *>(out);
    WebRequest_Init();
    StartRequest(state, path, bodyLength, out, size);
}

void PutPlayerKey()
{
    for (s32 i = 0; i < kPlayerKeySize; i++) {
        // Lowest byte first, whatever the byte order in memory: the key's bits 0-7 go to send[0]
        // and bits 56-63 to send[7].
        sClient.send[i] = static_cast<u8>(sClient.playerKey >> (i * 8));
    }
}

// A search for count records, when the count is one the reply can hold.
void StartSearch(s32 bodyLength, s32 count, TradeExchangeRecord *out)
{
    if (count < 1 || count > TRADE_SEARCH_MAX || out == nullptr) {
        // A count outside the screens' 1-7 would size the reply negative.
        sClient.reply = nullptr;
        // Set directly and not through Finish, because WebRequest_Init has not run and there is no
        // request to shut down.
        sClient.result = TRADE_RESULT_UNEXPECTED;
        sClient.state = TRADE_CLIENT_FINISHED;
        return;
    }
    StartWithBuffer(TRADE_CLIENT_SEARCH, "/zirbelxwqz/worldexchange/search.asp", bodyLength, out,
        count * TRADE_RECORD_SIZE);
}

} // namespace

void TradeExchangeClient_SetBaseUrl(const char *baseUrl)
{
    std::memset(sBaseUrl, 0, sizeof sBaseUrl);
    if (baseUrl != nullptr) {
        // Copies at most 127 bytes, so the last byte cleared above stays as the terminator.
        std::strncpy(sBaseUrl, baseUrl, sizeof sBaseUrl - 1);
    }
}

const char *TradeExchangeClient_GetBaseUrl()
{
    return sBaseUrl;
}

void TradeExchangeClient_Init(s32 pid, u64 playerKey)
{
    sClient.state = TRADE_CLIENT_IDLE;
    sClient.result = 0;
    sClient.pid = pid;
    sClient.playerKey = playerKey;
}

void TradeExchangeClient_Reset()
{
    if (sClient.state != TRADE_CLIENT_RESET && sClient.state != TRADE_CLIENT_IDLE
        && sClient.state != TRADE_CLIENT_FINISHED) {
        WebRequest_Shutdown(); // a request left running lets go of its buffers
    }
    sClient.state = TRADE_CLIENT_RESET;
}

void TradeExchangeClient_Poll()
{
    const s32 state = sClient.state;
    if (state == TRADE_CLIENT_RESET || state == TRADE_CLIENT_IDLE || state == TRADE_CLIENT_FINISHED) {
        return;
    }
    // Keeps the index into kReplies within the table: state 2 gives 0 and state 22 gives 10, its
    // last entry. An odd state would pick a neighbour's function.
    if (state < TRADE_CLIENT_POST || state > TRADE_CLIENT_SET_PROFILE || (state & 1) != 0) {
        Finish(TRADE_RESULT_CLIENT_FAULT);
        return;
    }
    const s32 step = WebRequest_Process();
    if (step == WEB_REQUEST_ERROR) {
        const s32 result = TradeExchangeClient_MapRequestError(WebRequest_GetError());
        Finish(result);
    } else if (step == WEB_REQUEST_DONE) {
        const s32 result = kReplies[state / 2 - 1](WebRequest_GetResponseLength());
        Finish(result);
    }
}

// Not a pure query: it turns finished into idle, while the result stays readable. In the reset
// state it returns 0, so a caller waiting on it needs TradeExchangeClient_Init to have run.
s32 TradeExchangeClient_IsIdle()
{
    if (sClient.state == TRADE_CLIENT_FINISHED) {
        sClient.state = TRADE_CLIENT_IDLE;
        return 1;
    }
    return sClient.state == TRADE_CLIENT_IDLE ? 1 : 0;
}

s32 TradeExchangeClient_GetResult()
{
    return sClient.result;
}

s32 TradeExchangeClient_GetState()
{
    return sClient.state;
}

// Code 12 gives -15 and code 28 gives -2 while the connection stands, and both give -14 once it is
// gone. Other codes, such as 14, return -13 at once, without reading the phase or clearing the
// library's error.
s32 TradeExchangeClient_MapRequestError(s32 code)
{
    s32 result = TRADE_RESULT_UNEXPECTED;
    if (code >= 11 && code <= 13) {
        result = TRADE_RESULT_UNREACHABLE;
    } else if ((code >= 15 && code <= 19) || (code >= 26 && code <= 31)) {
        result = TRADE_RESULT_SERVER_ERROR;
    } else {
        return result;
    }
    if (sReadPhase() != WCM_PHASE_CONNECTED) {
        result = TRADE_RESULT_CONNECTION_LOST;
    }
    HLX_ClearError();
    return result;
}

void TradeExchangeClient_Post(const TradeExchangeRecord *record)
{
    std::memcpy(sClient.send, record, TRADE_RECORD_SIZE);
    StartCoded(TRADE_CLIENT_POST, "/zirbelxwqz/worldexchange/post.asp", TRADE_RECORD_SIZE);
}

void TradeExchangeClient_PostFinish()
{
    PutPlayerKey();
    StartCoded(TRADE_CLIENT_POST_FINISH, "/zirbelxwqz/worldexchange/post_finish.asp", kPlayerKeySize);
}

void TradeExchangeClient_Get(TradeExchangeRecord *out)
{
    StartWithBuffer(TRADE_CLIENT_GET, "/zirbelxwqz/worldexchange/get.asp", 0, out, TRADE_RECORD_SIZE);
}

void TradeExchangeClient_Result(TradeExchangeRecord *out)
{
    StartWithBuffer(TRADE_CLIENT_RESULT, "/zirbelxwqz/worldexchange/result.asp", 0, out, TRADE_RECORD_SIZE);
}

void TradeExchangeClient_Delete()
{
    // Like get, result, return and info, this sends no body; the pid is what goes with the
    // request.
    StartCoded(TRADE_CLIENT_DELETE, "/zirbelxwqz/worldexchange/delete.asp", 0);
}

void TradeExchangeClient_Return()
{
    StartCoded(TRADE_CLIENT_RETURN, "/zirbelxwqz/worldexchange/return.asp", 0);
}

void TradeExchangeClient_Search(const u8 *key, s32 count, TradeExchangeRecord *out)
{
    // Same layout as the first seven bytes of TradeExchangeSearchRequest, where the count is also
    // at offset 6.
    std::memcpy(sClient.send, key, 6);
    sClient.send[6] = static_cast<u8>(count);
    StartSearch(kSearchShortSize, count, out);
}

void TradeExchangeClient_SearchRecord(const TradeExchangeSearchRequest *request, TradeExchangeRecord *out)
{
    std::memcpy(sClient.send, request, sizeof *request);
    StartSearch(sizeof *request, request->count, out);
}

void TradeExchangeClient_Exchange(s32 depositId, const TradeExchangeRecord *own, TradeExchangeRecord *out)
{
    std::memcpy(sClient.send, own, TRADE_RECORD_SIZE);
    const u32 id = static_cast<u32>(depositId);
    for (s32 i = 0; i < 4; i++) {
        // The id follows the record, lowest byte first: 0x12345678 goes out as 78 56 34 12 in
        // bytes 292 to 295.
        sClient.send[TRADE_RECORD_SIZE + i] = static_cast<u8>(id >> (i * 8));
    }
    StartWithBuffer(TRADE_CLIENT_EXCHANGE, "/zirbelxwqz/worldexchange/exchange.asp", kSendSize, out,
        TRADE_RECORD_SIZE);
}

void TradeExchangeClient_ExchangeFinish()
{
    PutPlayerKey();
    StartCoded(TRADE_CLIENT_EXCHANGE_FINISH, "/zirbelxwqz/worldexchange/exchange_finish.asp", kPlayerKeySize);
}

void TradeExchangeClient_Info()
{
    StartCoded(TRADE_CLIENT_INFO, "/zirbelxwqz/worldexchange/info.asp", 0);
}

void TradeExchangeClient_SetProfile(const u8 *profile, u8 *reply)
{
    std::memcpy(sClient.send, profile, TRADE_PROFILE_SIZE);
    // Has to follow the copy, as the console's address replaces what the caller's profile held
    // from offset 28 on.
    OS_GetMacAddress(sClient.send + kProfileMacOffset);
    StartWithBuffer(TRADE_CLIENT_SET_PROFILE, "/zirbelxwqz/common/setProfile.asp", TRADE_PROFILE_SIZE, reply,
        TRADE_PROFILE_REPLY_SIZE);
}

void TradeExchangeClient_SetPhaseReaderForTests(u32 (*readPhase)())
{
    sReadPhase = readPhase != nullptr ? readPhase : WCM_GetPhase;
}
