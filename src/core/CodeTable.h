#pragma once
// The product-code table: the 8-character key of every record of the commodity
// master, kept in memory so that a product is found by its code without reading the
// file.
#include <functional>

namespace zano {

// (Re)opens MenuDir + "CODE0000.DEF" as the program's open commodity master and
// rebuilds the table from it. At login (`login`) the chart-settings files are padded
// to the number of products too, and `progress` is called every 400 records. Returns
// the number of records.
int CodeTableLoad(bool login, const std::function<void(int record)>& progress = nullptr);

}  // namespace zano
