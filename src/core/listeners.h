#pragma once
// The one way to be told that something happened. Listeners holds many, called one after the other
// (an engine that changed its state): each is added with its own id and leaves with it, so that none
// replaces another. Listener holds one (the window that shows a list): setting another replaces it.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace vq {

class Listener {
public:
    void set(std::function<void()> listener) { m_listener = std::move(listener); }
    void clear() { m_listener = nullptr; }
    // Calls the listener, when one is set.
    void operator()() const;

private:
    std::function<void()> m_listener;
};

class Listeners {
public:
    using Id = std::size_t;
    // Adds `listener` after the others; an empty function is not added (0 is returned).
    Id add(std::function<void()> listener);
    // Removes the listener added as `id`; an unknown id does nothing.
    void remove(Id id);
    // Calls every listener, in the order they were added.
    void operator()() const;
    bool empty() const { return m_listeners.empty(); }

private:
    std::vector<std::pair<Id, std::function<void()>>> m_listeners;
    Id m_next = 1;
};

}  // namespace vq
