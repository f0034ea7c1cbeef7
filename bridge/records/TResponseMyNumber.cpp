/*
 * Cuts result at its first "@", so "12345@x" gives "12345" and a text without "@" gives an empty
 * string.
 */
#include "bridge/records/TResponseMyNumber.h"

void TResponseMyNumber::Finish() {
    const qsizetype at = result.indexOf(u'@');
    result = at < 0 ? QString() : result.left(at);
}
