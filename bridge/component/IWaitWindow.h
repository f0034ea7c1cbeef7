#pragma once

#include <functional>
#include <memory>

// The small always-on-top window shown while the component shuts down. The GUI layer implements it
// (bridge/console/TFrmAguarde) and registers a factory; without one nothing is shown. The window refuses to
// be closed by the user while PCanClose answers false; deleting it always closes it.
class IWaitWindow {
public:
    virtual ~IWaitWindow() = default;
    virtual void Show() = 0;
};

using TWaitWindowFactory = std::function<std::unique_ptr<IWaitWindow>(std::function<bool()> PCanClose)>;
