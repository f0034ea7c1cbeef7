#pragma once

#include <QString>

class IConsoleEffects;
class TConsoleAnswer;

// Turns the command script's answers into notifications and events; what each type does is its row in
// TAnswerTypes.
class TResponseDispatcher {
public:
    explicit TResponseDispatcher(IConsoleEffects& effects) : FEffects(effects) {}

    void ExecuteCommandConsole(const TConsoleAnswer& PAnswer);

private:
    bool reportUnknown(const TConsoleAnswer& PAnswer);

    IConsoleEffects& FEffects;
};
