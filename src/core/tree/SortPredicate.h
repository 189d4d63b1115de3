#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "common/text/Conversion.h"
#include "core/tree/Device.h"

namespace Core {

// Orders devices by one numeric attribute for Common::sort: the attribute's
// text read as a T (a device without it reads as 0); order 0 ascending, any
// other value descending.
template <class T>
class SortPredicate {
public:
    SortPredicate(std::string const& attributeName, int order) : m_attributeName(attributeName), m_order(order) {}

    bool operator()(Common::shared_ptr<Device> a, Common::shared_ptr<Device> b) const
    {
        T const va = Conversion::toNumber<T>(a->getValueFor(m_attributeName));
        T const vb = Conversion::toNumber<T>(b->getValueFor(m_attributeName));
        return m_order == 0 ? va < vb : vb < va;
    }

private:
    std::string m_attributeName;
    int m_order;
};

} // namespace Core
