#pragma once

#include <QUrl>

#include <functional>

// Opens an address with the system's handler (the default browser), for http and https addresses only;
// anything else (file, javascript, custom schemes) is refused. Tests install a handler to see what would
// have been opened.
class TExternalUrl {
public:
    using Handler = std::function<void(const QUrl& url)>;

    // True when the address was handed to the system.
    static bool Open(const QUrl& url);
    static bool Allowed(const QUrl& url);

    static void setHandler(Handler handler);
    static void resetHandler();
};
