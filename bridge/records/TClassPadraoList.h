#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// A record whose key "result" is an array of records of type T.
template <class T> class TClassPadraoList : public TClassPadrao {
public:
    TClassPadraoList() = default;
    ~TClassPadraoList() override {
        // Elements go from the last to the first.
        while (!result.empty())
            result.pop_back();
    }

    std::vector<std::shared_ptr<T>> result;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override {
        if (lowerKey == "result") {
            RecordFields::AssignRecordArray<&TClassPadraoList::result>(*this, value, depth);
            return true;
        }
        return TClassPadrao::AssignField(lowerKey, value, depth);
    }
};
