#include "bridge/records/TChatList.h"

using namespace RecordFields;

bool TChatList::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TChatList>, 1> table{{
        {"report", &AssignInteger<&TChatList::report, TChatList>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadraoList<TChatClass>::AssignField(lowerKey, value, depth);
}
