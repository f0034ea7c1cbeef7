#pragma once

#include <memory>

class IConsole;
class TCEFConfig;

// The console factory the application registers on the bridge component: a new browser console for the
// process's runtime settings (which must outlive it).
std::unique_ptr<IConsole> CreateFrmConsole(TCEFConfig& config);
