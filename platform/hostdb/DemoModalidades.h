#pragma once
// Reference data of the payment modalities: the paying banks with their
// default barcode type and its layout, the lists of the view-driven banks and
// some social-security payment codes. Idempotent: run on create and upgrade.
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void ensureModalidadeReferenceData(db::Connection& owner);

}  // namespace korva::hostdb
