#pragma once
// Stored routines of the slaughter schedule: rescheduling an order, closing
// and reopening a day's forecast, and the lots' sequence and descriptions.
namespace korva::hostdb {

void registerEscalaPackages();

}  // namespace korva::hostdb
