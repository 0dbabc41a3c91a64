/*
 * The state shared by the lobby's sources sits in one context, reached through
 * ZVQ_LobbyGetContext: channel records, user table, timers and schedule. Chat events enter through
 * the ZVQ_LobbyOn... callbacks, which update that state, while functions of the form int (void *)
 * are handed to the timer table to send or ask again. Entering runs from a room list to a main
 * channel, and is complete once members, mode, time and schedule are known. Chat calls can change
 * or end the context, so code that goes on using it afterwards compares the pointer first.
 */
#pragma once
// What the lobby library's sources share beyond lobby.h: the context, the
// user records and their table (lobby_users.cpp), the schedule
// (lobby_schedule.cpp), the channel records and room entry
// (lobby_room.cpp), keys (lobby_data.cpp), messages (lobby_messages.cpp)
// and web requests (lobby_web.cpp). Tests reach the pieces through it.
#include "lobby.h"
#include "lobby_timer.h"
#include "lobby_util.h"
#include "chat/lobby_chat_holder.h"

#include <deque>

inline constexpr u32 ZVQ_LOBBY_SYSTEM_RECORD_SIZE = 24;

// The 24 bytes sent under "b_lib_u_system", little-endian.
struct ZVQ_LobbyUserSystemRecord {
    // The fields add up to 4 + 4 + 8 + 4 + 4 = 24 bytes. reserved0 puts entryTime at offset 8 and
    // reserved1 fills the tail, so the sum matches ZVQ_LOBBY_SYSTEM_RECORD_SIZE.
    s32 channelKind = ZVQ_LOBBY_CHANNEL_NONE;
    s32 reserved0 = 0;
    s64 entryTime = 0;
    s32 entered = 0;
    s32 reserved1 = 0;
};
void ZVQ_LobbyUserSystemRecord_Init(ZVQ_LobbyUserSystemRecord *record);
void ZVQ_LobbyUserSystemRecord_ToBytes(const ZVQ_LobbyUserSystemRecord &record, u8 *bytes);
ZVQ_LobbyUserSystemRecord ZVQ_LobbyUserSystemRecord_FromBytes(const u8 *bytes);
bool operator==(const ZVQ_LobbyUserSystemRecord &a, const ZVQ_LobbyUserSystemRecord &b);

// One user of the room, with two independent records: the fixed-size system record and the profile
// bytes. Each has its own changed flag and its own received flag, so one can arrive or be taken
// without the other.
class UnkClass_ov66_02241BD8 : public UnkClass_ov66_0225B6E4 {
public:
    UnkClass_ov66_02241BD8();
    explicit UnkClass_ov66_02241BD8(s32 userId);
    void SetSystemRecord(const ZVQ_LobbyUserSystemRecord &record);
    ZVQ_LobbyUserSystemRecord TakeSystemChange();
    const ZVQ_LobbyUserSystemRecord &GetSystemRecord() const { return system_; }
    bool IsSystemChanged() const { return systemChanged_ != 0; }
    void SetProfile(const u8 *bytes, u32 size, s32 force);
    const ZVQ_Bytes &TakeProfileChange();
    const ZVQ_Bytes &GetProfileBytes() const { return profile_; }
    bool IsProfileChanged() const { return profileChanged_ != 0; }
    bool GetProfile(u8 *buffer, u32 *size) const;
    void UpdateState();
    s32 GetState() const { return state_; }
    // Any state above 0 counts; 0 is the value a user starts with.
    bool HasRecords() const { return state_ > 0; }
    void MarkEntered() { entered_ = 1; }
    bool IsEntered() const { return entered_ != 0; }
    s32 GetUserId() const { return userId_; }
    void Assign(const UnkClass_ov66_02241BD8 &other);
    // The order differs from the wire record: entry time first, then channel kind.
    ZVQ_LobbySystemInfo GetSystemInfo() const { return { system_.entryTime, system_.channelKind }; }
    // Compares ids only, so two objects with the same id rank as equal whatever their records
    // hold.
    static bool IdLess(const UnkClass_ov66_02241BD8 *a, const UnkClass_ov66_02241BD8 *b)
    {
        return a->userId_ < b->userId_;
    }

private:
    ZVQ_LobbyUserSystemRecord system_;
    // Starts at 1, as does profileChanged_, so a record counts as changed before anything has been
    // received for it.
    s32 systemChanged_ = 1;
    ZVQ_Bytes profile_;
    s32 profileChanged_ = 1;
    s32 state_ = 0;
    // -1 stands for no user; ZVQ_LobbySendMessage uses the same value when a message goes to a
    // channel.
    s32 userId_ = -1;
    s32 systemReceived_ = 0;
    s32 profileReceived_ = 0;
    s32 entered_ = 0;
};

