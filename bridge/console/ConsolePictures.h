#pragma once

#include <QPixmap>

// The small pictures of the console's status bar, drawn in code.
namespace ConsolePictures {

QPixmap BrazilFlag(int height);
QPixmap ComponentLogo(int height);

} // namespace ConsolePictures
