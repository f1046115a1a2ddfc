#pragma once

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// A list of member-function listeners for one kind of event. The list is guarded by a
// mutex; listeners are called outside the lock, in the order they were added, so a
// listener may add or remove listeners while it runs.
template <class ArgsType>
class ofEvent {
public:
    template <class ListenerClass>
    void add(ListenerClass* object, void (ListenerClass::*method)(ArgsType&)) {
        std::lock_guard<std::mutex> lock(mutex);
        Listener listener{object, keyOf(method), [object, method](ArgsType& args) { (object->*method)(args); }};
        for (const Listener& existing : listeners) {
            if (existing.object == listener.object && existing.method == listener.method) return;
        }
        listeners.push_back(std::move(listener));
    }

    template <class ListenerClass>
    void remove(ListenerClass* object, void (ListenerClass::*method)(ArgsType&)) {
        std::lock_guard<std::mutex> lock(mutex);
        const std::string key = keyOf(method);
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->object == object && it->method == key) {
                listeners.erase(it);
                return;
            }
        }
    }

    void notify(ArgsType& args) {
        std::vector<Listener> snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex);
            snapshot = listeners;
        }
        for (Listener& listener : snapshot) listener.call(args);
    }

    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex);
        return listeners.size();
    }

private:
    struct Listener {
        const void* object;
        std::string method;
        std::function<void(ArgsType&)> call;
    };

    // Member-function pointers cannot be ordered or hashed; their bytes plus the class
    // name identify a listener for removal.
    template <class Method>
    static std::string keyOf(Method method) {
        std::string key(typeid(Method).name());
        char bytes[sizeof(Method)];
        std::memcpy(bytes, &method, sizeof(Method));
        key.append(bytes, sizeof(Method));
        return key;
    }

    mutable std::mutex mutex;
    std::vector<Listener> listeners;
};

template <class ArgsType, class ListenerClass>
void ofAddListener(ofEvent<ArgsType>& event, ListenerClass* object, void (ListenerClass::*method)(ArgsType&)) {
    event.add(object, method);
}

template <class ArgsType, class ListenerClass>
void ofRemoveListener(ofEvent<ArgsType>& event, ListenerClass* object, void (ListenerClass::*method)(ArgsType&)) {
    event.remove(object, method);
}

template <class ArgsType>
void ofNotifyEvent(ofEvent<ArgsType>& event, ArgsType& args) {
    event.notify(args);
}
