/*
 * Keeps the list usable while its elements remove themselves or each other: with cursor_ set,
 * remove() flags the running element or empties another's slot, and pass() compacts the slots once
 * it has reached the end.
 */
#include "state/object_list.h"

#include <algorithm>
#include <cassert>

namespace lightshow {

void ObjectList::remove(const typ* object) {
    if (cursor_ != no_cursor && items_[cursor_].get() == object) {
        cursor_removed_ = true;  // destroyed when its update returns
        return;
    }
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == object; });
    if (it == items_.end()) return;
    if (cursor_ != no_cursor) {  // never disturb a running pass: leave a hole
        // If A's update removes B from A, B, C, size() drops to 2 at once, while C keeps index 2
        // and is still updated.
        it->reset();
        ++holes_;
    } else {
        items_.erase(it);
    }
}

void ObjectList::remove_all() {
    assert(cursor_ == no_cursor && "the list is emptied between passes, never during one");
    items_.clear();
    holes_ = 0;
}

void ObjectList::pass(Show& show) {
    for (cursor_ = 0; cursor_ < items_.size(); ++cursor_) {
        if (!items_[cursor_]) continue;
        cursor_removed_ = false;
        items_[cursor_]->update(show);
        if (cursor_removed_) {
            items_[cursor_].reset();
            ++holes_;
        }
    }
    cursor_ = no_cursor;
    if (holes_) {
        std::erase(items_, nullptr);
        holes_ = 0;
    }
}

}  // namespace lightshow
