#pragma once

// An object a thread keeps for reuse (a buffer whose storage has grown), lent
// to one user at a time: a user that finds it lent out, one nested in another
// on the same thread, gets a fresh object of its own. `Tag` tells apart the
// kept objects of one type.

namespace Common {

template <class T, class Tag>
class ThreadKept {
public:
    ThreadKept() : m_kept(!slot().lent), m_object(m_kept ? slot().object : m_own)
    {
        if (m_kept)
            slot().lent = true;
    }
    ThreadKept(ThreadKept const&) = delete;
    ThreadKept& operator=(ThreadKept const&) = delete;
    ~ThreadKept()
    {
        if (m_kept)
            slot().lent = false;
    }

    // The thread's object when it was free, else this user's own.
    T& get() { return m_object; }
    // Whether get() is the thread's object (it holds what the last user left).
    bool kept() const { return m_kept; }

private:
    struct Slot {
        T object{};
        bool lent = false;
    };
    static Slot& slot()
    {
        thread_local Slot kept;
        return kept;
    }

    bool const m_kept;
    T m_own{};
    T& m_object;
};

} // namespace Common
