#pragma once

#include <QObject>

class QWebEngineProfile;
class TCEFConfig;

// The browser profile of the console, made from the runtime settings: user data on disk (the WhatsApp login
// survives restarts), the cache folder, persistent cookies and the desktop user agent.
QWebEngineProfile* CreateRuntimeProfile(const TCEFConfig& config, QObject* parent);
void ApplyRuntimeToProfile(const TCEFConfig& config, QWebEngineProfile& profile);
