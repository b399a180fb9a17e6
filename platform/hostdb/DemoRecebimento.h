#pragma once
// Demo receiving orders and monitoring requests: two receiving orders (one
// linked to a closed order) and monitoring badges on the calendar.
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void fillReceivingDemo(db::Connection& owner);

}  // namespace korva::hostdb
