#pragma once
// Stand-ins for the host functions the slaughter list reads: the transit
// permits of a lot and the funrural rate and Fundesa value of an order.

namespace korva::hostdb {

void registerRomaneioPackage();

}  // namespace korva::hostdb
