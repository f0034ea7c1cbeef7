#pragma once

#include <QObject>
#include <QString>

#include <memory>

class IConsoleEffects;
class TConsoleAnswer;

// Turns the command script's answers into notifications and events; what each type does is its row in
// TAnswerTypes. The console connects its answer queue straight to Dispatch.
class TResponseDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TResponseDispatcher(IConsoleEffects& effects) : FEffects(effects) {}

    void ExecuteCommandConsole(const TConsoleAnswer& PAnswer);
    // An answer handed back by the answer queue.
    void Dispatch(const std::shared_ptr<const TConsoleAnswer>& PAnswer);

private:
    bool reportUnknown(const TConsoleAnswer& PAnswer);

    IConsoleEffects& FEffects;
};
