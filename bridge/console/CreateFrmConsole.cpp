/*
 * Hands the concrete browser window out as an owned IConsole.
 */
#include "bridge/console/CreateFrmConsole.h"

#include "bridge/console/TFrmConsole.h"

std::unique_ptr<IConsole> CreateFrmConsole(TCEFConfig& config) {
    return std::make_unique<TFrmConsole>(config);
}
