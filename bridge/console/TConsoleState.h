#pragma once

#include "bridge/common/TPageState.h"

#include <cstdint>
#include <optional>

// Where the browser console stands: its connection, the login, the injection of the command script, the
// recovery of a page that went away, and the closing. The console moves between them in one place
// (TFrmConsole::enter); the operator's page state (TPageState) is read off them.
enum class TConsoleState : std::uint8_t {
    Off,       // no browser: before Connect, after DisConnect
    Starting,  // the browser starts and the page loads for the first time
    QrCode,    // the page loaded without a login: it shows the QR code
    LoggedIn,  // the login is seen; the script goes in once the owner says connected
    Injecting, // the script is in the page; its monitor and Th_Initializing follow
    Ready,     // the script and its monitor run
    Reloading, // the page loads again (after a crash, a reload, a lost connection or a failure)
    Failed,    // the browser did not start or the page did not load; another attempt is due
    Closing,   // the orderly shutdown is under way (or was forced)
    Closed,    // Th_Destroy is sent: the window may really close
};

// Logged in on the current page: the states from the login up to the running script.
constexpr bool LoggedInState(TConsoleState state) {
    return state == TConsoleState::LoggedIn || state == TConsoleState::Injecting ||
           state == TConsoleState::Ready;
}

constexpr bool ClosingState(TConsoleState state) {
    return state == TConsoleState::Closing || state == TConsoleState::Closed;
}

// The operator's page state in a console state; none where it stays as it was.
constexpr std::optional<TPageState> PageStateOf(TConsoleState state) {
    switch (state) {
    case TConsoleState::Starting:
        return TPageState::Starting;
    case TConsoleState::QrCode:
        return TPageState::QrCode;
    case TConsoleState::LoggedIn:
        return TPageState::LoggedIn;
    case TConsoleState::Reloading:
        return TPageState::Reloading;
    case TConsoleState::Failed:
        return TPageState::Failed;
    default:
        return std::nullopt;
    }
}
