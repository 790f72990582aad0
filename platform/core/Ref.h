// Handles to scene objects and components that read empty once their target is gone.
// The tree owns; everyone else holds a Ref. The engine is single-threaded, so the counts are plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
/// Shared liveness record of one object or component. It outlives its target as long as a
/// handle holds it, so a handle can always ask whether the target is still there.
struct Anchor {
    uint32_t refs = 1;  // the target's own reference plus one per handle
    bool alive = true;
};
inline void retain(Anchor* a) {
    if (a) ++a->refs;
}
inline void release(Anchor* a) {
    if (a && --a->refs == 0) delete a;  // NOLINT(cppcoreguidelines-owning-memory): the last reference frees it
}
}  // namespace detail

/// Base of everything a Ref can point at. Destruction marks the anchor dead.
class Anchored {
public:
    Anchored() : anchor_(new detail::Anchor) {}
    Anchored(const Anchored&) = delete;
    Anchored& operator=(const Anchored&) = delete;
    virtual ~Anchored() {
        anchor_->alive = false;
        detail::release(anchor_);
    }
    detail::Anchor* anchor() const { return anchor_; }
    /// How the driver prints a handle to this (ads and other engine objects override it).
    virtual std::string handleText() const { return "handle"; }

private:
    detail::Anchor* anchor_;
};

template <class T>
class Ref;

/// How a handle finds the anchor of a raw pointer. Anchored types carry their own; other
/// types (the transform, which lives inside its object) provide an overload of `anchorOf`.
inline detail::Anchor* anchorOf(const Anchored* p) { return p ? p->anchor() : nullptr; }

template <class T>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : anchor_(p ? anchorOf(p) : nullptr), ptr_(p) { detail::retain(anchor_); }
    Ref(detail::Anchor* a, T* p) : anchor_(p ? a : nullptr), ptr_(p) { detail::retain(anchor_); }
    Ref(const Ref& o) : anchor_(o.anchor_), ptr_(o.ptr_) { detail::retain(anchor_); }
    Ref(Ref&& o) noexcept : anchor_(std::exchange(o.anchor_, nullptr)), ptr_(std::exchange(o.ptr_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : anchor_(o.anchorRaw()), ptr_(o.rawUnchecked()) {
        detail::retain(anchor_);
    }
    ~Ref() { detail::release(anchor_); }

    Ref& operator=(const Ref& o) {
        if (this != &o) {
            detail::retain(o.anchor_);
            detail::release(anchor_);
            anchor_ = o.anchor_;
            ptr_ = o.ptr_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            detail::release(anchor_);
            anchor_ = std::exchange(o.anchor_, nullptr);
            ptr_ = std::exchange(o.ptr_, nullptr);
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        detail::release(anchor_);
        anchor_ = nullptr;
        ptr_ = nullptr;
    }

    /// The target, or null when it was never set or has been destroyed.
    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Handles compare by what they point at now: two dead handles are equal (both empty).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    template <class U>
    Ref<U> cast() const {
        if (U* u = dynamic_cast<U*>(get())) return Ref<U>(anchor_, u);
        return {};
    }

    detail::Anchor* anchorRaw() const { return anchor_; }
    T* rawUnchecked() const { return ptr_; }

private:
    detail::Anchor* anchor_ = nullptr;
    T* ptr_ = nullptr;
};

}  // namespace platform
