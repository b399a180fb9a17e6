#pragma once
// Stored routines of an order's receiving order and monitoring: linking and
// unlinking a receiving order, and the monitoring state shown on the register.
namespace korva::hostdb {

void registerReceivingPackages();

}  // namespace korva::hostdb
