#pragma once
#include <vector>

namespace sp::game {

/// Who a station's pass visits: a copy of its list of those inside, taken as the pass begins,
/// since handing items over runs the characters' handlers, which may change that list. The copy
/// is kept from pass to pass, so a pass allocates nothing; a pass that a handler starts inside
/// another gets a list of its own for as long as it runs.
///
///     PassList<Character*>::Pass pass(_passInside);
///     for (const WeakRef<Character>& ref : _characters) pass.list().push_back(ref.get());
template <class T>
class PassList {
public:
    /// One pass, for the scope it lives in: its list starts empty.
    class Pass {
    public:
        explicit Pass(PassList& owner) : owner_(owner), outermost_(!owner.inPass_) {
            owner_.inPass_ = true;
            list().clear();
        }
        ~Pass() {
            if (outermost_) owner_.inPass_ = false;
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        std::vector<T>& list() { return outermost_ ? owner_.kept_ : nested_; }

    private:
        PassList& owner_;
        const bool outermost_;
        std::vector<T> nested_;
    };

private:
    std::vector<T> kept_;
    bool inPass_ = false;
};

}  // namespace sp::game