// Sorts the stored pointers by user id instead of by address. The id of a user must therefore not
// change while its pointer is in the set, or lookups would miss it.
struct ZVQ_LobbyUserLess {
    bool operator()(const UnkClass_ov66_02241BD8 *a, const UnkClass_ov66_02241BD8 *b) const
    {
        return UnkClass_ov66_02241BD8::IdLess(a, b);
    }
};

// The table of the room's members. The local player lives apart in own_, a plain member that
// exists as long as the table does, while the others are held by pointer in users_.
class UnkClass_ov66_02241C44 : public UnkClass_ov66_0225B6E4 {
public:
    ~UnkClass_ov66_02241C44() override { Clear(); }
    s32 AddUser(s32 userId);
    s32 RemoveUser(s32 userId);
    UnkClass_ov66_02241BD8 *FindUser(s32 userId);
    void Clear();
    std::vector<s32, ZVQ_Allocator<s32>> GetEnteredUserIds() const;
    bool IsRoomFull() const;
    bool AreAllUsersKnown() const;
    bool IsUserEntered(s32 userId);
    void InitOwnUser(s32 userId, const u8 *profile, u32 size);
    UnkClass_ov66_02241BD8 *GetOwnUser() { return &own_; }
    // Counts users_ alone; own_ is not part of the number.
    u32 GetCount() const { return static_cast<u32>(users_.size()); }
    void Process();

private:
    ZVQ_Set<UnkClass_ov66_02241BD8 *, ZVQ_LobbyUserLess> users_;
    UnkClass_ov66_02241BD8 own_;
};

struct ZVQ_LobbyScheduleRecord {
    s32 time;
    u32 event;
};

// The order of the values matters: ZVQ_LobbyIsEntryComplete tests for a state above 3, which both
// SETTLED and LOCKED pass. A new state must be numbered with that test in mind.
enum ZVQ_LobbyScheduleState : s32 {
    ZVQ_LOBBY_SCHEDULE_NONE = 0,
    ZVQ_LOBBY_SCHEDULE_WEB_DONE = 2,
    ZVQ_LOBBY_SCHEDULE_SETTLED = 4,
    ZVQ_LOBBY_SCHEDULE_LOCKED = 5,
};

struct ZVQ_LobbySchedule {
    s32 state = 0;
    // Kept apart from baseTime because entry waits for this flag, not for a particular time value.
    s32 baseTimeKnown = 0;
    s64 baseTime = 0;
    s64 lockTime = 0;
    s32 lockRequested = 0;
    u32 lockDelay = 0;
    u32 word1 = 0;
    u32 flags = 0;
    u8 kind1 = 0;
    u8 kind2 = 0;
    std::vector<ZVQ_LobbyScheduleRecord, ZVQ_Allocator<ZVQ_LobbyScheduleRecord>> events;
    std::deque<ZVQ_LobbyScheduleRecord, ZVQ_Allocator<ZVQ_LobbyScheduleRecord>> pending;
    ZVQ_Bytes vip; // 8-byte records
    u8 questionnaire[ZVQ_LOBBY_QUESTIONNAIRE_SIZE] {};
    u8 questionnairePresent = 0;
};

