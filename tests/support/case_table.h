// Tables of cases for the value-parameterised suites. Each row carries a `name`: it names the
// row's test (`RowName` as the suite's name generator) and is what GoogleTest prints for the row
// in its listing, in ctest's and in a failure's "GetParam() =", where a row without a printer
// would show as a dump of its bytes. A file whose rows live in an unnamed namespace brings the
// printer in with `using case_table::operator<<;` there, where GoogleTest's lookup finds it.
#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace case_table {

template <typename Row>
concept Named = requires(const Row& row) {
    std::string(row.name);
};

struct RowName {
    template <Named Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

template <Named Row> std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.name;
}

} // namespace case_table
