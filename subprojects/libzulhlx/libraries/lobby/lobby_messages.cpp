/*
 * Sends and receives lobby messages and runs the recruit announcement. Outgoing calls check the
 * lobby state, then meet in ZVQ_LobbySendMessage, which builds the line and picks a user or a
 * channel. Incoming lines meet in Dispatch, which parses them and hands them either to the library
 * itself or to the application's callbacks. The recruit record is kept in the context, where the
 * timer reads it for every repeat until recruiting stops.
 */
#include "lobby_internal.h"

#include "chat/lobby_chat.h"
#include "lobby_message.h"

#include <cstring>

namespace {

// Types used when the application flag is 0. They are numbered apart from application types, so
// the same number can occur in both without a clash.
enum LibraryMessage : s32 {
    LIBRARY_MESSAGE_LOCK = 0,
    LIBRARY_MESSAGE_RECRUIT = 1,
    LIBRARY_MESSAGE_RECRUIT_END = 2,
};

void HandleLibraryMessage(ZVQ_LobbyContext *context, const ZVQ_LobbyMessage &message, s32 sender, s32 kind)
{
    // The library acts only on binary messages from the main channel. Private ones arrive with
    // kind NONE and end here.
    if (kind != ZVQ_LOBBY_CHANNEL_MAIN || message.binary != 1) {
        return;
    }
    const u32 size = static_cast<u32>(message.payload.size());
    switch (message.type) {
    case LIBRARY_MESSAGE_LOCK:
        // The four bytes themselves are not read; only the size has to match.
        if (size == 4) {
            ZVQ_LobbySchedule_Lock(&context->schedule);
        }
        break;
    case LIBRARY_MESSAGE_RECRUIT:
    case LIBRARY_MESSAGE_RECRUIT_END:
        // The player's own announcement is skipped, as are senders who have not entered. The size
        // must be exact because the callbacks receive a pointer without a length.
        if (sender == context->userId || !context->users.IsUserEntered(sender) || size != ZVQ_LOBBY_RECRUIT_SIZE) {
            break;
        }
        if (message.type == LIBRARY_MESSAGE_RECRUIT) {
            context->callbacks.recruitReceived(sender, message.payload.data());
        } else {
            context->callbacks.recruitEnded(sender, message.payload.data());
        }
        break;
    default:
        break;
    }
}

// Common end of the channel and private paths; kind is NONE for a private message. Lines that do
// not parse are dropped without a report.
void Dispatch(s32 kind, s32 sender, const char *text)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || text == nullptr) {
        return;
    }
    ZVQ_LobbyMessage message;
    if (ZVQ_LobbyParseMessage(text, &message) != 1) {
        return;
    }
    // Library messages branch off before the entered test below; the recruit cases make that test
    // themselves.
    if (message.application == 0) {
        HandleLibraryMessage(context, message, sender, kind);
        return;
    }
    if (!context->users.IsUserEntered(sender)) {
        return;
    }
    if (message.binary == 0) {
        // The parser keeps the text with its zero; make sure of it.
        if (message.payload.empty() || message.payload.back() != 0) {
            message.payload.push_back(0);
        }
        // The pointer leads into the local message, so it is valid only during the callback.
        context->callbacks.textReceived(sender, kind, message.type,
            reinterpret_cast<const char *>(message.payload.data()));
    } else {
        context->callbacks.binaryReceived(sender, kind, message.type, message.payload.data(),
            static_cast<u32>(message.payload.size()));
    }
}

} // namespace

s32 ZVQ_LobbySendMessage(s32 userId, s32 kind, s32 binary, s32 application, s32 type, const void *bytes, u32 size)
{
    // Neither a user nor a channel is named, so there is nowhere to send to.
    if (userId == -1 && kind == ZVQ_LOBBY_CHANNEL_NONE) {
        return ZVQ_LOBBY_INVALID;
    }
    ZVQ_String text;
    if ((bytes == nullptr && size != 0) || ZVQ_LobbyBuildMessage(binary, application, type, bytes, size, &text) != 1) {
        return ZVQ_LOBBY_INVALID;
    }
    if (kind == ZVQ_LOBBY_CHANNEL_NONE) {
        return ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatSendUserMessage(userId, text.c_str()));
    }
    const ZVQ_String name = ZVQ_LobbyGetChannelName(kind);
    // A channel kind without a joined or pending channel yields an empty name.
    if (name.empty()) {
        return ZVQ_LOBBY_NO_CHANNEL;
    }
    return ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatSendChannelMessage(name.c_str(), text.c_str()));
}

// A null channel means a private message. A name that matches neither current channel is dropped,
// for instance a late line from a sub channel already left.
void ZVQ_LobbyOnMessage(const char *channel, s32 userId, const char *text, void *)
{
    if (channel == nullptr) {
        Dispatch(ZVQ_LOBBY_CHANNEL_NONE, userId, text);
        return;
    }
    const s32 kind = ZVQ_LobbyGetChannelKind(channel);
    if (kind != ZVQ_LOBBY_CHANNEL_NONE) {
        Dispatch(kind, userId, text);
    }
}

