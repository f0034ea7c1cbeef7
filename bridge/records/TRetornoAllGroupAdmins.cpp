/*
 * Derives the list from JsonString; passing true also strips leftover brackets and braces.
 */
#include "bridge/records/TRetornoAllGroupAdmins.h"

#include "bridge/records/TRetornoAllGroups.h"

void TRetornoAllGroupAdmins::Finish() {
    Numbers = TRetornoAllGroups::ExtractNumbers(JsonString, true);
}
