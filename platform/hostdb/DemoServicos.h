#pragma once
// Demo rows of the outside-service clients: the integration registry (APIs
// without a URL, so a new database calls no outside service until someone
// configures one) and the codes the clients send.
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void fillServicesDemo(db::Connection& owner);

}  // namespace korva::hostdb
