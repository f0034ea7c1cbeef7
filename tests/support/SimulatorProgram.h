#pragma once

#include "bridge/runtime/TCEFConfig.h"

#include <QString>
#include <QUrl>

#include <memory>

// The program as it runs in a folder of its own ("chatbotbrivo" there), its settings pointing the browser at
// the web client (the simulator's). The runtime is made, not started: the caller starts it and checks that.
std::unique_ptr<TCEFConfig> programOnSimulator(const QString& folder, const QUrl& webClient);
