/*
 * Cuts the picture out of the raw answer by position, without the JSON mapping.
 */
#include "bridge/records/TResponseGetProfilePicThumb.h"

bool TResponseGetProfilePicThumb::TakeRawText(const QString& text) {
    constexpr qsizetype head = 33;
    constexpr qsizetype tail = 2;
    // A text of 40 characters leaves the 5 from index 33; 35 or fewer leave none.
    Base64 = text.size() > head + tail ? text.mid(head, text.size() - head - tail) : QString();
    return true;
}
