#pragma once

#include <QSet>
#include <QString>

// The linked-device sessions the simulated server issued (one per simulated QR scan). With a state file they
// survive the simulator's restarts, as a real account's linked devices do.
class TSimSessions {
public:
    explicit TSimSessions(QString stateFile = QString());

    QString issue();
    bool valid(const QString& token) const;
    void revoke(const QString& token);
    void revokeAll();
    int count() const { return static_cast<int>(FTokens.size()); }

private:
    void load();
    void save() const;

    QString FStateFile;
    QSet<QString> FTokens;
};
