#pragma once

#include <QByteArray>

// A command script as the publisher writes it (version header, the globals the readiness check looks for),
// long enough to be ready.
QByteArray readyScript();
