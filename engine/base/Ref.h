#pragma once
// Intrusive reference counting. Engine objects start with a count of one held by the RefPtr
// that `make` returns; containers (the node tree, the action manager) retain what they keep.
// Raw pointers never own: a game's reference to a node must be forgotten when the node goes.

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0 && "release of an object with no references");
        if (--refCount_ == 0) delete this;
    }
    uint32_t getReferenceCount() const { return refCount_; }

  private:
    uint32_t refCount_ = 1;
};

// The owning handle. Converts to a raw pointer so it can be handed to APIs that retain.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference to `p` (retains).
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Wraps an object whose initial reference the caller hands over (no retain).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }
    T* detach() { return std::exchange(p_, nullptr); }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

// Constructs a T with its first reference owned by the returned handle.
template <class T, class... Args>
RefPtr<T> make(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// The usual factory: constructs a T and runs its init(); none when init() fails.
template <class T>
RefPtr<T> makeInitialized() {
    auto object = make<T>();
    return object->init() ? object : nullptr;
}

}  // namespace engine
