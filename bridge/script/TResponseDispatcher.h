#pragma once

#include <QString>

class IConsoleEffects;
class TConsoleAnswer;

// Turns the command script's answers into notifications and events: one row per answer type.
class TResponseDispatcher {
public:
    explicit TResponseDispatcher(IConsoleEffects& effects) : FEffects(effects) {}

    void ExecuteCommandConsole(const TConsoleAnswer& PAnswer);

private:
    bool reportUnknown(const TConsoleAnswer& PAnswer);
    void dispatch(const TConsoleAnswer& PAnswer);
    void callbackWithText(const TConsoleAnswer& PAnswer, const QString& text);
    void callbackWithRecord(const TConsoleAnswer& PAnswer);

    IConsoleEffects& FEffects;
};
