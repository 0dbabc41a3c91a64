#pragma once
// Result holders of the lobby chat layer: a requester's callback and
// argument parked under an id from one process-wide counter that only
// rises, in the chat context's set ordered by id. The chat client gets the
// id as its argument; its answer finds the holder, which is removed before
// its callback runs, so each is called at most once. An id that finds no
// holder is ignored.
//
// Main thread. Sources: lobby_chat_holder.cpp.
#include "lobby/lobby_util.h"

#include <cstdint>
#include <new>

enum HLXi_LOBBY_ENTER_RESULT : s32 {
    HLXi_LOBBY_ENTER_RESULT_ENTERED = 0,
    HLXi_LOBBY_ENTER_RESULT_FULL = 2,
    HLXi_LOBBY_ENTER_RESULT_GONE = 7,
};

// Flags 0 or not 0; a limit of 0 or less is none.
struct HLXi_LobbyChannelMode {
    s32 inviteOnly;
    s32 isPrivate;
    s32 secret;
    s32 moderated;
    s32 noExternalMessages;
    s32 onlyOpsChangeTopic;
    s32 flagE;
    s32 userLimit;
};

using ZVQ_LobbyEnterCallback = void (*)(int success, HLXi_LOBBY_ENTER_RESULT result, const char *channel, void *argument);
using ZVQ_LobbyKeyCallback = void (*)(int success, const char *channel, int userId, const char *key, const char *value,
    void *argument);
using ZVQ_LobbyChannelListCallback = void (*)(int success, int count, const char **channels, const char **topics,
    const int *users, void *argument);
using ZVQ_LobbyUserListCallback = void (*)(int success, const char *channel, int count, const int *userIds,
    void *argument);
using ZVQ_LobbyModeCallback = void (*)(int success, const char *channel, const HLXi_LobbyChannelMode *mode,
    void *argument);

// The base of the lobby library's heap objects: from ZVQ_LobbyAlloc, back
// through ZVQ_LobbyFree.
class UnkClass_ov66_0225B6E4 {
public:
    virtual ~UnkClass_ov66_0225B6E4() = default;
    static void *operator new(std::size_t size, const std::nothrow_t &) noexcept
    {
        return ZVQ_LobbyAlloc(static_cast<u32>(size));
    }
    static void operator delete(void *block) noexcept { ZVQ_LobbyFree(block); }
    static void operator delete(void *block, const std::nothrow_t &) noexcept { ZVQ_LobbyFree(block); }
};

class UnkClass_ov66_02243C74 : public UnkClass_ov66_0225B6E4 {
public:
    // A probe for lookups: carries the id, takes no new one.
    explicit UnkClass_ov66_02243C74(s32 id) : id_(id), argument_(nullptr) {}
    explicit UnkClass_ov66_02243C74(void *argument);
    s32 GetId() const { return id_; }
    void *GetArgument() const { return argument_; }

private:
    s32 id_;
    void *argument_;
};

template <typename Callback>
class UnkClass_ov66_02243B74 : public UnkClass_ov66_02243C74 {
public:
    UnkClass_ov66_02243B74(Callback callback, void *argument) : UnkClass_ov66_02243C74(argument), callback_(callback) {}
    Callback GetCallback() const { return callback_; }

private:
    Callback callback_;
};

template <typename T>
struct UnkClass_ov66_0225B6E4_BinaryFunc {
    bool operator()(const T *a, const T *b) const { return a->GetId() < b->GetId(); }
};

using ZVQ_LobbyChatHolderSet = ZVQ_Set<UnkClass_ov66_02243C74 *, UnkClass_ov66_0225B6E4_BinaryFunc<UnkClass_ov66_02243C74>>;

// The id, or -1 when the holder could not be had (nothing registered).
template <typename Callback>
s32 ZVQ_LobbyChatRegisterHolder(ZVQ_LobbyChatHolderSet *set, Callback callback, void *argument)
{
    auto *holder = new (std::nothrow) UnkClass_ov66_02243B74<Callback>(callback, argument);
    if (holder == nullptr) {
        return -1;
    }
    try {
        set->insert(holder);
    } catch (const std::bad_alloc &) {
        delete holder;
        return -1;
    }
    return holder->GetId();
}

UnkClass_ov66_02243C74 *ZVQ_LobbyChatFindHolder(ZVQ_LobbyChatHolderSet *set, s32 id);
bool ZVQ_LobbyChatRemoveHolder(ZVQ_LobbyChatHolderSet *set, s32 id);
void ZVQ_LobbyChatRemoveAllHolders(ZVQ_LobbyChatHolderSet *set);

// Takes the holder of id out of the set: its callback and argument, false
// when there is none or it is of another kind.
template <typename Callback>
bool ZVQ_LobbyChatTakeHolder(ZVQ_LobbyChatHolderSet *set, s32 id, Callback *callback, void **argument)
{
    auto *holder = dynamic_cast<UnkClass_ov66_02243B74<Callback> *>(ZVQ_LobbyChatFindHolder(set, id));
    if (holder == nullptr) {
        return false;
    }
    *callback = holder->GetCallback();
    *argument = holder->GetArgument();
    ZVQ_LobbyChatRemoveHolder(set, id);
    return true;
}

inline void *ZVQ_LobbyChatHolderArgument(s32 id)
{
    return reinterpret_cast<void *>(static_cast<std::intptr_t>(id));
}

inline s32 ZVQ_LobbyChatHolderId(void *argument)
{
    return static_cast<s32>(reinterpret_cast<std::intptr_t>(argument));
}
