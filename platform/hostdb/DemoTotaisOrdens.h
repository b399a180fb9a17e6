#pragma once
// The demo orders' header totals as saving the order computes them from its
// items: tax reference total, ICMS and funrural.
namespace korva::db {
class Connection;
}  // namespace korva::db

namespace korva::hostdb {

void fillDemoTotaisOrdens(db::Connection& c);

}  // namespace korva::hostdb
