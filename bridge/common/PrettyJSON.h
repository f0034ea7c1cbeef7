#pragma once

#include <QString>

#include <stdexcept>

// The JSON object text re-written indented for reading. Throws std::invalid_argument for any other text.
QString PrettyJSON(const QString& text);
