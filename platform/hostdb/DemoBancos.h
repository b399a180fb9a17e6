#pragma once
// Reference data of the bank register: the paying banks take electronic
// remittances, and two banks get an agency with current accounts, one of them
// the bank's default. Idempotent: run on create and upgrade, after the
// modality reference data (which inserts the banks).
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void ensureBancoReferenceData(db::Connection& owner);

}  // namespace korva::hostdb