void ZVQ_LobbySchedule_Init(ZVQ_LobbySchedule *schedule);
bool ZVQ_LobbySchedule_IsValidImage(const ZVQ_LobbySchedule *schedule, const u8 *image, u32 n);
s32 ZVQ_LobbySchedule_Read(ZVQ_LobbySchedule *schedule, const u8 *image, u32 n);
s32 ZVQ_LobbySchedule_Write(const ZVQ_LobbySchedule *schedule, u8 *buffer, u32 *size);
ZVQ_Bytes ZVQ_LobbySchedule_ToBytes(const ZVQ_LobbySchedule *schedule);
bool ZVQ_LobbySchedule_CheckVipList(ZVQ_LobbySchedule *schedule, u32 n);
void ZVQ_LobbySchedule_SetVipList(ZVQ_LobbySchedule *schedule, const u8 *data, u32 n);
void ZVQ_LobbySchedule_SetQuestionnaire(ZVQ_LobbySchedule *schedule, const u8 *data);
s32 ZVQ_LobbySchedule_GetQuestionnaire(const ZVQ_LobbySchedule *schedule, u8 *dst);
bool ZVQ_LobbySchedule_ShouldLock(ZVQ_LobbySchedule *schedule);
s32 ZVQ_LobbySchedule_Lock(ZVQ_LobbySchedule *schedule);
void ZVQ_LobbySchedule_Process(ZVQ_LobbySchedule *schedule);

// The channel being entered or already joined. It is filled before the enter call is made, so a
// kind other than NONE does not yet mean that the player is inside; ZVQ_LobbyChatIsInChannel tells
// that.
struct ZVQ_LobbyChannelRecord {
    s32 kind = ZVQ_LOBBY_CHANNEL_NONE;
    ZVQ_String name;
    // This flag and modeConfirmed are set by lobby_room.cpp for the main channel alone, when the
    // member list and a matching mode have come back.
    s32 usersListed = 0;
    s32 modeConfirmed = 0;
    void Reset()
    {
        kind = ZVQ_LOBBY_CHANNEL_NONE;
        name.clear();
        usersListed = 0;
        modeConfirmed = 0;
    }
    void Set(s32 newKind, const ZVQ_String &newName)
    {
        kind = newKind;
        name = newName;
        // Both answers belong to the previous channel, so they are dropped with it; entry would
        // otherwise look complete too early.
        usersListed = 0;
        modeConfirmed = 0;
    }
};

// The main channel waits this long (service clock) for members who never
// publish their records.
inline constexpr s64 ZVQ_LOBBY_ENTRY_LIMIT = 60;
// A failed room list is asked again after this long.
inline constexpr s64 ZVQ_LOBBY_LIST_RETRY = 5;

struct ZVQ_LobbyContext : UnkClass_ov66_0225B6E4 {
    s32 state = ZVQ_LOBBY_STATE_NONE;
    s32 errorCode = 0;
    ZVQ_LobbyCallbacks callbacks {};
    s32 userId = 0;
    s32 developmentServer = 0;
    // The part of a channel name behind the "!". Main and sub channels share it, so the base
    // "C7_123" gives "M!C7_123" and "F1!C7_123".
    ZVQ_String mainChannelBase;
    // 1 from ZVQ_LobbyStartRecruit to ZVQ_LobbyStopRecruit; while it is 0 the contents of recruit
    // are not sent by the timer.
    s32 recruiting = 0;
    s32 questionnaireBusy = 0;
    // Failed entries into the main channel in a row; a successful entry sets it back to 0.
    s32 enterRetries = 0;
    u8 recruit[ZVQ_LOBBY_RECRUIT_SIZE] {};
    ZVQ_LobbyChannelRecord mainChannel;
    ZVQ_LobbyChannelRecord subChannel;
    UnkClass_ov66_02241C44 users;
    ZVQ_LobbyTimerTable timers;
    ZVQ_LobbySchedule schedule;
    s64 listFailedAt = -1;  // service time of a failed room list, -1 none
    s64 enteringSince = -1; // service time the main channel was entered
};

// Null when there is no context.
ZVQ_LobbyContext *ZVQ_LobbyGetContext();
// 4 without a context, 7 in state 10, 4 outside state 8, else 0.
s32 ZVQi_LobbyCheckState();
// Passes on the result of a chat call, 0 being success to the callers. They look the context up
// again afterwards before touching it.
s32 ZVQ_LobbyCheckChatResult(s32 result);
void ZVQi_LobbySetError(ZVQ_LobbyContext *context, s32 errorCode);

