#pragma once

#include <QString>

// How a request runs in the page: at once (direct), later on the main thread (deferred), or at once without
// the connection checks (unchecked).
enum class TRunMode { Direct, Deferred, Unchecked };

// The side that runs request texts in the page: the browser console. It refuses requests while not connected
// (Text_NotConnected) and drops everything while the runtime carries its error flag.
class IScriptRunner {
public:
    virtual ~IScriptRunner() = default;

    virtual void ExecuteJS(const QString& PScript, TRunMode PMode,
                           const QString& PSource = QStringLiteral("about:blank"), int PStartLine = 0) = 0;
    // Ends a contact request: clears the contact flag (TScriptRequests::setGettingContact), hands over
    // pending messages and reports Th_Initialized.
    virtual void ReleaseConnection() = 0;
};
