#pragma once

#include <QString>

#include <stdexcept>

// A failure of the bridge with a text for people (one of the interface texts, filled in).
class EZEzuvedError : public std::runtime_error {
public:
    explicit EZEzuvedError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}

    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