// Channels (lobby_room.cpp).
ZVQ_String ZVQ_LobbyMakeChannelName(s32 kind, const char *base);
s32 ZVQ_LobbyGetChannelKind(const char *name);
ZVQ_String ZVQ_LobbyGetChannelName(s32 kind);
ZVQ_String ZVQ_LobbyMakeMainChannelBase();
void ZVQ_LobbyOnChannelList(int success, int count, const char **names, const char **topics, const int *users,
    void *argument);
// This function, ZVQ_LobbyIsEntryComplete and ZVQ_LobbyListRooms use the context without a null
// test, so they may be called only while one exists.
s32 ZVQ_LobbyEnterMainChannel();
bool ZVQ_LobbyIsEntryComplete();
void ZVQ_LobbyListRooms();
// The two modes differ in their third field alone, 0 here and 1 in the locked mode; the user limit
// is the same.
extern const HLXi_LobbyChannelMode kZVQ_LobbyMainMode;
extern const HLXi_LobbyChannelMode kZVQ_LobbyLockedMode;

// Users (lobby_users.cpp).
void ZVQ_LobbyOnUserJoined(const char *channel, s32 userId, void *argument);
void ZVQ_LobbyOnUserLeft(const char *channel, s32 userId, void *argument);
int ZVQ_LobbySendOwnSystemRecord(void *argument);
int ZVQ_LobbySendOwnProfile(void *argument);
void ZVQi_LobbySetOwnChannelKind(s32 kind);

// Keys (lobby_data.cpp).
s32 ZVQ_LobbySetChannelDataImpl(s32 userId, s32 kind, const char *key, const u8 *bytes, u32 size);
void ZVQ_LobbyOnKeyBroadcast(const char *channel, s32 userId, const char *key, const char *value, void *argument);
void ZVQ_LobbyOnKeyReply(int success, const char *channel, int userId, const char *key, const char *value,
    void *argument);
int ZVQ_LobbyAskRoomTime(void *argument);
int ZVQ_LobbyAskRoomSchedule(void *argument);

// Messages (lobby_messages.cpp).
s32 ZVQ_LobbySendMessage(s32 userId, s32 kind, s32 binary, s32 application, s32 type, const void *bytes, u32 size);
void ZVQ_LobbyOnMessage(const char *channel, s32 userId, const char *text, void *argument);
void ZVQ_LobbyOnPrivateMessage(s32 userId, const char *text, void *argument);
int ZVQ_LobbySendRecruit(void *argument);

// Web requests (lobby_web.cpp).
s32 ZVQ_LobbyWebRequest_Process();
s32 ZVQ_LobbyParseWebReply(s32 success, const u8 *bytes, u32 size, const u8 **body, u32 *bodySize);
void ZVQ_LobbyRequestCheckProfile();
// The 20-byte header of every payload.
void ZVQ_LobbyMakeRequestHeader(const ZVQ_LobbyContext *context, u8 *header);

// Keys under which timers are added and removed. Each id must stay distinct, since removal names
// the timer by id alone.
enum ZVQ_LobbyTimerId : u32 {
    ZVQ_LOBBY_TIMER_SYSTEM = 1,
    ZVQ_LOBBY_TIMER_PROFILE = 2,
    ZVQ_LOBBY_TIMER_RECRUIT = 3,
    ZVQ_LOBBY_TIMER_MODE = 4,
    ZVQ_LOBBY_TIMER_TIME = 5,
    ZVQ_LOBBY_TIMER_SCHEDULE = 6,
};

// This key and ZVQ_LOBBY_KEY_SYSTEM are asked for once per member when the member list arrives.
inline constexpr const char *ZVQ_LOBBY_KEY_USER = "b_lib_u_user";
inline constexpr const char *ZVQ_LOBBY_KEY_SYSTEM = "b_lib_u_system";
inline constexpr const char *ZVQ_LOBBY_KEY_TIME = "b_lib_c_time";
inline constexpr const char *ZVQ_LOBBY_KEY_SCHEDULE = "b_lib_c_lobby";
