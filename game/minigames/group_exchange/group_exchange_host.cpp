/*
 * Drives the group exchange from the field as a step machine that is called again until it reports
 * its end. One argument record is handed first to the gathering screen and later to the exchange
 * game; between them the party menu and the summary screen alternate until a slot is offered.
 * After each launch the next step waits until the field reports no running process, and only then
 * reads what the child left behind. Without registered overworld calls the host ends at its first
 * step.
 */
#include "game/minigames/group_exchange/group_exchange_host.h"

#include "game/minigames/group_exchange/group_exchange_game.h"
#include "game/minigames/group_exchange/group_gather.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// Shared by all hosts. RunStep and its helpers use it unchecked, so GroupExchangeHost_Step tests
// it before calling them.
const GroupExchangeFieldCalls *sCalls;

bool Waiting(const GroupExchangeHost *host)
{
    return sCalls->isAnyProcessRunning(host->fieldSystem);
}

void OpenPartyMenu(GroupExchangeHost *host)
{
    host->partyMenuArgs = sCalls->openPartyMenu(host->fieldSystem, static_cast<u8>(host->cursorSlot));
    host->step = host->partyMenuArgs != nullptr ? GROUP_HOST_AFTER_PARTY_MENU : GROUP_HOST_FINISH;
}

// Takes the pointer by reference and clears it, so a later call on the same field, as in
// GroupExchangeHost_Free, does nothing.
void FreeBlock(void *&block)
{
    if (block != nullptr) {
        sCalls->freeArgs(block);
        block = nullptr;
    }
}

bool RunStep(GroupExchangeHost *host)
{
    switch (host->step) {
    case GROUP_HOST_START_GATHERING:
        host->args = GroupExchangeArgs_New(host->fieldSystem, host->model, GROUP_EXCHANGE_HEAP);
        if (host->args == nullptr) {
            return true;
        }
        host->step = GROUP_HOST_AFTER_GATHERING;
        sCalls->startChild(host->fieldSystem, &GroupGather_ProcessTemplate, host->args);
        return false;
    case GROUP_HOST_AFTER_GATHERING:
        if (Waiting(host)) {
            return false;
        }
        // No group means nothing to offer, but the finishing step must still close the link and
        // free the arguments.
        if (host->args->groupFormed == 0) {
            host->step = GROUP_HOST_FINISH;
            return false;
        }
        GroupExchange_LinkOps().setErrorCheck(1, 1);
        OpenPartyMenu(host);
        return false;
    case GROUP_HOST_AFTER_PARTY_MENU: {
        if (Waiting(host)) {
            return false;
        }
        u8 slot = 0;
        u8 action = 0;
        sCalls->readPartyMenu(host->partyMenuArgs, &slot, &action);
        FreeBlock(host->partyMenuArgs);
        if (action == GROUP_EXCHANGE_SUMMARY_ACTION) {
            host->cursorSlot = slot;
            host->summaryArgs = sCalls->openSummary(host->fieldSystem, slot);
            if (host->summaryArgs != nullptr) {
                host->step = GROUP_HOST_AFTER_SUMMARY;
            } else {
                // cursorSlot already holds the slot just read, so the menu reopens there. If that
                // fails too, OpenPartyMenu moves on to the finishing step.
                OpenPartyMenu(host);
            }
            return false;
        }
        // Any action other than the summary lands here and offers the slot. It is stored before
        // the game starts because the game gets this same record.
        host->args->offeredSlot = slot;
        sCalls->startChild(host->fieldSystem, &gPlateExchangeApp, host->args);
        host->step = GROUP_HOST_AFTER_GAME;
        return false;
    }
    case GROUP_HOST_AFTER_SUMMARY:
        if (Waiting(host)) {
            return false;
        }
        FreeBlock(host->summaryArgs);
        OpenPartyMenu(host);
        return false;
    case GROUP_HOST_AFTER_GAME:
        if (Waiting(host)) {
            return false;
        }
        host->step = GROUP_HOST_FINISH;
        return false;
    case GROUP_HOST_FINISH:
    default:
        GroupExchangeArgs_Free(host->args);
        // GroupExchangeHost_Free follows directly and would otherwise free the record a second
        // time.
        host->args = nullptr;
        return true;
    }
}

} // namespace

void GroupExchange_RegisterFieldCalls(const GroupExchangeFieldCalls *calls)
{
    sCalls = calls;
}

GroupExchangeHost *GroupExchangeHost_New(FieldSystem *fieldSystem)
{
    auto *host = static_cast<GroupExchangeHost *>(Heap_AllocFromHead(GROUP_EXCHANGE_HEAP, sizeof(GroupExchangeHost)));
    if (host == nullptr) {
        return nullptr;
    }
    // Zero selects GROUP_HOST_START_GATHERING and leaves the block pointers null, which the
    // freeing code relies on.
    std::memset(host, 0, sizeof *host);
    host->fieldSystem = fieldSystem;
    if (sCalls != nullptr && sCalls->fillTemplate != nullptr) {
        sCalls->fillTemplate(fieldSystem, &host->model);
    }
    // Set after fillTemplate, so this value holds whatever the callback wrote.
    host->model.fieldSystem = fieldSystem;
    return host;
}

bool GroupExchangeHost_Step(GroupExchangeHost *host)
{
    if (host == nullptr) {
        return true;
    }
    // Without the overworld's calls nothing can start.
    if (sCalls == nullptr || RunStep(host)) {
        GroupExchangeHost_Free(host);
        return true;
    }
    return false;
}

void GroupExchangeHost_Free(GroupExchangeHost *host)
{
    if (host == nullptr) {
        return;
    }
    // A child still running keeps its blocks: they stay rather than go
    // from under it, and the gathering screen frees the arguments itself.
    const bool childRuns = sCalls != nullptr && host->fieldSystem != nullptr && Waiting(host);
    if (childRuns && host->args != nullptr) {
        host->args->orphaned = 1;
    }
    if (!childRuns) {
        // The record goes only when neither application still has its work attached to it.
        if (host->args != nullptr && host->args->gather == nullptr && host->args->game == nullptr) {
            GroupExchangeArgs_Free(host->args);
        }
        if (sCalls != nullptr) {
            FreeBlock(host->partyMenuArgs);
            FreeBlock(host->summaryArgs);
        }
    }
    Heap_Free(host);
}