void ZVQ_LobbyOnPrivateMessage(s32 userId, const char *text, void *)
{
    Dispatch(ZVQ_LOBBY_CHANNEL_NONE, userId, text);
}

// Timer function: 0 once recruiting has stopped, else 1. The result of the send is not passed on,
// so a failed announcement does not end the repeats.
int ZVQ_LobbySendRecruit(void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || context->recruiting == 0) {
        return 0;
    }
    ZVQ_LobbySendMessage(-1, ZVQ_LOBBY_CHANNEL_MAIN, 1, 0, LIBRARY_MESSAGE_RECRUIT, context->recruit,
        ZVQ_LOBBY_RECRUIT_SIZE);
    return 1;
}

s32 ZVQ_LobbySendChannelText(s32 kind, s32 type, const char *text)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    if (text == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    // A user id of -1 and kind 5 is refused inside.
    return ZVQ_LobbySendMessage(-1, kind, 0, 1, type, text, static_cast<u32>(std::strlen(text) + 1));
}

// The size passed counts the terminating zero: "hi" goes in as 3, and the limit of 400 leaves room
// for 399 characters.
s32 ZVQ_LobbySendUserText(s32 userId, s32 type, const char *text)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    if (text == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    return ZVQ_LobbySendMessage(userId, ZVQ_LOBBY_CHANNEL_NONE, 0, 1, type, text,
        static_cast<u32>(std::strlen(text) + 1));
}

// More than ZVQ_LOBBY_MESSAGE_BINARY_MAX bytes are refused while the message is built, before
// anything is sent.
s32 ZVQ_LobbySendChannelBinary(s32 kind, s32 type, const u8 *bytes, u32 size)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    return ZVQ_LobbySendMessage(-1, kind, 1, 1, type, bytes, size);
}

s32 ZVQ_LobbySendUserBinary(s32 userId, s32 type, const u8 *bytes, u32 size)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    return ZVQ_LobbySendMessage(userId, ZVQ_LOBBY_CHANNEL_NONE, 1, 1, type, bytes, size);
}

// Starts announcing the record and writes a generated name into it, so the caller's buffer is
// changed too.
s32 ZVQ_LobbyStartRecruit(u8 *record)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context->recruiting != 0) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    if (record == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    std::memcpy(context->recruit, record, ZVQ_LOBBY_RECRUIT_SIZE);
    // User 7 at 1234567 ms gets "M7_567". The longest result has 1 + 11 + 1 + 3 = 16 characters,
    // so the 19-byte field keeps zeros at its end.
    const ZVQ_String name = ZVQ_LobbyFormatString(20, "M%d_%u", context->userId,
        static_cast<unsigned>(ZVQ_LobbyGetMilliseconds() % 1000));
    u8 field[19] = {};
    std::memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
    // Must follow the copy of the whole record, which would overwrite the name.
    std::memcpy(context->recruit + ZVQ_LOBBY_RECRUIT_NAME_AT, field, sizeof field);
    std::memcpy(record + ZVQ_LOBBY_RECRUIT_NAME_AT, field, sizeof field);
    // Set before the timer is added, since ZVQ_LobbySendRecruit returns 0 while this is 0.
    context->recruiting = 1;
    ZVQ_LobbyTimerTable_Add(&context->timers, ZVQ_LOBBY_TIMER_RECRUIT, 5, ZVQ_LobbySendRecruit, nullptr, true);
    return ZVQ_LOBBY_OK;
}

s32 ZVQ_LobbyUpdateRecruit(const u8 *record)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context->recruiting == 0) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    if (record == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    // Replaces the name field as well, so the record passed in must carry the name that
    // ZVQ_LobbyStartRecruit wrote. The new contents go out with the next timer run.
    std::memcpy(context->recruit, record, ZVQ_LOBBY_RECRUIT_SIZE);
    return ZVQ_LOBBY_OK;
}

s32 ZVQ_LobbyStopRecruit()
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context->recruiting == 0) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    // Cleared before the send, so the timer function no longer announces; the record itself stays
    // and goes out once more with the end message.
    context->recruiting = 0;
    ZVQ_LobbySendMessage(-1, ZVQ_LOBBY_CHANNEL_MAIN, 1, 0, LIBRARY_MESSAGE_RECRUIT_END, context->recruit,
        ZVQ_LOBBY_RECRUIT_SIZE);
    // The send may have ended the context, and its timer table with it.
    if (ZVQ_LobbyGetContext() == context) {
        ZVQ_LobbyTimerTable_Remove(&context->timers, ZVQ_LOBBY_TIMER_RECRUIT);
    }
    return ZVQ_LOBBY_OK;
}
