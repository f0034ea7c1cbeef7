#pragma once

#include <QObject>
#include <QString>

class QWebEngineProfile;
class TCEFConfig;

// The browser profile of the console, made from the runtime settings: user data on disk (the WhatsApp login
// survives restarts), the cache folder, persistent cookies and the desktop user agent.
QWebEngineProfile* CreateRuntimeProfile(const TCEFConfig& config, QObject* parent);
void ApplyRuntimeToProfile(const TCEFConfig& config, QWebEngineProfile& profile);

// The oldest Chromium the current web client is built for.
inline constexpr int RecommendedChromiumMajor = 122;
// The Chromium inside Qt WebEngine ("102.0.5005.177").
QString ChromiumVersion();
// Logs the Chromium version and, when it is older than the recommended one, a warning for the operator
// (also on the program's error output). Returns the warning, empty when there is none.
QString CheckChromiumVersion();
