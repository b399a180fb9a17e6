#pragma once
// Demo of the settlement statement: the companies' statement settings, the
// settled orders' funrural, levies and producer invoices, the rancher's
// personal e-mail and the statement's e-mail process and template.
namespace korva::db {
class Connection;
}  // namespace korva::db

namespace korva::hostdb {

void fillDemoAcerto(db::Connection& c);

}  // namespace korva::hostdb
