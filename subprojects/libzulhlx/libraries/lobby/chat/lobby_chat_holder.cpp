/*
 * Looks up, removes and deletes the holders a chat context's set owns by pointer, matching them by
 * id through a temporary probe on the stack.
 */
#include "lobby_chat_holder.h"

namespace {

s32 sNextHolderId = 0;

} // namespace

UnkClass_ov66_02243C74::UnkClass_ov66_02243C74(void *argument) : id_(sNextHolderId++), argument_(argument) {}

UnkClass_ov66_02243C74 *ZVQ_LobbyChatFindHolder(ZVQ_LobbyChatHolderSet *set, s32 id)
{
    UnkClass_ov66_02243C74 probe(id);
    auto found = set->find(&probe);
    return found == set->end() ? nullptr : *found;
}

bool ZVQ_LobbyChatRemoveHolder(ZVQ_LobbyChatHolderSet *set, s32 id)
{
    UnkClass_ov66_02243C74 probe(id);
    auto found = set->find(&probe);
    if (found == set->end()) {
        return false;
    }
    // Copied out first, since erase invalidates the iterator; erasing before the delete keeps
    // dangling pointers out of the set.
    UnkClass_ov66_02243C74 *holder = *found;
    set->erase(found);
    delete holder;
    return true;
}

void ZVQ_LobbyChatRemoveAllHolders(ZVQ_LobbyChatHolderSet *set)
{
    for (UnkClass_ov66_02243C74 *holder : *set) {
        delete holder;
    }
    set->clear();
}
