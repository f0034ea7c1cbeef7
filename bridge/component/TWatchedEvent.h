#pragma once

#include <functional>
#include <utility>

// An event handler slot that tells its owner whenever a handler is assigned or removed, for events whose
// assignment switches something on (the console's battery queries follow OnLowBattery).
template <class Signature> class TWatchedEvent {
public:
    using Handler = std::function<Signature>;

    explicit TWatchedEvent(std::function<void(bool assigned)> onChange) : FOnChange(std::move(onChange)) {}
    TWatchedEvent(const TWatchedEvent&) = delete;
    TWatchedEvent& operator=(const TWatchedEvent&) = delete;

    TWatchedEvent& operator=(Handler handler) {
        FHandler = std::move(handler);
        if (FOnChange)
            FOnChange(static_cast<bool>(FHandler));
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(FHandler); }

    template <class... Args> void operator()(Args&&... args) const { FHandler(std::forward<Args>(args)...); }

private:
    std::function<void(bool)> FOnChange;
    Handler FHandler;
};
