#pragma once

#include "bridge/script/IScriptRunner.h"

#include <QList>
#include <QString>

#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Records the requests instead of running them in a page.
class CapturingRunner : public IScriptRunner {
public:
    struct Call {
        QString script;
        TRunMode mode;
        QString source;
        int line;
    };

    void ExecuteJS(const QString& PScript, TRunMode PMode, const QString& PSource, int PStartLine) override {
        calls.append({PScript, PMode, PSource, PStartLine});
    }
    void ReleaseConnection() override { ++releases; }

    QList<Call> calls;
    int releases = 0;
};
