// The show's one list of live effect objects. It owns them; creation order is update order.
#pragma once

#include "state/typ.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace lightshow {

class ObjectList {
public:
    template <class Kind>
    Kind& append(std::unique_ptr<Kind> object) {
        assert(cursor_ == no_cursor && "no object is made while the pass runs over the list");
        Kind& ref = *object;
        items_.push_back(std::move(object));
        return ref;
    }
    // By identity. An object may remove itself during its own update(); it is destroyed once
    // that update has returned, and the pass goes on with the element after it.
    void remove(const typ* object);
    void remove_all();
    // Updates every object once, oldest first.
    void pass(Show& show);

    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    const typ& operator[](size_t i) const { return *items_[i]; }  // valid outside a pass

private:
    static constexpr size_t no_cursor = static_cast<size_t>(-1);

    std::vector<std::unique_ptr<typ>> items_;
    size_t cursor_ = no_cursor;  // the element being updated
    bool cursor_removed_ = false;
    size_t holes_ = 0;           // elements removed during the running pass, erased when it ends
};

}  // namespace lightshow
