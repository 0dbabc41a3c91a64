#pragma once
// The sorted, doubly linked list that both alarm kinds keep their armed
// alarms in. The caller holds the list's lock.

// Puts the alarm behind every alarm that does not come after it (so alarms
// that fire together keep their arming order); true when it became the head.
template <typename Alarm, typename ComesBefore>
bool OS_InsertSortedAlarm(Alarm **head, Alarm **tail, Alarm *alarm, ComesBefore comesBefore)
{
    Alarm *before = *head;
    while (before != nullptr && !comesBefore(alarm, before)) {
        before = before->next;
    }
    alarm->next = before;
    alarm->prev = before != nullptr ? before->prev : *tail;
    if (alarm->prev != nullptr) {
        alarm->prev->next = alarm;
    } else {
        *head = alarm;
    }
    if (before != nullptr) {
        before->prev = alarm;
    } else {
        *tail = alarm;
    }
    return *head == alarm;
}
