#pragma once

#include <cstdint>

// The bridge component's connection status.
enum class TStatusType : std::uint8_t {
    Inject_Initialized,
    Inject_Initializing,
    Inject_Destroying,
    Inject_Destroy,
    Server_Disconnected,
    Server_Disconnecting,
    Server_Connected,
    Server_ConnectedDown,
    Server_Connecting,
    Server_ConnectingNoPhone,
    Server_ConnectingReaderCode,
    Server_TimeOut,
};
