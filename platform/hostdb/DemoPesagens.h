#pragma once
// Demo data of the weighing tools: the quality and typification the
// generator writes, weight ranges of the classes, and the dead-animal
// typifications of the first company.
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void fillDemoPesagens(db::Connection& c);

}  // namespace korva::hostdb
